#pragma once

#include <functional>
#include <memory>

#include <QObject>

class Clock;
class LoginAutostart;
class CountdownWindowController;
class Preferences;
class ReminderDelivery;
class StatusBarController;
class SyncReporter;
class SyncService;
class TimerManager;
class TimerSources;
class UnixSignals;

// Creates the long-lived objects at launch and runs the last report at quit.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    struct Services {
        Clock& clock;
        Preferences& preferences;
        ReminderDelivery& reminders;
        SyncReporter& sync;
        std::function<std::unique_ptr<TimerSources>()> makeTimerSources;
        // The tray icon and panel; tests of the shell leave them out.
        bool withStatusBar = false;
        SyncService* syncStatus = nullptr;
        // Starting at login: turned on at the very first start, then a menu item.
        LoginAutostart* autostart = nullptr;
    };

    explicit AppDelegate(Services services, QObject* parent = nullptr);
    ~AppDelegate() override;

    // The event loop is up: build everything.
    void applicationDidFinishLaunching();
    // The application is about to quit: the offline report, once.
    void applicationWillTerminate();

    void startMainApp();
    TimerManager* timerManager() const { return timerManager_.get(); }
    StatusBarController* statusBar() const { return statusBar_.get(); }
    CountdownWindowController* countdownWindow() const { return countdownWindow_.get(); }
    // Another start of the program asked this one to show itself.
    void showPanel();

private:
    void installSignalHandlers();

    Services services_;
    std::unique_ptr<TimerManager> timerManager_;
    std::unique_ptr<CountdownWindowController> countdownWindow_;
    std::unique_ptr<StatusBarController> statusBar_;
    UnixSignals* signals_ = nullptr;
    bool terminated_ = false;
};
