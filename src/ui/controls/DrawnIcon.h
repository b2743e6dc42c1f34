#pragma once

#include <functional>

#include <QIcon>
#include <QImage>
#include <QList>
#include <QSize>

// An icon drawn by the program at whatever square size is asked for, when it
// is asked for (each size once), instead of a set of sizes drawn up front.
// `sizes` are what the icon offers to those who pick from a list (a
// StatusNotifierItem host, a window's _NET_WM_ICON).
QIcon drawnIcon(std::function<QImage(int side)> draw, QList<int> sizes);
