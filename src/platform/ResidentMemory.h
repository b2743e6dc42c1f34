#pragma once

// Hands back to the system memory the program holds but does not use while
// it sits in the tray.
namespace ResidentMemory {
// Returns the C heap's free pages (in every thread's arena) to the system:
// a closed window's engine leaves megabytes of freed heap that malloc would
// otherwise keep for the rest of the day.
void returnFreeHeap();
}  // namespace ResidentMemory
