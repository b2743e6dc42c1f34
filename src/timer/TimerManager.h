#pragma once

#include <memory>
#include <optional>

#include <QDateTime>
#include <QObject>

#include "timer/BusyReason.h"
#include "timer/DNDPeriod.h"
#include "timer/HistoryTrack.h"
#include "timer/TimerSnapshot.h"

class Clock;
class Preferences;
class ReminderDelivery;
class SyncReporter;
class TimerSources;

// The work/rest countdown. One instance lives for the whole run; every window
// reads and edits timer state through it and keeps none of its own.
//
// It lives on the main thread with its timer sources, and so does all of its
// state, which is never locked; entry points called from another thread are
// logged and ignored. Settings persist through their setters; phase changes
// and start/stop are reported to the sync side.
class TimerManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(qint64 remainingSeconds READ remainingSeconds WRITE setRemainingSeconds NOTIFY
                   remainingSecondsChanged)
    Q_PROPERTY(bool isRestPhase READ isRestPhase WRITE setIsRestPhase NOTIFY isRestPhaseChanged)
    Q_PROPERTY(qint64 intervalMinutes READ intervalMinutes WRITE setIntervalMinutes NOTIFY
                   intervalMinutesChanged)
    Q_PROPERTY(qint64 restMinutes READ restMinutes WRITE setRestMinutes NOTIFY restMinutesChanged)
    Q_PROPERTY(bool showFloatingWindow READ showFloatingWindow WRITE setShowFloatingWindow NOTIFY
                   showFloatingWindowChanged)
    Q_PROPERTY(qint64 currentPhaseTotalSeconds READ currentPhaseTotalSeconds NOTIFY
                   currentPhaseTotalSecondsChanged)
    Q_PROPERTY(
        QList<DNDPeriod> dndPeriods READ dndPeriods WRITE setDndPeriods NOTIFY dndPeriodsChanged)
    Q_PROPERTY(bool isDNDActive READ isDNDActive NOTIFY isDNDActiveChanged)
    Q_PROPERTY(bool countAwayAsBreak READ countAwayAsBreak WRITE setCountAwayAsBreak NOTIFY
                   countAwayAsBreakChanged)
    Q_PROPERTY(bool awayDetectable READ awayDetectable NOTIFY awayDetectableChanged)
    Q_PROPERTY(bool postponeWhenBusy READ postponeWhenBusy WRITE setPostponeWhenBusy NOTIFY
                   postponeWhenBusyChanged)
    // Why a reminder waits, for views; empty while none does.
    Q_PROPERTY(QString reminderHeldText READ reminderHeldText NOTIFY reminderHeldChanged)
    // formatTime of remainingSeconds, for views.
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY remainingSecondsChanged)

