#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

#include <QQuickView>

// The reminder popup: a small always-on-top window telling the user to get
// up. One controller, made by main, shows at most one popup at a time. The
// popup's button dismisses and frees it; the title-bar close only hides it,
// and the next reminder brings the same window back with the text it was
// made with.
class ReminderWindowController : public QObject {
    Q_OBJECT
public:
    explicit ReminderWindowController(QObject* parent = nullptr);
    ~ReminderWindowController() override;

    // Shows a popup with `message`, or brings back the one that is up.
    void show(const QString& message);
    // The popup that is up (possibly hidden by its close button), or null.
    QQuickView* window() const { return window_; }
    // Its text; empty when none is up.
    QString message() const { return window_ ? message_ : QString(); }
    // Raises and activates the popup when one is up.
    void bringToFront();
    // Where the popup is on screen, frame included, or where it would go on
    // a screen with this free area.
    QRect popupRect(const QRect& screenArea) const;
    // The height the window manager's frame adds above the popup (an
    // estimate while none is framed).
    int popupTitleBarHeight() const;

public slots:
    // The popup's button: close the window and free it.
    void dismiss();

    // Whether the popup is on screen.
    bool shownNow() const;

private:

    QString message_;
    QPointer<QQuickView> window_;
};
