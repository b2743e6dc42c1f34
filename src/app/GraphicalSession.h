#pragma once

// Whether a display the program can open is there. Qt aborts with an
// English message when it finds none; the program says so itself instead.
// A platform chosen with QT_QPA_PLATFORM other than X11 or Wayland (say,
// offscreen) is left to Qt.
bool graphicalSessionFound();
