#include "ui/StatusBarController.h"

#include <memory>

#include <QCoreApplication>
#include <QCursor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSystemTrayIcon>
#include <QTimer>

#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/LoginAutostart.h"
#include "reminder/NotificationManager.h"
#include "reminder/ReminderTexts.h"
#include "sync/SyncService.h"
#include "ui/DNDSettingsWindowController.h"
#include "ui/PairingWindowController.h"
#include "timer/FormatTime.h"
#include "timer/TimerManager.h"
#include "ui/InfoAlert.h"
#include "ui/PopoverWindow.h"
#include "ui/QuickSetup.h"
#include "ui/ReminderWindowController.h"

namespace {
const QString kMenuCountdownPrefix = QStringLiteral("距下次提醒: ");

struct IntervalChoice {
    const char* title;
    qint64 minutes;
};
constexpr IntervalChoice kIntervals[] = {{"15 分钟", 15}, {"30 分钟", 30},  {"45 分钟", 45},
                                         {"1 小时", 60},  {"1.5 小时", 90}, {"2 小时", 120},
                                         {"3 小时", 180}};
constexpr int kPopoverRetireMs = 30 * 1000;
// The longest wait for the focus to leave a closed panel.
constexpr int kMenuAfterPanelMs = 400;
}  // namespace

StatusBarController::StatusBarController(TimerManager& timerManager, SyncService* sync,
                                         QObject* parent)
    : QObject(parent), timerManager_(timerManager), sync_(sync) {
    quit_ = [] { QCoreApplication::quit(); };
}

StatusBarController::~StatusBarController() {
    delete popover_;
    delete menu_;
}

QString StatusBarController::statusTitle(qint64 remainingSeconds, bool dndActive) {
    if (dndActive) {
        return QStringLiteral("🔕 免打扰");
    }
    const qint64 minutes = remainingSeconds / 60;
    const qint64 seconds = remainingSeconds - minutes * 60;
    return QString::asprintf("🔔 %02lld:%02lld", static_cast<long long>(minutes),
                             static_cast<long long>(seconds));
}

void StatusBarController::setup() {
    if (statusItem_) {
        return;
    }
    statusItem_ = new QSystemTrayIcon(this);
    // Qt speaks StatusNotifierItem, rather than XEmbed, when a watcher is on
    // the session bus.
    if (const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface()) {
        tooltipFollowsIcon_ =
            bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
    }
    menu_ = new QMenu;
    connect(menu_, &QMenu::aboutToShow, this, &StatusBarController::rebuildMenu);
    connect(menu_, &QMenu::aboutToHide, this, [this] { disconnect(menuCancellable_); });
    statusItem_->setContextMenu(menu_);
    connect(statusItem_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // A double click's second half is ignored: people who
                // double-click tray icons get an open panel, not one that
                // opens and closes again at once.
                if (reason == QSystemTrayIcon::Trigger) {
                    togglePopover();
                } else if (reason == QSystemTrayIcon::Context) {
                    menuOverPanel();
                }
            });

    timerManager_.startTimer();

    // The title follows the count and the do-not-disturb flag; the icon only
    // when what it shows changes.
    for (auto changed : {&TimerManager::remainingSecondsChanged, &TimerManager::isDNDActiveChanged,
                         &TimerManager::isRestPhaseChanged, &TimerManager::isRunningChanged}) {
        connect(&timerManager_, changed, this,
                [this] { updateStatusBarTitle(timerManager_.remainingSeconds()); });
    }
    updateStatusBarTitle(timerManager_.remainingSeconds());

    statusItem_->show();
    // Built once before it is first shown (after the icon, which is not kept
    // waiting): a StatusNotifierItem host such as Xfce's reads the exported
    // menu ahead and, finding it empty, shows its own menu on a right click
    // instead of ours. The countdown line follows the timer only while the
    // menu is open, so an exported menu sends no update every second.
    rebuildMenu();
    disconnect(menuCancellable_);
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        consoleLine(
            QStringLiteral("未找到系统托盘：沃贝仍在后台计时，再次运行 vorbel "
                           "可打开面板；托盘出现后图标会自动显示"));
        watchForTray();
    }
}

void StatusBarController::watchForTray() {
    // Some trays start after the program (a panel restarting, a late
    // session); show the icon as soon as one is there.
    trayWatch_ = new QTimer(this);
    trayWatch_->setInterval(3000);
    connect(trayWatch_, &QTimer::timeout, this, [this] {
        if (QSystemTrayIcon::isSystemTrayAvailable()) {
            trayWatch_->stop();
            statusItem_->hide();
            statusItem_->show();
        }
    });
    trayWatch_->start();
}

