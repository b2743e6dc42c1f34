#include "app/AppDelegate.h"

#include <csignal>

#include <QCoreApplication>

#include "platform/UnixSignals.h"
#include "timer/TimerManager.h"
#include "timer/TimerSources.h"

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching() {
    startMainApp();
}

void AppDelegate::startMainApp() {
    if (timerManager_) {
        return;
    }
    timerManager_ =
        std::make_unique<TimerManager>(services_.clock, services_.preferences, services_.reminders,
                                       services_.sync, services_.makeTimerSources());
    installSignalHandlers();
}

void AppDelegate::installSignalHandlers() {
    signals_ = new UnixSignals(this);
    // Both signals take the ordinary quit path, so the offline report runs.
    connect(signals_, &UnixSignals::received, this, [] { QCoreApplication::quit(); });
    signals_->install({SIGTERM, SIGINT});
}

void AppDelegate::applicationWillTerminate() {
    if (terminated_) {
        return;
    }
    terminated_ = true;
    if (timerManager_) {
        timerManager_->pushMacOfflineSync();
    }
}
