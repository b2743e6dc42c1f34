#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QPointer>

#include "ui/tray/TrayIcon.h"

class QAction;
class QMenu;
class QMessageBox;
class QSystemTrayIcon;
class QTimer;
class Clock;
class DNDSettingsProcess;
class HistoryStore;
class StatisticsProcess;
class LoginAutostart;
class PairingProcess;
class LanguageChoice;
class PanelWindow;
class SyncService;
class TimerManager;

// The program's presence in the tray: an icon with the live countdown (its
// exact text as the tooltip), a command menu and the panel.
class TrayController : public QObject {
    Q_OBJECT
public:
    TrayController(TimerManager& timerManager, SyncService& sync, QObject* parent = nullptr);
    ~TrayController() override;

    // Builds the tray icon and (re)starts the countdown.
    void setup();

    // The countdown title: "🔔 mm:ss" with minutes uncapped, or "🔕 免打扰".
    static QString countdownTitle(qint64 remainingSeconds, bool dndActive);
    void updateTitle(qint64 remainingSeconds);

    // Adds the language menu; the object outlives this one.
    void setLanguageChoice(LanguageChoice* choice);
    // Adds the "start at login" item to the menu; the object outlives this one.
    void setAutostart(LoginAutostart* autostart) { autostart_ = autostart; }
    // Adds the statistics item to the menu; both outlive this object.
    void setHistory(const HistoryStore* history, const Clock& clock) {
        history_ = history;
        clock_ = &clock;
    }

    QSystemTrayIcon* trayIcon() const { return trayIcon_; }
    QMenu* menu() const { return menu_; }
    // The panel, made on first use.
    PanelWindow* panel();
    // The do-not-disturb window's controller, made on first use.
    DNDSettingsProcess* dndSettings();
    // The statistics window's process, made on first use (null without a
    // history).
    StatisticsProcess* statistics();
    // The pairing window's controller, made on first use.
    PairingProcess* pairingWindow();
    QString title() const { return title_; }
    int iconPushes() const { return iconPushes_; }
    // On a StatusNotifierItem tray every tooltip change is a D-Bus signal
    // that wakes the tray host, so the tooltip is sent with the icon (about
    // once a minute, every second in the last one), and the exported menu's
    // countdown line follows for a while only. Set at setup from whether
    // such a tray is there.
    void setTooltipFollowsIcon(bool follows) { tooltipFollowsIcon_ = follows; }

    // Left click on the icon, and the menu's panel item.
    void togglePanel();
    // The panel as an ordinary window, for desktops without a tray.
    void showPanelWindow();
    // How "退出" quits; the application's quit by default.
    void setQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }

    // Menu actions.
    void toggleTimer();
    void resetTimer();
    void setInterval(qint64 minutes);
    void toggleFloatingWindow();
    void showDNDSettings();
    void showStatistics();
    void showPairing();
    void showAbout();
    void quit();

    static QString aboutText();

private slots:
    void trayMayHaveCome();

private:
    static constexpr char kStatusNotifierWatcher[] = "org.kde.StatusNotifierWatcher";
    LoginAutostart* autostart_ = nullptr;
    void rebuildMenu();
    // True when the icon changed.
    bool refreshIcon();
    void remindNow();
    void watchForTray();
    void menuOverPanel();

    TimerManager& timerManager_;
    SyncService& sync_;
    QSystemTrayIcon* trayIcon_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* timeMenuItem_ = nullptr;
    QPointer<QMenu> intervalsMenu_;
    QPointer<QMenu> languagesMenu_;
    LanguageChoice* languageChoice_ = nullptr;
    QPointer<QMessageBox> about_;
    QMetaObject::Connection menuCancellable_;
    static constexpr int kExportedMenuFollowSeconds = 30;
    int exportedFollowsLeft_ = 0;
    QPointer<PanelWindow> panel_;
    // A panel closed for this long is deleted (see panel()).
    QTimer* panelRetire_ = nullptr;
    DNDSettingsProcess* dndSettings_ = nullptr;
    const HistoryStore* history_ = nullptr;
    const Clock* clock_ = nullptr;
    StatisticsProcess* statistics_ = nullptr;
    // The history file's trouble is told in the window once.
    bool historyNoticeShown_ = false;
    PairingProcess* pairingWindow_ = nullptr;
    // What tells that a tray came, while none is there.
    QList<QObject*> trayWatch_;
    QString title_;
    QString tooltip_;
    bool tooltipFollowsIcon_ = false;
    std::optional<TrayIconFace> face_;
    int iconPushes_ = 0;
    std::function<void()> quit_;
};
