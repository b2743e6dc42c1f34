#pragma once

#include <functional>

#include <QSize>
#include <QString>
#include <QVariantMap>

class QQmlEngine;
class QQuickView;

// Process-wide Qt Quick settings, and the steps every fixed-size window of
// the program takes.
namespace QuickSetup {
// The software scene graph: our windows are small and flat, and it keeps the
// resident size far below what the OpenGL stack costs.
void useSoftwareRendering();
// The one QML engine every window shares, made with the first window (a
// tray program that is never opened loads no QML at all) and released a
// moment after the last window is gone.
QQmlEngine* engine();
// The windows on the shared engine say their texts again, in the language
// now installed; no engine is made for it.
void retranslate();
// A window on the shared engine. Once it is gone, what it held is released
// (see releaseSoon).
QQuickView* newView();
// Counts a window made on engine() by other means, so the engine outlives it.
void adopt(QQuickView* view);
// A moment after a window closes, releaseNow(): the program may sit in the
// tray all day, and a window that was open once must not keep its size up.
void releaseSoon();
// While a window is open: frees the engine's unreferenced objects and cached
// components. With none open: deletes the engine. Either way the C heap's
// free pages go back to the system.
void releaseNow();

// A titled, closable dialog window of exactly `size`, kept above ordinary
// windows.
void makeFixedDialog(QQuickView* view, const QString& title, QSize size);
// Loads one of the program's views ("ReminderPopupView.qml"); on failure
// says why on the console, naming `what`, and returns false.
bool load(QQuickView* view, const QString& qmlFile, const QString& what);
// What a dialog window of the program shows and how it goes away.
struct Dialog {
    QString title;
    QSize size;
    QString qmlFile;  // "DNDSettingsView.qml"
    QString what;     // named on the console when the view cannot be loaded
    // The view's required properties; objects made for it take the view as
    // their parent.
    std::function<QVariantMap(QQuickView*)> properties;
    // Closed, it is deleted (the next opening starts afresh); otherwise
    // closing only hides it.
    bool deleteOnClose = true;
};
// Builds the dialog on the shared engine, centred on its screen, its view's
// closeRequested() (if it has one) closing it, and shows it in front. Null
// when the view cannot be loaded.
QQuickView* openDialog(const Dialog& dialog);

// Shows the window in front of the others and asks for the keyboard focus.
void present(QQuickView* view);
// Deletes the window once it is closed: the next opening builds a fresh one.
void deleteOnClose(QQuickView* view);
// A window that is on screen is raised and activated (true). One that was
// closed is scheduled for deletion (false): the caller builds a fresh one.
bool raiseOrRetire(QQuickView* view);
// Places the window in the middle of its screen's free area.
void centreOnScreen(QQuickView* view);
}  // namespace QuickSetup
