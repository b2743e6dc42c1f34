#pragma once

// The statistics window as a program of its own: what `vorbel
// --statistics-window FILE [NOTICE]` runs (the tray starts it so; see
// StatisticsProcess). Returns the exit status.
namespace StatisticsApp {
int run(int argc, char* argv[]);
}
