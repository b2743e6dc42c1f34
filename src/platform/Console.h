#pragma once

#include <QString>

// Diagnostics are single lines on standard output, written whole and flushed
// at once so they interleave cleanly between threads and survive a kill.
void consoleLine(const QString& line);
