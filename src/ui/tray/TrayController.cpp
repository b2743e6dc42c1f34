#include "ui/tray/TrayController.h"

#include <initializer_list>
#include <memory>
#include <utility>

#include <QCoreApplication>
#include <QActionGroup>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/LanguageChoice.h"
#include "platform/Translations.h"
#include "platform/LoginAutostart.h"
#include "platform/SelectionWatch.h"
#include "sync/SyncService.h"
#include "timer/FormatTime.h"
#include "timer/TimerManager.h"
#include "ui/controls/InfoAlert.h"
#include "ui/controls/QuickSetup.h"
#include "history/HistoryStore.h"
#include "ui/dnd/DNDSettingsProcess.h"
#include "ui/statistics/StatisticsProcess.h"
#include "ui/pairing/PairingProcess.h"
#include "ui/panel/PanelWindow.h"
#include "ui/tray/TrayTexts.h"

namespace {
constexpr qint64 kIntervals[] = {15, 30, 45, 60, 90, 120, 180};
constexpr int kPanelRetireMs = 30 * 1000;
// The longest wait for the focus to leave a closed panel.
constexpr int kMenuAfterPanelMs = 400;
}  // namespace

TrayController::TrayController(TimerManager& timerManager, SyncService& sync,
                                         QObject* parent)
    : QObject(parent), timerManager_(timerManager), sync_(sync) {
    quit_ = [] { QCoreApplication::quit(); };
}

TrayController::~TrayController() {
    delete panel_;
    delete menu_;
}

QString TrayController::countdownTitle(qint64 remainingSeconds, bool dndActive) {
    if (dndActive) {
        return TrayTexts::dndTitle();
    }
    const qint64 minutes = remainingSeconds / 60;
    const qint64 seconds = remainingSeconds - minutes * 60;
    return QStringLiteral("🔔 ") + twoDigits(minutes) + u':' + twoDigits(seconds);
}

void TrayController::setup() {
    if (trayIcon_) {
        return;
    }
    trayIcon_ = new QSystemTrayIcon(this);
    // Qt speaks StatusNotifierItem, rather than XEmbed, when a watcher is on
    // the session bus.
    if (const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface()) {
        tooltipFollowsIcon_ =
            bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
    }
    menu_ = new QMenu;
    connect(menu_, &QMenu::aboutToShow, this, &TrayController::rebuildMenu);
    connect(menu_, &QMenu::aboutToHide, this, [this] { disconnect(menuCancellable_); });
    trayIcon_->setContextMenu(menu_);
    connect(trayIcon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A double click's second half is ignored: people who
                // double-click tray icons get an open panel, not one that
                // opens and closes again at once.
                if (reason == QSystemTrayIcon::Trigger) {
                    togglePanel();
                } else if (reason == QSystemTrayIcon::Context) {
                    menuOverPanel();
                }
            });

    timerManager_.startTimer();

    // The title follows the count, the do-not-disturb flag and a held
    // reminder; the icon only when what it shows changes.
    for (auto changed : {&TimerManager::remainingSecondsChanged, &TimerManager::isDNDActiveChanged,
                         &TimerManager::isRestPhaseChanged, &TimerManager::isRunningChanged,
                         &TimerManager::reminderHeldChanged}) {
        connect(&timerManager_, changed, this,
                [this] { updateTitle(timerManager_.remainingSeconds()); });
    }
    updateTitle(timerManager_.remainingSeconds());

    trayIcon_->show();
    // Built once before it is first shown (after the icon, which is not kept
    // waiting): a StatusNotifierItem host such as Xfce's reads the exported
    // menu ahead and, finding it empty, shows its own menu on a right click
    // instead of ours. The countdown line follows the timer only while the
    // menu is open, so an exported menu sends no update every second.
    rebuildMenu();
    disconnect(menuCancellable_);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        consoleLine(TrayTexts::noTray());
        watchForTray();
    }
}

void TrayController::setLanguageChoice(LanguageChoice* choice) {
    languageChoice_ = choice;
    connect(choice, &LanguageChoice::changed, this, [this] {
        if (!trayIcon_) {
            return;
        }
        // A StatusNotifierItem host reads the menu ahead: it gets the new
        // texts now, not at the next opening.
        rebuildMenu();
        disconnect(menuCancellable_);
        tooltip_.clear();
        face_.reset();
        updateTitle(timerManager_.remainingSeconds());
        // The QML windows (the panel, the reminder popup) share one engine.
        QuickSetup::retranslate();
        // The windows of their own process start again in the new language.
        for (WindowProcess* window : std::initializer_list<WindowProcess*>{
                 dndSettings_, statistics_, pairingWindow_}) {
            if (window) {
                window->reopen();
            }
        }
    });
}

