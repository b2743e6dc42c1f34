#include "timer/TimerManager.h"

#include <algorithm>
#include <set>

#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/MainThread.h"
#include "platform/Preferences.h"
#include "reminder/ReminderTexts.h"
#include "timer/FormatTime.h"
#include "timer/TimerCollaborators.h"
#include "timer/TimerSources.h"

namespace {
constexpr qint64 kDefaultIntervalMinutes = 45;
constexpr qint64 kDefaultRestMinutes = 5;
constexpr qint64 kMinRestMinutes = 1;
constexpr qint64 kMaxRestMinutes = 30;
constexpr double kOfflineReportTimeoutSeconds = 3.0;
// More than this between the wall clock's and the monotonic clock's progress
// is a jump, not drift.
constexpr qint64 kClockJumpToleranceMs = 2000;
}  // namespace

TimerManager::TimerManager(Clock& clock, Preferences& preferences, ReminderDelivery& reminders,
                           SyncReporter& sync, std::unique_ptr<TimerSources> sources,
                           HistoryLog* history, QObject* parent)
    : QObject(parent),
      clock_(clock),
      preferences_(preferences),
      reminders_(reminders),
      sync_(sync),
      sources_(std::move(sources)),
      currentPhaseStartedAt_(clock.now()),
      history_(clock, history) {
    for (auto changed : {&TimerManager::isRestPhaseChanged, &TimerManager::intervalMinutesChanged,
                         &TimerManager::restMinutesChanged}) {
        connect(this, changed, this, &TimerManager::currentPhaseTotalSecondsChanged);
    }
    connect(sources_.get(), &TimerSources::tick, this, [this] {
        if (isRunning_) {
            tick();
        }
    });
    connect(sources_.get(), &TimerSources::dndCheckDue, this, [this] {
        evaluateDND();
        // Where the history's span has come, for the next start to find if
        // this program is killed: at most this check's period out of date.
        history_.alive();
    });
    connect(sources_.get(), &TimerSources::heartbeatDue, this, [this] { reportState(true); });

    loadPreferences();
    setRemainingSeconds(minutesToSeconds(intervalMinutes_));
    setIsRestPhase(false);
    loadDNDPeriods();
    currentPhaseStartedAt_ = clock_.now();
    followClockJump();
    startTimer();
    historyFollows_ = true;
    followHistory(History::Ending::Resumed);
    sources_->startDndCheck();
    sources_->startHeartbeat();
    observePairing();
}

void TimerManager::observePairing() {
    // Only a change to "paired" is news for the companion; unpairing leaves
    // nobody to tell.
    sync_.observePairing(this, [this](bool paired) {
        if (lastPairedSeen_ == paired) {
            return;
        }
        lastPairedSeen_ = paired;
        if (paired) {
            reportState(true);
        }
    });
}

TimerManager::~TimerManager() {
    history_.end(History::Ending::Quit);
    stopTimer();
    sources_.reset();
}

qint64 TimerManager::currentPhaseTotalSeconds() const {
    return minutesToSeconds(std::max(isRestPhase_ ? restMinutes_ : intervalMinutes_, qint64{1}));
}

QString TimerManager::remainingText() const {
    return formatTime(remainingSeconds_);
}

void TimerManager::setRemainingSeconds(qint64 seconds) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    if (remainingSeconds_ == seconds) {
        return;
    }
    remainingSeconds_ = seconds;
    emit remainingSecondsChanged();
    if (seconds > 0) {
        setReminderHeld(false);  // a new countdown: a reset, a new length
    }
}

void TimerManager::setIsRestPhase(bool rest) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    if (isRestPhase_ == rest) {
        return;
    }
    isRestPhase_ = rest;
    emit isRestPhaseChanged();
    setReminderHeld(false);
    remindedAt_.reset();
}

void TimerManager::resetWorkPhase() {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    const bool endsRest = isRestPhase_;
    setIsRestPhase(false);
    setRemainingSeconds(minutesToSeconds(intervalMinutes_));
    if (endsRest && !sedentaryStartedAt_) {
        sedentaryStartedAt_ = clock_.now();
    }
    followHistory(History::Ending::Reset, true);
}