public:
    // Builds the manager and starts it: loads the settings, starts the
    // countdown and the repeating checks. The collaborators must outlive it.
    TimerManager(Clock& clock, Preferences& preferences, ReminderDelivery& reminders,
                 SyncReporter& sync, std::unique_ptr<TimerSources> sources,
                 HistoryLog* history = nullptr, QObject* parent = nullptr);
    ~TimerManager() override;

    bool isRunning() const { return isRunning_; }
    qint64 remainingSeconds() const { return remainingSeconds_; }
    bool isRestPhase() const { return isRestPhase_; }
    qint64 intervalMinutes() const { return intervalMinutes_; }
    qint64 restMinutes() const { return restMinutes_; }
    bool showFloatingWindow() const { return showFloatingWindow_; }
    qint64 currentPhaseTotalSeconds() const;
    QString remainingText() const;

    const QList<DNDPeriod>& dndPeriods() const { return dndPeriods_; }
    bool isDNDActive() const { return isDNDActive_; }
    bool pausedByDND() const { return pausedByDND_; }
    std::optional<QDateTime> sedentaryStartedAt() const { return sedentaryStartedAt_; }
    QDateTime currentPhaseStartedAt() const { return currentPhaseStartedAt_; }

    // Direct writes: no restart, no report.
    void setRemainingSeconds(qint64 seconds);
    void setIsRestPhase(bool rest);
    // The menu's reset: a full work phase from now, with neither a restart of
    // the tick nor a report. A rest phase it ends is a sitting period begun
    // now, which reaches the companion when the phase ends.
    void resetWorkPhase();
    // Settings: each assignment persists the value and adjusts the running
    // phase, even when the value is unchanged.
    void setIntervalMinutes(qint64 minutes);
    void setRestMinutes(qint64 minutes);
    void setShowFloatingWindow(bool show);
    // Time away from the computer (no input, the session locked, the
    // machine asleep) for at least the rest length counts as the break: the
    // sitting period ends where the time away began, with no reminder, and
    // a full work interval starts when the person is back. Stored; on unless
    // the user turned it off.
    bool countAwayAsBreak() const { return countAwayAsBreak_; }
    void setCountAwayAsBreak(bool on);
    // Whether anything here tells when the person is away; set once by
    // whoever wires the presence sources.
    bool awayDetectable() const { return awayDetectable_; }
    void setAwayDetectable(bool detectable);
    // The person left at `since` (the last input, or the moment of a lock or
    // a suspend); several sources may say so, the earliest moment counts.
    void userAway(const QDateTime& since);
    // The person is back (input, an unlock, a resume).
    void userBack();
    // A rest phase held at its end until the person is back.
    bool heldUntilBack() const { return heldUntilBack_; }

    // A work phase ending while the person is busy (full screen, the
    // desktop's do-not-disturb, a call) holds its reminder, and the sitting
    // period goes on, until they are free: then the reminder comes at once
    // and the rest phase starts. Stored; on unless the user turned it off.
    bool postponeWhenBusy() const { return postponeWhenBusy_; }
    void setPostponeWhenBusy(bool on);
    // Whoever watches the desktop says whether, and why, the person is busy.
    void setBusy(BusyReason reason);
    BusyReason busy() const { return busy_; }
    // "5 分钟后再提醒" on the reminder: back to work for five minutes more,
    // the reminder taken away. The period already sent ended at the
    // reminder; the next one starts there, so the sitting goes on unbroken.
    // Nothing unless the rest phase is one a reminder began.
    void postponeReminder();
    static constexpr qint64 kPostponeSeconds = 5 * 60;
    // Whether a reminder is held now, and why.
    bool reminderHeld() const { return reminderHeld_; }
    QString reminderHeldText() const;

    // Replaces the do-not-disturb list as given (unsorted) and stores it.
    void setDndPeriods(const QList<DNDPeriod>& periods);

    // Editing the do-not-disturb list: each change is stored and takes effect
    // on the countdown at once.
    Q_INVOKABLE void addDNDPeriod(const DNDPeriod& period);
    // Positions refer to the list before removal; unknown ones are ignored.
    Q_INVOKABLE void removeDNDPeriod(const QList<int>& positions);
    Q_INVOKABLE void toggleDNDPeriod(const QUuid& id);
    // Pauses the countdown when a period begins and resumes a countdown it
    // paused when none applies any more. Runs every 30 s and after each edit.
    void evaluateDND();

    Q_INVOKABLE void startTimer();
    Q_INVOKABLE void stopTimer();
    Q_INVOKABLE void toggle();
    // Ends the sitting period: the popup, the notification and the sitting
    // period for the companion, then the rest phase. Callable from any
    // thread; takes effect on the main thread a moment later.
    Q_INVOKABLE void sendReminderNow();

    // One countdown beat; the tick source calls it once a second.
    void tick();

    TimerSnapshot currentSnapshot() const;
    void reportState(bool force = false);
    // The last report at quit, marked as gone offline; blocks for at most 3 s.
    void reportOfflineAndWait();

signals:
    void isRunningChanged();
    void remainingSecondsChanged();
    void isRestPhaseChanged();
    void intervalMinutesChanged();
    void restMinutesChanged();
    void showFloatingWindowChanged();
    void currentPhaseTotalSecondsChanged();
    void dndPeriodsChanged();
    void isDNDActiveChanged();
    void countAwayAsBreakChanged();
    void awayDetectableChanged();
    void postponeWhenBusyChanged();
    void reminderHeldChanged();

private:
    void handlePhaseCompleted();
    void endSittingPeriod(bool manual);
    void loadPreferences();
    void setIsRunning(bool running);
    void setIsDNDActive(bool active);
    void observePairing();
    void saveDNDPeriods();
    void loadDNDPeriods();
    void followClockJump();
    void beginWorkPhase();
    bool isAway() const;
    bool awayLongEnough() const;
    void takeNaturalBreak();
    bool holdsReminder() const;
    void setReminderHeld(bool held);
    History::Kind historyKind() const;
    // After a change of what the countdown does: the history's span follows.
    void followHistory(History::Ending how, bool restart = false,
                       std::optional<QDateTime> at = std::nullopt);

    Clock& clock_;
    Preferences& preferences_;
    ReminderDelivery& reminders_;
    SyncReporter& sync_;
    std::unique_ptr<TimerSources> sources_;

    bool isRunning_ = false;
    qint64 remainingSeconds_ = 0;
    bool isRestPhase_ = false;
    qint64 intervalMinutes_ = 45;
    qint64 restMinutes_ = 5;
    bool showFloatingWindow_ = true;
    QList<DNDPeriod> dndPeriods_;
    bool isDNDActive_ = false;
    bool pausedByDND_ = false;
    std::optional<bool> lastPairedSeen_;
    std::optional<QDateTime> sedentaryStartedAt_;
    bool countAwayAsBreak_ = true;
    bool awayDetectable_ = false;
    std::optional<QDateTime> awaySince_;
    bool heldUntilBack_ = false;
    bool postponeWhenBusy_ = true;
    BusyReason busy_ = BusyReason::None;
    bool reminderHeld_ = false;
    // When the reminder that began this rest phase came.
    std::optional<QDateTime> remindedAt_;
    QDateTime currentPhaseStartedAt_;
    // The last reading of both clocks, to notice the wall clock jumping
    // (a suspend, or the clock being set) between two readings.
    QDateTime lastWallReading_;
    qint64 lastMonotonicReadingMs_ = 0;
    HistoryTrack history_;
    // Off while the constructor loads the settings: the first span begins
    // once the countdown has started.
    bool historyFollows_ = false;
};
