/*
 * Builds the program's running parts over the services main passes in. startMainApp makes the
 * TimerManager first, then wires whichever of the presence, notification and busy monitors are
 * given to it, makes the countdown card and the tray over that timer, and sets up the tray last. A
 * service left null only drops its wiring. The destructor removes the tray and card before the
 * timer they hold, and applicationWillTerminate sends the offline report at most once.
 */
#include "app/AppDelegate.h"


#include <QCoreApplication>

#include "history/HistoryStore.h"
#include "platform/LoginAutostart.h"
#include "reminder/NotificationManager.h"
#include "presence/BusyMonitor.h"
#include "presence/PresenceMonitor.h"
#include "sync/SyncService.h"
#include "timer/TimerManager.h"
#include "timer/TimerSources.h"
#include "ui/card/CountdownWindowController.h"
#include "ui/controls/QuickSetup.h"
#include "ui/tray/TrayController.h"
#include "platform/LanguageChoice.h"

AppDelegate::AppDelegate(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

AppDelegate::~AppDelegate() {
    // The tray and the card go before the timer they show.
    tray_.reset();
    countdownWindow_.reset();
    timerManager_.reset();
}

void AppDelegate::applicationDidFinishLaunching() {
    startMainApp();
}

void AppDelegate::startMainApp() {
    // A second call returns here, so the program never gets a second timer, card or tray.
    if (timerManager_) {
        return;
    }
    // The timer takes a fresh TimerSources from the factory on each build; history may be null.
    timerManager_ =
        std::make_unique<TimerManager>(services_.clock, services_.preferences, services_.reminders,
                                       services_.sync, services_.makeTimerSources(),
                                       services_.history);
    if (PresenceMonitor* presence = services_.presence) {
        TimerManager* timer = timerManager_.get();
        connect(presence, &PresenceMonitor::away, timer, &TimerManager::userAway);
        connect(presence, &PresenceMonitor::back, timer, &TimerManager::userBack);
        // The timer only learns whether absence can be detected when the monitor reports a change,
        // and it then reads the monitor's current detects().
        connect(presence, &PresenceMonitor::detectsChanged, timer,
                [timer, presence] { timer->setAwayDetectable(presence->detects()); });
        presence->start();
    }
    if (NotificationManager* notifications = services_.notifications) {
        connect(notifications, &NotificationManager::postponeRequested, timerManager_.get(),
                &TimerManager::postponeReminder);
    }
    // The card has to exist before the busy wiring below, because follow() reaches it.
    countdownWindow_ = std::make_unique<CountdownWindowController>(*timerManager_);
    if (BusyMonitor* busy = services_.busy) {
        TimerManager* timer = timerManager_.get();
        CountdownWindowController* card = countdownWindow_.get();
        // The card steps aside only when the timer postpones while busy and the monitor also says
        // the card should step aside. One lambda serves both signals, so a change on either side
        // re-evaluates the same rule.
        const auto follow = [timer, card, busy] {
            timer->setBusy(busy->reason());
            card->setSteppedAside(timer->postponeWhenBusy() && busy->cardStepsAside());
        };
        connect(busy, &BusyMonitor::reasonChanged, timer, follow);
        connect(timer, &TimerManager::postponeWhenBusyChanged, card, follow);
        if (PresenceMonitor* presence = services_.presence) {
            connect(busy, &BusyMonitor::reasonChanged, presence,
                    [presence, busy] { presence->setPresentWhileBusy(busy->meansPresence()); });
        }
        busy->start();
        // Called once right after start, so the current busy state applies without waiting for the
        // first reasonChanged.
        follow();
    }
    // History, autostart and language are handed to the tray before setup() runs.
    tray_ = std::make_unique<TrayController>(*timerManager_, services_.sync);
    if (services_.history) {
        tray_->setHistory(services_.history, services_.clock);
    }
    if (services_.autostart) {
        // The first-start notice appears only when applyFirstStart() returns true and a
        // notification manager was given.
        if (services_.autostart->applyFirstStart() && services_.notifications) {
            services_.notifications->tell(LoginAutostart::firstStartText());
        }
        tray_->setAutostart(services_.autostart);
    }
    if (services_.language) {
        tray_->setLanguageChoice(services_.language);
    }
    tray_->setup();
    // Starting up leaves freed heap that an idle tray icon does not need.
    QuickSetup::releaseSoon();
}

void AppDelegate::showPanel() {
    if (tray_) {
        tray_->showPanelWindow();
    }
}

void AppDelegate::applicationWillTerminate() {
    if (terminated_) {
        return;
    }
    // The flag is set before reporting, so any later call returns early, even one made while the
    // report is still waiting.
    terminated_ = true;
    // If the program quits before startMainApp, there is no timer and nothing is reported.
    if (timerManager_) {
        timerManager_->reportOfflineAndWait();
    }
}