void TimerManager::setIsRunning(bool running) {
    if (isRunning_ == running) {
        return;
    }
    isRunning_ = running;
    emit isRunningChanged();
}

void TimerManager::setIntervalMinutes(qint64 minutes) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    const bool changed = intervalMinutes_ != minutes;
    intervalMinutes_ = minutes;
    if (changed) {
        emit intervalMinutesChanged();
    }
    preferences_.setInteger(PrefKeys::reminderInterval, minutes);
    if (!isRestPhase_) {
        setRemainingSeconds(minutesToSeconds(std::max(minutes, qint64{1})));
        if (changed) {
            followHistory(History::Ending::IntervalChange, true);
        }
    }
}

void TimerManager::setRestMinutes(qint64 minutes) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    // Out-of-range assignments land on the nearest bound, as if the caller had
    // asked for it.
    const qint64 clamped = std::clamp(minutes, kMinRestMinutes, kMaxRestMinutes);
    const bool changed = restMinutes_ != clamped;
    restMinutes_ = clamped;
    if (changed) {
        emit restMinutesChanged();
    }
    preferences_.setInteger(PrefKeys::restIntervalMinutes, clamped);
    if (isRestPhase_) {
        setRemainingSeconds(clamped * 60);
    }
}

void TimerManager::setShowFloatingWindow(bool show) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    const bool changed = showFloatingWindow_ != show;
    showFloatingWindow_ = show;
    if (changed) {
        emit showFloatingWindowChanged();
    }
    preferences_.setBoolean(PrefKeys::showFloatingWindow, show);
}

void TimerManager::setIsDNDActive(bool active) {
    if (isDNDActive_ == active) {
        return;
    }
    isDNDActive_ = active;
    emit isDNDActiveChanged();
}

void TimerManager::setDndPeriods(const QList<DNDPeriod>& periods) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    const bool changed = dndPeriods_ != periods;
    dndPeriods_ = periods;
    if (changed) {
        emit dndPeriodsChanged();
    }
    saveDNDPeriods();
}

void TimerManager::loadPreferences() {
    // Absent and unreadable integers count as 0, which selects the default.
    setIntervalMinutes(preferences_.integer(PrefKeys::reminderInterval).value_or(0));
    if (intervalMinutes_ == 0) {
        setIntervalMinutes(kDefaultIntervalMinutes);
    }
    const qint64 rest = preferences_.integer(PrefKeys::restIntervalMinutes).value_or(0);
    setRestMinutes(rest >= kMinRestMinutes && rest <= kMaxRestMinutes ? rest : kDefaultRestMinutes);
    // Only absence selects the default; a stored false is honoured.
    setShowFloatingWindow(preferences_.boolean(PrefKeys::showFloatingWindow).value_or(true));
    countAwayAsBreak_ = preferences_.boolean(PrefKeys::countAwayAsBreak).value_or(true);
    postponeWhenBusy_ = preferences_.boolean(PrefKeys::postponeWhenBusy).value_or(true);
}

void TimerManager::startTimer() {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    followClockJump();
    stopTimer();
    const qint64 total = currentPhaseTotalSeconds();
    // A reminder held when the countdown was paused is still owed: it comes
    // at the first beat the person is free.
    if ((remainingSeconds_ < 1 && !reminderHeld_) || remainingSeconds_ > total) {
        setRemainingSeconds(total);
    }
    if (awaySince_ && *awaySince_ < clock_.now()) {
        // Time away while the countdown stood still was no part of a phase.
        awaySince_ = clock_.now();
    }
    if (!isRestPhase_) {
        // The sitting period began when this work phase would have begun had
        // it never been paused.
        const qint64 elapsed = std::max(total - remainingSeconds_, qint64{0});
        sedentaryStartedAt_ = clock_.now().addSecs(-elapsed);
    }
    sources_->startTick();
    setIsRunning(true);
    reportState(true);
}

void TimerManager::stopTimer() {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    heldUntilBack_ = false;
    sources_->stopTick();
    setIsRunning(false);
}

void TimerManager::toggle() {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    if (!isRunning_) {
        startTimer();
        pausedByDND_ = false;
        followHistory(History::Ending::Resumed);
    } else {
        stopTimer();
        pausedByDND_ = false;
        followHistory(History::Ending::Pause);
        reportState(true);
    }
}