void StatusBarController::updateStatusBarTitle(qint64 remainingSeconds) {
    if (!statusItem_) {
        return;
    }
    title_ = statusTitle(remainingSeconds, timerManager_.isDNDActive());
    const bool iconChanged = refreshIcon();
    if (title_ != tooltip_ && (iconChanged || !tooltipFollowsIcon_)) {
        tooltip_ = title_;
        statusItem_->setToolTip(title_);
    }
}

bool StatusBarController::refreshIcon() {
    const TrayIconFace face = TrayIconFace::of(
        timerManager_.remainingSeconds(), timerManager_.currentPhaseTotalSeconds(),
        timerManager_.isRestPhase(), timerManager_.isRunning(), timerManager_.isDNDActive());
    if (face_ == face) {
        return false;
    }
    face_ = face;
    statusItem_->setIcon(face.render());
    ++iconPushes_;
    return true;
}

void StatusBarController::rebuildMenu() {
    disconnect(menuCancellable_);
    // clear() deletes the actions but not the submenus addMenu made: without
    // this, every opening would leave one behind with its actions.
    delete intervalsMenu_;
    menu_->clear();

    timeMenuItem_ = menu_->addAction(kMenuCountdownPrefix + timerManager_.remainingText());
    timeMenuItem_->setEnabled(false);
    QPointer<QAction> line = timeMenuItem_;
    menuCancellable_ =
        connect(&timerManager_, &TimerManager::remainingSecondsChanged, this, [this, line] {
            if (line) {
                line->setText(kMenuCountdownPrefix + timerManager_.remainingText());
            }
        });
    menu_->addSeparator();

    menu_->addAction(timerManager_.isRunning() ? QStringLiteral("⏸ 暂停提醒")
                                               : QStringLiteral("▶ 恢复提醒"),
                     this, &StatusBarController::toggleTimer);
    menu_->addAction(QStringLiteral("🔄 立即重置"), this, &StatusBarController::resetTimer);
    menu_->addAction(timerManager_.showFloatingWindow() ? QStringLiteral("🖥️ 隐藏悬浮窗")
                                                        : QStringLiteral("🖥️ 显示悬浮窗"),
                     this, &StatusBarController::toggleFloatingWindow);
    menu_->addAction(timerManager_.isDNDActive() ? QStringLiteral("🔕 免打扰中…")
                                                 : QStringLiteral("🔕 免打扰设置"),
                     this, &StatusBarController::showDNDSettings);
    QString pairing = QStringLiteral("🔗 连接小程序…");
    if (sync_ && sync_->isPaired()) {
        pairing = sync_->pendingCount() >= 1 ? QStringLiteral("🔗 已连接 · 待同步 ") +
                                                   QString::number(sync_->pendingCount())
                                             : QStringLiteral("🔗 已连接小程序");
    }
    menu_->addAction(pairing, this, &StatusBarController::showPairing);

    QMenu* intervals = menu_->addMenu(QStringLiteral("⏰ 提醒间隔"));
    intervalsMenu_ = intervals;
    for (const IntervalChoice& choice : kIntervals) {
        QAction* item = intervals->addAction(QString::fromUtf8(choice.title));
        item->setData(QVariant::fromValue(choice.minutes));
        connect(item, &QAction::triggered, this, [this, item] {
            bool ok = false;
            const qint64 minutes = item->data().toLongLong(&ok);
            if (ok) {
                setInterval(minutes);
            }
        });
    }
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("▣ 显示小窗"), this, &StatusBarController::togglePopover);
    if (autostart_) {
        // Read from disk at each opening: the desktop's own settings, or the
        // user deleting the entry, may have changed it meanwhile.
        QAction* atLogin = menu_->addAction(QStringLiteral("登录时自动启动"));
        atLogin->setCheckable(true);
        atLogin->setChecked(autostart_->isEnabled());
        connect(atLogin, &QAction::toggled, this, [this, atLogin](bool enabled) {
            if (!autostart_->setEnabled(enabled)) {
                const QSignalBlocker quiet(atLogin);
                atLogin->setChecked(!enabled);
            }
        });
    }
    menu_->addAction(QStringLiteral("ℹ️ 关于软件"), this, &StatusBarController::showAbout);
    QAction* quitItem = menu_->addAction(QStringLiteral("退出"), this, &StatusBarController::quit);
    quitItem->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
}

