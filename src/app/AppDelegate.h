#pragma once

#include <functional>
#include <memory>

#include <QObject>

class Clock;
class LanguageChoice;
class LoginAutostart;
class NotificationManager;
class CountdownWindowController;
class Preferences;
class BusyMonitor;
class HistoryStore;
class PresenceMonitor;
class ReminderDelivery;
class TrayController;
class SyncService;
class TimerManager;
class TimerSources;

// At launch builds the timer, the tray and the card over the services main
// made; at quit runs the last report.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    struct Services {
        Clock& clock;
        Preferences& preferences;
        ReminderDelivery& reminders;
        SyncService& sync;
        std::function<std::unique_ptr<TimerSources>()> makeTimerSources;
        // Starting at login: turned on at the very first start, then a menu
        // item. Left out, neither happens.
        LoginAutostart* autostart = nullptr;
        // Where a first start that turned on starting at login says so, for
        // a desktop user who never sees the console.
        NotificationManager* notifications = nullptr;
        // Where the person is; left out, time away is never told apart.
        PresenceMonitor* presence = nullptr;
        // Whether the person is busy (full screen, do-not-disturb); left
        // out, reminders come whenever they are due.
        BusyMonitor* busy = nullptr;
        // The local history; left out, nothing is kept and the menu has no
        // statistics.
        HistoryStore* history = nullptr;
        // The language menu; left out, the program speaks the session's.
        LanguageChoice* language = nullptr;
    };

    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The event loop is up: build everything.
    void applicationDidFinishLaunching();
    // The application is about to quit: the offline report, once.
    void applicationWillTerminate();

    void startMainApp();
    TimerManager* timerManager() const { return timerManager_.get(); }
    TrayController* tray() const { return tray_.get(); }
    CountdownWindowController* countdownWindow() const { return countdownWindow_.get(); }
    // Another start of the program asked this one to show itself.
    void showPanel();

private:
    Services services_;
    std::unique_ptr<TimerManager> timerManager_;
    std::unique_ptr<CountdownWindowController> countdownWindow_;
    std::unique_ptr<TrayController> tray_;
    bool terminated_ = false;
};