void TrayController::watchForTray() {
    // Some trays start after the program (a panel restarting, a late
    // session); the icon shows as soon as one is there. Told, not polled
    // (GNOME without its tray extension would otherwise ask twenty times a
    // minute, all day): the StatusNotifierItem watcher coming onto the
    // session bus or a host registering with it, and the X11 tray's
    // selection getting an owner.
    auto* watcher = new QDBusServiceWatcher(QString::fromLatin1(kStatusNotifierWatcher),
                                            QDBusConnection::sessionBus(),
                                            QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this, &TrayController::trayMayHaveCome);
    QDBusConnection::sessionBus().connect(
        QString::fromLatin1(kStatusNotifierWatcher), QStringLiteral("/StatusNotifierWatcher"),
        QString::fromLatin1(kStatusNotifierWatcher), QStringLiteral("StatusNotifierHostRegistered"),
        this, SLOT(trayMayHaveCome()));
    auto* xembed = new SelectionWatch(QByteArrayLiteral("_NET_SYSTEM_TRAY_S0"), this);
    connect(xembed, &SelectionWatch::changed, this, &TrayController::trayMayHaveCome);
    trayWatch_ = {watcher, xembed};
}

void TrayController::trayMayHaveCome() {
    if (trayWatch_.isEmpty() || !QSystemTrayIcon::isSystemTrayAvailable()) {
        return;
    }
    for (QObject* watch : std::exchange(trayWatch_, {})) {
        delete watch;
    }
    QDBusConnection::sessionBus().disconnect(
        QString::fromLatin1(kStatusNotifierWatcher), QStringLiteral("/StatusNotifierWatcher"),
        QString::fromLatin1(kStatusNotifierWatcher), QStringLiteral("StatusNotifierHostRegistered"),
        this, SLOT(trayMayHaveCome()));
    trayIcon_->hide();
    trayIcon_->show();
}

void TrayController::updateTitle(qint64 remainingSeconds) {
    if (!trayIcon_) {
        return;
    }
    const QString held = timerManager_.reminderHeldText();
    title_ = held.isEmpty() ? countdownTitle(remainingSeconds, timerManager_.isDNDActive()) : held;
    const bool iconChanged = refreshIcon();
    if (title_ != tooltip_ && (iconChanged || !tooltipFollowsIcon_)) {
        tooltip_ = title_;
        trayIcon_->setToolTip(title_);
    }
}

bool TrayController::refreshIcon() {
    const TrayIconFace face = TrayIconFace::of(
        timerManager_.remainingSeconds(), timerManager_.currentPhaseTotalSeconds(),
        timerManager_.isRestPhase(), timerManager_.isRunning(), timerManager_.isDNDActive());
    if (face_ == face) {
        return false;
    }
    face_ = face;
    trayIcon_->setIcon(face.render());
    ++iconPushes_;
    return true;
}

