#pragma once

// The pairing window as a program of its own: what `vorbel
// --pairing-window` runs when the tray starts it (see PairingProcess).
// Returns the exit status.
namespace PairingApp {
int run(int argc, char* argv[]);
}
