#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <QQuickView>

// The reminder popup: a small always-on-top window telling the user to get
// up. At most one exists. Its button dismisses and frees it; the title-bar
// close only hides it, and the next reminder brings the same window back with
// the text it was made with.
class ReminderWindowController : public QObject {
    Q_OBJECT
public:
    // Callable from any thread; the window work happens on the main thread, in
    // call order.
    static void show(const QString& message);
    // The popup that is up (possibly hidden by its close button), or null.
    static ReminderWindowController* shared();
    // Raises and activates the popup when one is up.
    static void bringToFront();
    // Where the popup is on screen, frame included, or where it would go on
    // a screen with this free area.
    static QRect popupRect(const QRect& screenArea);
    // The height the window manager's frame adds above the popup (an
    // estimate while none is framed).
    static int popupTitleBarHeight();

    ~ReminderWindowController() override;

    QQuickView* window() const { return window_; }
    QString message() const { return message_; }

public slots:
    // The popup's button: close the window and free it.
    void dismiss();

private:
    explicit ReminderWindowController(const QString& message);
    static void showOnMainThread(const QString& message);

    QString message_;
    QPointer<QQuickView> window_;
};
