#pragma once

// The program takes no arguments to run; it answers --help and --version
// without a display and refuses anything else (exit status 2).
namespace CommandLine {
// Called with arguments only. Prints the answer and returns the exit status.
int answer(int argc, char* argv[]);
}  // namespace CommandLine