void TrayController::rebuildMenu() {
    disconnect(menuCancellable_);
    // clear() deletes the actions but not the submenus addMenu made: without
    // this, every opening would leave one behind with its actions.
    delete intervalsMenu_;
    delete languagesMenu_;
    menu_->clear();

    timeMenuItem_ = menu_->addAction(TrayTexts::countdownLine(timerManager_.remainingText()));
    timeMenuItem_->setEnabled(false);
    QPointer<QAction> line = timeMenuItem_;
    // An exported menu's host may ask for it ahead without ever saying it
    // closed (GNOME's AppIndicator extension does so as the item appears);
    // there every change is a D-Bus signal that wakes the shell, so the line
    // follows the countdown for half a minute, about as long as a menu
    // stays open.
    exportedFollowsLeft_ = kExportedMenuFollowSeconds;
    menuCancellable_ =
        connect(&timerManager_, &TimerManager::remainingSecondsChanged, this, [this, line] {
            if (tooltipFollowsIcon_ && --exportedFollowsLeft_ < 0) {
                disconnect(menuCancellable_);
                return;
            }
            if (line) {
                line->setText(TrayTexts::countdownLine(timerManager_.remainingText()));
            }
        });
    menu_->addSeparator();

    menu_->addAction(timerManager_.isRunning() ? TrayTexts::pause() : TrayTexts::resume(),
                     this, &TrayController::toggleTimer);
    menu_->addAction(TrayTexts::reset(), this, &TrayController::resetTimer);
    menu_->addAction(timerManager_.showFloatingWindow() ? TrayTexts::hideCard() : TrayTexts::showCard(),
                     this, &TrayController::toggleFloatingWindow);
    menu_->addAction(timerManager_.isDNDActive() ? TrayTexts::dndActive() : TrayTexts::dndSettings(),
                     this, &TrayController::showDNDSettings);
    if (history_) {
        menu_->addAction(TrayTexts::statistics(), this, &TrayController::showStatistics);
    }
    QString pairing = TrayTexts::pair();
    if (sync_.isPaired()) {
        pairing = sync_.pendingCount() >= 1 ? TrayTexts::pairedPending(sync_.pendingCount())
                                             : TrayTexts::paired();
    }
    menu_->addAction(pairing, this, &TrayController::showPairing);

    QMenu* intervals = menu_->addMenu(TrayTexts::intervals());
    intervalsMenu_ = intervals;
    for (const qint64 minutes : kIntervals) {
        QAction* item = intervals->addAction(TrayTexts::intervalChoice(minutes));
        item->setData(QVariant::fromValue(minutes));
        connect(item, &QAction::triggered, this, [this, item] {
            bool ok = false;
            const qint64 minutes = item->data().toLongLong(&ok);
            if (ok) {
                setInterval(minutes);
            }
        });
    }
    menu_->addSeparator();
    menu_->addAction(TrayTexts::panel(), this, &TrayController::togglePanel);
    QAction* awayAsBreak = menu_->addAction(
        timerManager_.awayDetectable() ? TrayTexts::awayAsBreak()
                                       : TrayTexts::awayAsBreak() + TrayTexts::awayUndetectable());
    awayAsBreak->setCheckable(true);
    awayAsBreak->setChecked(timerManager_.countAwayAsBreak());
    awayAsBreak->setEnabled(timerManager_.awayDetectable());
    connect(awayAsBreak, &QAction::toggled, &timerManager_, &TimerManager::setCountAwayAsBreak);
    QAction* postpone = menu_->addAction(TrayTexts::postponeWhenBusy());
    postpone->setCheckable(true);
    postpone->setChecked(timerManager_.postponeWhenBusy());
    connect(postpone, &QAction::toggled, &timerManager_, &TimerManager::setPostponeWhenBusy);
    if (autostart_) {
        // Read from disk at each opening: the desktop's own settings, or the
        // user deleting the entry, may have changed it meanwhile.
        QAction* atLogin = menu_->addAction(TrayTexts::atLogin());
        atLogin->setCheckable(true);
        atLogin->setChecked(autostart_->isEnabled());
        connect(atLogin, &QAction::toggled, this, [this, atLogin](bool enabled) {
            if (!autostart_->setEnabled(enabled)) {
                const QSignalBlocker quiet(atLogin);
                atLogin->setChecked(!enabled);
            }
        });
    }
    if (languageChoice_) {
        // Each language by its own name, so whoever cannot read the one
        // shown still finds theirs.
        QMenu* languages = menu_->addMenu(TrayTexts::language());
        languagesMenu_ = languages;
        auto* group = new QActionGroup(languages);
        const QString chosen = languageChoice_->chosen();
        QStringList choices{QString()};
        choices += Translations::available();
        for (const QString& choice : choices) {
            QAction* item = languages->addAction(choice.isEmpty() ? TrayTexts::sessionLanguage()
                                                                  : Translations::ownName(choice));
            item->setCheckable(true);
            item->setChecked(choice == chosen);
            group->addAction(item);
            connect(item, &QAction::triggered, languageChoice_,
                    [choice = choice, choiceObject = languageChoice_] { choiceObject->choose(choice); });
        }
    }
    menu_->addAction(TrayTexts::about(), this, &TrayController::showAbout);
    QAction* quitItem = menu_->addAction(TrayTexts::quit(), this, &TrayController::quit);
    quitItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
}

