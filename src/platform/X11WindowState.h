#pragma once

class QWindow;

// What Qt has no window flag for, asked of the window manager as EWMH says
// (KWin, Mutter, Openbox, xfwm4 and the rest follow it). Nothing happens off
// X11.
namespace X11WindowState {
// Keeps `window` off the taskbar and the pager, as a part of the tray item
// rather than a window of its own (the panel, the card); with `everyDesktop`,
// on every virtual desktop too. Before the window is mapped the properties
// are set, for the window manager to read as it takes the window; after, it
// is asked in messages.
void markTrayAccessory(QWindow& window, bool everyDesktop);
}  // namespace X11WindowState