void TimerManager::followClockJump() {
    const QDateTime wall = clock_.now();
    const qint64 monotonic = clock_.monotonicMs();
    if (lastWallReading_.isValid()) {
        const qint64 jump =
            lastWallReading_.msecsTo(wall) - (monotonic - lastMonotonicReadingMs_);
        // While the person is known to be away the time away decides what
        // the period was; a sleep is part of it.
        if ((jump > kClockJumpToleranceMs || jump < -kClockJumpToleranceMs) && !isAway()) {
            // Time asleep is not sitting, and the phase began as long ago as
            // the countdown says: both starts move with the jump.
            if (sedentaryStartedAt_) {
                sedentaryStartedAt_ = sedentaryStartedAt_->addMSecs(jump);
            }
            currentPhaseStartedAt_ = currentPhaseStartedAt_.addMSecs(jump);
            history_.shift(jump);
        }
    }
    lastWallReading_ = wall;
    lastMonotonicReadingMs_ = monotonic;
}

void TimerManager::tick() {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    followClockJump();
    if (heldUntilBack_) {
        return;
    }
    if (!isRestPhase_ && awayLongEnough()) {
        takeNaturalBreak();
        return;
    }
    if (remainingSeconds_ >= 1) {
        setRemainingSeconds(remainingSeconds_ - 1);
    } else if (!isRestPhase_ && holdsReminder()) {
        if (!reminderHeld_) {
            history_.reminder(History::ReminderEvent::Held, busy_);
        }
        setReminderHeld(true);
    } else if (isAway()) {
        // A rest ending at an empty desk: the next sitting period starts
        // when somebody sits down. A work phase ending at one waits for the
        // verdict: a break if the absence reaches the rest length, the
        // reminder as the person comes back if not.
        heldUntilBack_ = isRestPhase_;
    } else {
        handlePhaseCompleted();
    }
}

bool TimerManager::isAway() const {
    // A reminder left on screen stays there and the countdown goes on as
    // ever: the person is told to get up when they are back either way.
    return countAwayAsBreak_ && awaySince_.has_value() && !reminders_.reminderShowing();
}

bool TimerManager::awayLongEnough() const {
    return isAway() &&
           awaySince_->secsTo(clock_.now()) >= minutesToSeconds(std::max(restMinutes_, qint64{1}));
}

void TimerManager::takeNaturalBreak() {
    const QDateTime since = *awaySince_;
    if (sedentaryStartedAt_ && *sedentaryStartedAt_ < since) {
        sync_.reportSedentary(*sedentaryStartedAt_, since);
    }
    sedentaryStartedAt_.reset();
    setIsRestPhase(true);
    setRemainingSeconds(0);
    currentPhaseStartedAt_ = since;
    heldUntilBack_ = true;
    followHistory(History::Ending::NaturalBreak, false, since);
    reportState(true);
}

void TimerManager::userAway(const QDateTime& since) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    if (!awaySince_ || since < *awaySince_) {
        awaySince_ = since;
    }
}

void TimerManager::userBack() {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    if (!awaySince_) {
        return;
    }
    // Back from an absence no beat has judged yet (a resume comes before
    // the first beat after it).
    if (isRunning_ && !isRestPhase_ && !heldUntilBack_ && awayLongEnough()) {
        takeNaturalBreak();
    }
    awaySince_.reset();
    if (heldUntilBack_) {
        heldUntilBack_ = false;
        beginWorkPhase();
    }
}

void TimerManager::setCountAwayAsBreak(bool on) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    preferences_.setBoolean(PrefKeys::countAwayAsBreak, on);
    if (countAwayAsBreak_ == on) {
        return;
    }
    countAwayAsBreak_ = on;
    if (!on && heldUntilBack_) {
        // Off is the countdown without any of this: it goes on at once.
        heldUntilBack_ = false;
        beginWorkPhase();
    }
    emit countAwayAsBreakChanged();
}

