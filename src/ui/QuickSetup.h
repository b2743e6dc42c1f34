#pragma once

#include <QSize>
#include <QString>

class QQuickView;

// Process-wide Qt Quick settings, and the steps every fixed-size window of
// the program takes.
namespace QuickSetup {
// The software scene graph: our windows are small and flat, and it keeps the
// resident size far below what the OpenGL stack costs.
void useSoftwareRendering();
// A titled, closable dialog window of exactly `size`, kept above ordinary
// windows.
void makeFixedDialog(QQuickView* view, const QString& title, QSize size);
// Loads one of the program's views ("ReminderPopupView.qml"); on failure
// says why on the console, naming `what`, and returns false.
bool load(QQuickView* view, const QString& qmlFile, const QString& what);
// Shows the window in front of the others and asks for the keyboard focus.
void present(QQuickView* view);
// A window that is on screen is raised and activated (true). One that was
// closed is scheduled for deletion (false): the caller builds a fresh one.
bool raiseOrRetire(QQuickView* view);
// Places the window in the middle of its screen's free area.
void centreOnScreen(QQuickView* view);
}  // namespace QuickSetup
