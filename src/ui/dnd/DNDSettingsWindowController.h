#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class DNDPeriodStore;
class QQuickView;
class TimerDNDPeriods;
class TimerManager;

// Owns the do-not-disturb settings window: shows it, raising it when it is
// already up, and builds a fresh one (form closed, initial values) when it
// was closed.
class DNDSettingsWindowController : public QObject {
    Q_OBJECT
public:
    // What console lines call the window.
    static QString windowName() { return tr("免打扰设置窗口"); }

    explicit DNDSettingsWindowController(QObject* parent = nullptr);
    ~DNDSettingsWindowController() override;

    void show(DNDPeriodStore& periods);
    // The timer's own periods, in this process.
    void show(TimerManager& timerManager);
    // The window now on screen or last shown; null before the first show.
    QQuickView* window() const { return window_; }

private:
    QPointer<QQuickView> window_;
    TimerDNDPeriods* timerPeriods_ = nullptr;
};