void TimerManager::setPostponeWhenBusy(bool on) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    preferences_.setBoolean(PrefKeys::postponeWhenBusy, on);
    if (postponeWhenBusy_ == on) {
        return;
    }
    postponeWhenBusy_ = on;
    emit postponeWhenBusyChanged();
    if (!on && reminderHeld_ && isRunning_) {
        handlePhaseCompleted();  // off is the countdown as it ever was
    }
}

void TimerManager::setBusy(BusyReason reason) {
    if (!onMainThread(Q_FUNC_INFO) || busy_ == reason) {
        return;
    }
    busy_ = reason;
    if (!reminderHeld_) {
        return;
    }
    if (reason == BusyReason::None && isRunning_) {
        // Free again: the reminder now, not at the next beat.
        handlePhaseCompleted();
        return;
    }
    emit reminderHeldChanged();  // its reason
}

bool TimerManager::holdsReminder() const {
    return postponeWhenBusy_ && busy_ != BusyReason::None;
}

History::Kind TimerManager::historyKind() const {
    if (!isRunning_) {
        return pausedByDND_ ? History::Kind::DoNotDisturb : History::Kind::Pause;
    }
    return isRestPhase_ ? History::Kind::Rest : History::Kind::Sitting;
}

void TimerManager::followHistory(History::Ending how, bool restart, std::optional<QDateTime> at) {
    if (!historyFollows_) {
        return;
    }
    // A restart means a new span of the same kind; while paused there is
    // nothing to restart.
    history_.follow(historyKind(), how, restart && isRunning_, at);
}

void TimerManager::setReminderHeld(bool held) {
    if (reminderHeld_ != held) {
        reminderHeld_ = held;
        emit reminderHeldChanged();
    }
}

QString TimerManager::reminderHeldText() const {
    // Empty while paused with the reminder owed and nothing busy any more.
    return reminderHeld_ ? BusyReasonTexts::reminderHeld(busy_) : QString();
}

void TimerManager::setAwayDetectable(bool detectable) {
    if (awayDetectable_ != detectable) {
        awayDetectable_ = detectable;
        emit awayDetectableChanged();
    }
}

void TimerManager::beginWorkPhase() {
    const QDateTime now = clock_.now();
    setIsRestPhase(false);
    followHistory(History::Ending::RanOut);
    sedentaryStartedAt_ = now;
    currentPhaseStartedAt_ = now;
    setRemainingSeconds(minutesToSeconds(std::max(intervalMinutes_, qint64{1})));
    reportState(true);
}

void TimerManager::handlePhaseCompleted() {
    if (isRestPhase_) {
        beginWorkPhase();
    } else {
        endSittingPeriod(false);
    }
}

void TimerManager::sendReminderNow() {
    // Queued to this object's (the main) thread, from whichever thread asks.
    QMetaObject::invokeMethod(
        this, [this] { endSittingPeriod(true); }, Qt::QueuedConnection);
}

void TimerManager::endSittingPeriod(bool manual) {
    followClockJump();
    const QString message = ReminderTexts::pick(reminders_.messages());
    reminders_.showReminderPopup(message);
    reminders_.sendReminder();
    const QDateTime now = clock_.now();
    if (sedentaryStartedAt_) {
        if (manual) {
            sync_.reportManual(*sedentaryStartedAt_, now);
        } else {
            sync_.reportSedentary(*sedentaryStartedAt_, now);
        }
    }
    sedentaryStartedAt_.reset();
    history_.reminder(History::ReminderEvent::Delivered, BusyReason::None, manual);
    setIsRestPhase(true);
    // "现在提醒" in a rest phase starts the rest again.
    followHistory(History::Ending::Reminder, true);
    setRemainingSeconds(minutesToSeconds(std::max(restMinutes_, qint64{1})));
    currentPhaseStartedAt_ = now;
    remindedAt_ = now;
    reportState(true);
}

void TimerManager::postponeReminder() {
    if (!onMainThread(Q_FUNC_INFO) || !isRestPhase_ || !remindedAt_) {
        return;
    }
    reminders_.withdrawReminder();
    sedentaryStartedAt_ = *remindedAt_;
    remindedAt_.reset();
    history_.reminder(History::ReminderEvent::Postponed);
    setIsRestPhase(false);
    followHistory(History::Ending::Postponed);
    setRemainingSeconds(kPostponeSeconds);
    currentPhaseStartedAt_ = clock_.now();
    reportState(true);
}

