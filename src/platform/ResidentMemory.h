#pragma once

#include <QStringList>

// Hands back to the system memory the program holds but does not use while
// it sits in the tray.
namespace ResidentMemory {
// Returns the C heap's free pages (in every thread's arena) to the system.
void returnFreeHeap();
// Takes out of the program's resident set the pages it maps from the files
// whose names start with one of `prefixes` (code and constant data of
// libraries it has not used for a while). They stay in the system's file
// cache, so one needed again is mapped back from there without reading the
// disk. Only read-only mappings that hold no page of the program's own
// (no copy made on write, as the linker makes of relocated tables) are
// touched: those pages exist only here. Returns the bytes released.
qint64 dropFilePages(const QStringList& prefixes);
}  // namespace ResidentMemory
