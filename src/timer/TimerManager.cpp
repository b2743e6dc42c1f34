#include "timer/TimerManager.h"

#include <algorithm>
#include <set>

#include "platform/Clock.h"
#include "platform/Console.h"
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
                           QObject* parent)
    : QObject(parent),
      clock_(clock),
      preferences_(preferences),
      reminders_(reminders),
      sync_(sync),
      sources_(std::move(sources)),
      currentPhaseStartedAt_(clock.now()) {
    for (auto changed : {&TimerManager::isRestPhaseChanged, &TimerManager::intervalMinutesChanged,
                         &TimerManager::restMinutesChanged}) {
        connect(this, changed, this, &TimerManager::currentPhaseTotalSecondsChanged);
    }
    connect(sources_.get(), &TimerSources::tick, this, &TimerManager::onTickSource);
    connect(sources_.get(), &TimerSources::dndCheckDue, this, &TimerManager::evaluateDND);
    connect(sources_.get(), &TimerSources::heartbeatDue, this, [this] { pushMacState(true); });

    loadPreferences();
    setRemainingSeconds(minutesToSeconds(intervalMinutes_));
    setIsRestPhase(false);
    loadDNDPeriods();
    currentPhaseStartedAt_ = clock_.now();
    followClockJump();
    startTimer();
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
            pushMacState(true);
        }
    });
}

TimerManager::~TimerManager() {
    stopTimer();
    // The sources' destructor stops the other two and joins their thread.
    sources_.reset();
}

qint64 TimerManager::currentPhaseTotalSeconds() const {
    return minutesToSeconds(std::max(isRestPhase_ ? restMinutes_ : intervalMinutes_, qint64{1}));
}

QString TimerManager::remainingText() const {
    return formatTime(remainingSeconds_);
}

void TimerManager::setRemainingSeconds(qint64 seconds) {
    if (remainingSeconds_ == seconds) {
        return;
    }
    remainingSeconds_ = seconds;
    emit remainingSecondsChanged();
}

void TimerManager::setIsRestPhase(bool rest) {
    if (isRestPhase_ == rest) {
        return;
    }
    isRestPhase_ = rest;
    emit isRestPhaseChanged();
}

void TimerManager::setIsRunning(bool running) {
    if (isRunning_ == running) {
        return;
    }
    isRunning_ = running;
    emit isRunningChanged();
}

void TimerManager::setIntervalMinutes(qint64 minutes) {
    const bool changed = intervalMinutes_ != minutes;
    intervalMinutes_ = minutes;
    if (changed) {
        emit intervalMinutesChanged();
    }
    preferences_.setInteger(PrefKeys::reminderInterval, minutes);
    if (!isRestPhase_) {
        setRemainingSeconds(minutesToSeconds(std::max(minutes, qint64{1})));
    }
}

void TimerManager::setRestMinutes(qint64 minutes) {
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
}

void TimerManager::startTimer() {
    followClockJump();
    stopTimer();
    const qint64 total = currentPhaseTotalSeconds();
    if (remainingSeconds_ < 1 || remainingSeconds_ > total) {
        setRemainingSeconds(total);
    }
    if (!isRestPhase_) {
        // The sitting period began when this work phase would have begun had
        // it never been paused.
        const qint64 elapsed = std::max(total - remainingSeconds_, qint64{0});
        sedentaryStartedAt_ = clock_.now().addSecs(-elapsed);
    }
    sources_->startTick(++tickGeneration_);
    setIsRunning(true);
    pushMacState(true);
}

void TimerManager::stopTimer() {
    if (isRunning_) {
        sources_->stopTick();
    }
    ++tickGeneration_;
    setIsRunning(false);
}

void TimerManager::toggle() {
    if (!isRunning_) {
        startTimer();
        pausedByDND_ = false;
    } else {
        stopTimer();
        pausedByDND_ = false;
        pushMacState(true);
    }
}

void TimerManager::onTickSource(quint64 generation) {
    if (generation != tickGeneration_ || !isRunning_) {
        return;
    }
    tick();
}

void TimerManager::followClockJump() {
    const QDateTime wall = clock_.now();
    const qint64 monotonic = clock_.monotonicMs();
    if (lastWallReading_.isValid()) {
        const qint64 jump =
            lastWallReading_.msecsTo(wall) - (monotonic - lastMonotonicReadingMs_);
        if (jump > kClockJumpToleranceMs || jump < -kClockJumpToleranceMs) {
            // Time asleep is not sitting, and the phase began as long ago as
            // the countdown says: both starts move with the jump.
            if (sedentaryStartedAt_) {
                sedentaryStartedAt_ = sedentaryStartedAt_->addMSecs(jump);
            }
            currentPhaseStartedAt_ = currentPhaseStartedAt_.addMSecs(jump);
        }
    }
    lastWallReading_ = wall;
    lastMonotonicReadingMs_ = monotonic;
}

void TimerManager::tick() {
    followClockJump();
    if (remainingSeconds_ >= 1) {
        setRemainingSeconds(remainingSeconds_ - 1);
    } else {
        handlePhaseCompleted();
    }
}

void TimerManager::handlePhaseCompleted() {
    if (isRestPhase_) {
        setIsRestPhase(false);
        sedentaryStartedAt_ = clock_.now();
        currentPhaseStartedAt_ = clock_.now();
        setRemainingSeconds(minutesToSeconds(std::max(intervalMinutes_, qint64{1})));
        pushMacState(true);
    } else {
        endSittingPeriod(false);
    }
}

void TimerManager::sendReminderNow() {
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
    setIsRestPhase(true);
    setRemainingSeconds(minutesToSeconds(std::max(restMinutes_, qint64{1})));
    currentPhaseStartedAt_ = now;
    pushMacState(true);
}

MacTimerState TimerManager::makeCurrentState() const {
    MacTimerState state;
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

void TimerManager::pushMacState(bool force) {
    followClockJump();
    sync_.reportMacState(makeCurrentState(), force);
}

void TimerManager::pushMacOfflineSync() {
    MacTimerState state = makeCurrentState();
    state.isRunning = false;
    state.isPaused = true;
    state.wentOffline = true;
    sync_.reportMacStateSync(state, kOfflineReportTimeoutSeconds);
}

namespace {
QList<DNDPeriod> sortedByStart(QList<DNDPeriod> periods) {
    // Stable, so periods with the same start keep the order they were added in.
    std::stable_sort(periods.begin(), periods.end(), [](const DNDPeriod& a, const DNDPeriod& b) {
        return __int128(a.startHour) * 60 + a.startMinute <
               __int128(b.startHour) * 60 + b.startMinute;
    });
    return periods;
}
}  // namespace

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
        consoleLine(QStringLiteral("免打扰时段列表（%1）无法读取，已忽略；修改时段前原内容保留")
                        .arg(QString::fromLatin1(PrefKeys::dndPeriods)));
        return;
    }
    setDndPeriods(sortedByStart(*periods));
}

void TimerManager::addDNDPeriod(const DNDPeriod& period) {
    QList<DNDPeriod> periods = dndPeriods_;
    periods.append(period);
    setDndPeriods(sortedByStart(periods));
    evaluateDND();
}

void TimerManager::removeDNDPeriod(const QList<int>& positions) {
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
            pushMacState(true);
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
            pushMacState(true);
        }
    }
}