TimerSnapshot TimerManager::currentSnapshot() const {
    TimerSnapshot state;
    state.isRunning = isRunning_;
    state.isRestPhase = isRestPhase_;
    state.isPaused = !isRunning_ && !pausedByDND_;
    state.pausedByDND = pausedByDND_;
    state.phaseStartedAt = currentPhaseStartedAt_.toMSecsSinceEpoch();
    state.phaseTotalSec = currentPhaseTotalSeconds();
    state.remainingSec = std::max(remainingSeconds_, qint64{0});
    state.intervalMinutes = intervalMinutes_;
    state.restMinutes = restMinutes_;
    state.deviceLabel = sync_.hostName();
    state.wentOffline = false;
    return state;
}

void TimerManager::reportState(bool force) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    followClockJump();
    sync_.reportState(currentSnapshot(), force);
}

void TimerManager::reportOfflineAndWait() {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    TimerSnapshot state = currentSnapshot();
    state.isRunning = false;
    state.isPaused = true;
    state.wentOffline = true;
    sync_.reportStateAndWait(state, kOfflineReportTimeoutSeconds);
}

void TimerManager::saveDNDPeriods() {
    preferences_.setData(PrefKeys::dndPeriods, DNDPeriod::encodeList(dndPeriods_));
}

void TimerManager::loadDNDPeriods() {
    const auto stored = preferences_.data(PrefKeys::dndPeriods);
    if (!stored) {
        return;
    }
    const auto periods = DNDPeriod::decodeList(*stored);
    if (!periods) {
        // Left as stored: a later version may read what this one cannot, and
        // nothing is lost unless the user edits the list.
        consoleLine(tr("免打扰时段列表（%1）无法读取，已忽略；修改时段前原内容保留")
                        .arg(QString::fromLatin1(PrefKeys::dndPeriods)));
        return;
    }
    setDndPeriods(DNDPeriod::sortedByStart(*periods));
}

void TimerManager::addDNDPeriod(const DNDPeriod& period) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    QList<DNDPeriod> periods = dndPeriods_;
    periods.append(period);
    setDndPeriods(DNDPeriod::sortedByStart(periods));
    evaluateDND();
}

void TimerManager::removeDNDPeriod(const QList<int>& positions) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    const std::set<int> doomed(positions.begin(), positions.end());
    QList<DNDPeriod> kept;
    for (int i = 0; i < dndPeriods_.size(); ++i) {
        if (!doomed.count(i)) {
            kept.append(dndPeriods_.at(i));
        }
    }
    setDndPeriods(kept);
    evaluateDND();
}

void TimerManager::toggleDNDPeriod(const QUuid& id) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    const auto found = std::find_if(dndPeriods_.cbegin(), dndPeriods_.cend(),
                                    [&id](const DNDPeriod& p) { return p.id == id; });
    if (found == dndPeriods_.cend()) {
        return;
    }
    QList<DNDPeriod> periods = dndPeriods_;
    DNDPeriod& period = periods[found - dndPeriods_.cbegin()];
    period.isEnabled = !period.isEnabled;
    setDndPeriods(periods);
    evaluateDND();
}

void TimerManager::evaluateDND() {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    const LocalCalendarFields now = clock_.localFields();
    const bool active = std::any_of(
        dndPeriods_.cbegin(), dndPeriods_.cend(),
        [&now](const DNDPeriod& p) { return p.contains(now.weekday, now.hour, now.minute); });
    if (active) {
        if (isDNDActive_) {
            return;
        }
        setIsDNDActive(true);
        // A countdown the user had already stopped is left alone, unreported.
        if (isRunning_) {
            stopTimer();
            pausedByDND_ = true;
            followHistory(History::Ending::DoNotDisturb);
            reportState(true);
        }
    } else {
        if (!isDNDActive_) {
            return;
        }
        setIsDNDActive(false);
        // Only a countdown this check paused is resumed; one the user started
        // or stopped during the period stays as the user left it.
        if (pausedByDND_) {
            pausedByDND_ = false;
            startTimer();
            followHistory(History::Ending::Resumed);
            reportState(true);
        }
    }
}
