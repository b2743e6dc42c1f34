#pragma once

#include <QIcon>
#include <QImage>

// The program's own icon (a walking figure in a countdown ring), for its
// windows and notifications. The pictures are made from the icon's SVG when
// the program is built and carried in the binary, so a build run from its
// tree shows the same icon as an installed one.
namespace AppIcon {
QIcon icon();
// The picture at `size` pixels square: the carried one of that size, or the
// nearest larger one scaled down.
QImage image(int size);
// Makes it the application's window icon, with the first window that shows
// one (not at start: nothing needs it before a window appears).
void useForWindows();
}  // namespace AppIcon
