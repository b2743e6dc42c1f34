#pragma once

// The do-not-disturb window as a program of its own: what `vorbel
// --dnd-window` runs when the tray starts it (see DNDSettingsProcess).
// Returns the exit status.
namespace DNDSettingsApp {
int run(int argc, char* argv[]);
}