PanelWindow* TrayController::panel() {
    // Made on first use. A Qt Quick scene costs about 19 MiB, which a
    // program that mostly sits in the tray need not carry from the start,
    // nor all day after one look: closed for half a minute, the panel is
    // deleted (opening it again soon after closing stays instant).
    if (!panel_) {
        panel_ = new PanelWindow(timerManager_);
        connect(panel_, &PanelWindow::remindNowRequested, this,
                &TrayController::remindNow);
        // The window form's "⋯": the tray's menu, for desktops without one.
        connect(panel_, &PanelWindow::menuRequested, this,
                [this](const QPoint& at) {
                    if (menu_) {
                        menu_->popup(at);
                    }
                });
        if (!panelRetire_) {
            panelRetire_ = new QTimer(this);
            panelRetire_->setSingleShot(true);
            panelRetire_->setInterval(kPanelRetireMs);
            connect(panelRetire_, &QTimer::timeout, this, [this] {
                if (panel_ && !panel_->isVisible()) {
                    panel_->deleteLater();
                    QuickSetup::releaseSoon();
                }
            });
        }
        connect(panel_, &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible) {
                panelRetire_->stop();
            } else {
                panelRetire_->start();
            }
        });
    }
    return panel_;
}

void TrayController::menuOverPanel() {
    // The tray opens the menu on the press; the open panel then loses the
    // focus to it and closes, taking the new menu with it. Close the panel
    // first and open the menu again, where the click was, once it is gone.
    if (!panel_ || (!panel_->isVisible() && !panel_->justClosed())) {
        return;
    }
    const QPoint at = QCursor::pos();
    menu_->hide();
    panel_->dismiss();
    // The focus leaving the hidden panel closes any menu open at that
    // moment: open it once the focus has gone (or after a while, for window
    // managers that move no focus).
    auto opened = std::make_shared<bool>(false);
    auto open = [this, at, opened] {
        if (!*opened && menu_) {
            *opened = true;
            menu_->popup(at);
        }
    };
    auto focusGone = std::make_shared<QMetaObject::Connection>();
    *focusGone = connect(qGuiApp, &QGuiApplication::focusWindowChanged, this,
                         [this, open, focusGone](QWindow* window) {
                             if (!window) {
                                 disconnect(*focusGone);
                                 QTimer::singleShot(0, this, open);
                             }
                         });
    QTimer::singleShot(kMenuAfterPanelMs, this, [open, focusGone] {
        QObject::disconnect(*focusGone);
        open();
    });
}

void TrayController::togglePanel() {
    panel();
    if (panel_->isVisible()) {
        panel_->dismiss();
        return;
    }
    if (panel_->justClosed()) {
        return;  // this click is what took the focus away
    }
    panel_->openAt(trayIcon_ ? trayIcon_->geometry() : QRect());
}

void TrayController::showPanelWindow() {
    panel()->openAsWindow();
}

void TrayController::toggleTimer() {
    timerManager_.toggle();
}

void TrayController::resetTimer() {
    timerManager_.resetWorkPhase();
}

void TrayController::setInterval(qint64 minutes) {
    timerManager_.setIntervalMinutes(minutes);
}

void TrayController::toggleFloatingWindow() {
    timerManager_.setShowFloatingWindow(!timerManager_.showFloatingWindow());
}

DNDSettingsProcess* TrayController::dndSettings() {
    if (!dndSettings_) {
        dndSettings_ = new DNDSettingsProcess(timerManager_, this);
    }
    return dndSettings_;
}

StatisticsProcess* TrayController::statistics() {
    if (!statistics_ && history_ && clock_) {
        statistics_ = new StatisticsProcess(history_->path(), *clock_, this);
    }
    return statistics_;
}

void TrayController::showStatistics() {
    if (StatisticsProcess* window = statistics()) {
        window->show(historyNoticeShown_ ? QString() : history_->problem());
        historyNoticeShown_ = true;
    }
}

void TrayController::showDNDSettings() {
    dndSettings()->show();
}

PairingProcess* TrayController::pairingWindow() {
    if (!pairingWindow_) {
        pairingWindow_ = new PairingProcess(sync_, this);
    }
    return pairingWindow_;
}

void TrayController::showPairing() {
    pairingWindow()->show();
}

QString TrayController::aboutText() {
    const QString version =
        AppInfo::shortVersion().isEmpty() ? QStringLiteral("1.2.3") : AppInfo::shortVersion();
    return (QStringList{TrayTexts::version(version)} + TrayTexts::aboutLines())
        .join(QLatin1Char('\n'));
}

void TrayController::showAbout() {
    if (about_ && about_->isVisible()) {
        about_->raise();
        about_->activateWindow();
        return;
    }
    about_ = InfoAlert::show({TrayTexts::aboutTitle(), TrayTexts::aboutTitle(), aboutText(),
                              TrayTexts::aboutButton(), QStringLiteral("figure.walk"),
                              TrayTexts::aboutTitle()});
}

void TrayController::quit() {
    quit_();
}

void TrayController::remindNow() {
    timerManager_.sendReminderNow();
}
