#pragma once

// Everything but network I/O runs on the main thread: the timer, the sync
// front, the windows. Their entry points start with
//     if (!onMainThread(Q_FUNC_INFO)) return;
// A call from another thread is a programming error that would otherwise
// race silently; in every build it is logged (critical) and ignored.
bool onMainThread(const char* where);