PopoverWindow* StatusBarController::popover() {
    // Made on first use. A Qt Quick scene costs about 19 MiB, which a
    // program that mostly sits in the tray need not carry from the start,
    // nor all day after one look: closed for half a minute, the panel is
    // deleted (opening it again soon after closing stays instant).
    if (!popover_) {
        popover_ = new PopoverWindow(timerManager_);
        connect(popover_, &PopoverWindow::remindNowRequested, this,
                &StatusBarController::remindNow);
        // The window form's "⋯": the tray's menu, for desktops without one.
        connect(popover_, &PopoverWindow::menuRequested, this,
                [this](const QPoint& at) {
                    if (menu_) {
                        menu_->popup(at);
                    }
                });
        if (!popoverRetire_) {
            popoverRetire_ = new QTimer(this);
            popoverRetire_->setSingleShot(true);
            popoverRetire_->setInterval(kPopoverRetireMs);
            connect(popoverRetire_, &QTimer::timeout, this, [this] {
                if (popover_ && !popover_->isVisible()) {
                    popover_->deleteLater();
                    QuickSetup::releaseSoon();
                }
            });
        }
        connect(popover_, &QWindow::visibleChanged, this, [this](bool visible) {
            if (visible) {
                popoverRetire_->stop();
            } else {
                popoverRetire_->start();
            }
        });
    }
    return popover_;
}

void StatusBarController::menuOverPanel() {
    // The tray opens the menu on the press; the open panel then loses the
    // focus to it and closes, taking the new menu with it. Close the panel
    // first and open the menu again, where the click was, once it is gone.
    if (!popover_ || (!popover_->isVisible() && !popover_->justClosed())) {
        return;
    }
    const QPoint at = QCursor::pos();
    menu_->hide();
    popover_->dismiss();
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

void StatusBarController::togglePopover() {
    popover();
    if (popover_->isVisible()) {
        popover_->dismiss();
        return;
    }
    if (popover_->justClosed()) {
        return;  // this click is what took the focus away
    }
    popover_->openAt(statusItem_ ? statusItem_->geometry() : QRect());
}

void StatusBarController::showPanelWindow() {
    popover()->openAsWindow();
}

void StatusBarController::toggleTimer() {
    timerManager_.toggle();
}

void StatusBarController::resetTimer() {
    timerManager_.setIsRestPhase(false);
    timerManager_.setRemainingSeconds(minutesToSeconds(timerManager_.intervalMinutes()));
}

void StatusBarController::setInterval(qint64 minutes) {
    timerManager_.setIntervalMinutes(minutes);
}

void StatusBarController::toggleFloatingWindow() {
    timerManager_.setShowFloatingWindow(!timerManager_.showFloatingWindow());
}

DNDSettingsWindowController* StatusBarController::dndSettings() {
    if (!dndSettings_) {
        dndSettings_ = new DNDSettingsWindowController(this);
    }
    return dndSettings_;
}

void StatusBarController::showDNDSettings() {
    dndSettings()->show(timerManager_);
}

PairingWindowController* StatusBarController::pairingWindow() {
    if (!pairingWindow_ && sync_) {
        pairingWindow_ = new PairingWindowController(*sync_, this);
    }
    return pairingWindow_;
}

void StatusBarController::showPairing() {
    if (PairingWindowController* controller = pairingWindow()) {
        controller->show();
    }
}

QString StatusBarController::aboutText() {
    const QString version =
        AppInfo::shortVersion().isEmpty() ? QStringLiteral("1.2.3") : AppInfo::shortVersion();
    return QStringList{
        QStringLiteral("版本 ") + version,
        QStringLiteral("一个小巧的 Linux 桌面托盘沃贝工具"),
        QString(),
        QStringLiteral("功能："),
        QStringLiteral("• 菜单栏实时显示倒计时"),
        QStringLiteral("• 沃贝间隔（1–180 分钟）与休息间隔（1–30 分钟）"),
        QStringLiteral("• 支持暂停/恢复/立即提醒"),
        QStringLiteral("• 悬浮倒计时窗口（可拖动）"),
        QString(),
        QStringLiteral("微信小程序（配套）："),
        QStringLiteral("• 「今日」久坐打卡；今日页可开「客户端运行情况」看 Mac 计时与在线状态"),
        QStringLiteral("• 「统计」按日久坐与起身，支持单日明细"),
        QStringLiteral("• 「我的」配对本 Mac；重算统计、清缓存与云端数据"),
    }
        .join(QLatin1Char('\n'));
}

void StatusBarController::showAbout() {
    if (about_ && about_->isVisible()) {
        about_->raise();
        about_->activateWindow();
        return;
    }
    about_ = InfoAlert::show({QStringLiteral("沃贝"), QStringLiteral("沃贝"), aboutText(),
                              QStringLiteral("好的"), QStringLiteral("figure.walk"),
                              QStringLiteral("沃贝")});
}

void StatusBarController::quit() {
    quit_();
}

void StatusBarController::remindNow() {
    ReminderWindowController::show(ReminderTexts::pick(NotificationManager::shared().messages()));
    timerManager_.sendReminderNow();
}
