#pragma once

#include <QStringList>

// Hands back to the system memory the program holds but does not use while
// it sits in the tray.
namespace ResidentMemory {
// Returns the C heap's free pages (in every thread's arena) to the system.
void returnFreeHeap();
// Asks the kernel to drop the read-only pages mapped from the files whose
// names start with one of `prefixes`: code and constant data, read again
// from the file should they be needed. The kernel leaves alone the pages
// another process maps too and the ones it cannot drop. Returns the bytes
// asked for: 0 on a kernel that cannot do it (before Linux 5.4).
qint64 pageOutFiles(const QStringList& prefixes);
}  // namespace ResidentMemory
