#include "timer/HistoryTrack.h"

#include <algorithm>

#include "platform/Clock.h"

HistoryTrack::HistoryTrack(Clock& clock, HistoryLog* log) : clock_(clock), log_(log) {}

void HistoryTrack::follow(History::Kind kind, History::Ending how, bool restart,
                          std::optional<QDateTime> at) {
    if (log_ == nullptr || (span_ && span_->kind == kind && !restart)) {
        return;
    }
    const QDateTime now = clock_.now();
    const qint64 monotonic = clock_.monotonicMs();
    QDateTime from = at ? std::min(*at, now) : now;
    if (span_) {
        from = std::max(from, span_->start);
        finish(how, from);
    }
    begin(kind, from, monotonic - from.msecsTo(now));
}

void HistoryTrack::end(History::Ending how) {
    if (log_ != nullptr && span_) {
        finish(how, clock_.now());
    }
}

void HistoryTrack::finish(History::Ending how, const QDateTime& at) {
    const qint64 sinceStart = std::max<qint64>(clock_.monotonicMs() - span_->monotonicStartMs, 0);
    // A span that ended a while ago (where an absence began) is measured on
    // the wall clock up to that moment: the time since then may hold a sleep,
    // which the monotonic clock never saw, so it cannot be subtracted from
    // it. Both clocks read the span's start alike (`shift` follows jumps),
    // and the monotonic one still caps it against a clock set forward.
    const qint64 length = at < clock_.now()
                              ? std::clamp<qint64>(span_->start.msecsTo(at), 0, sinceStart)
                              : sinceStart;
    log_->ended(span_->kind, span_->start, std::max(at, span_->start), length, how);
    span_.reset();
}

void HistoryTrack::shift(qint64 ms) {
    if (span_) {
        span_->start = span_->start.addMSecs(ms);
    }
}

void HistoryTrack::alive() {
    // A pause or a do-not-disturb span has nothing new to keep as it goes
    // on (it is no sitting and no rest): the row written as it began stands,
    // and a night in a do-not-disturb period writes nothing.
    if (span_ && (span_->kind == History::Kind::Pause ||
                  span_->kind == History::Kind::DoNotDisturb)) {
        return;
    }
    tellInProgress();
}

void HistoryTrack::tellInProgress() {
    if (log_ != nullptr && span_) {
        log_->inProgress(span_->kind, span_->start, clock_.now(),
                         std::max<qint64>(clock_.monotonicMs() - span_->monotonicStartMs, 0));
    }
}

void HistoryTrack::reminder(History::ReminderEvent what, BusyReason why, bool manual) {
    if (log_ != nullptr) {
        log_->reminder(clock_.now(), what, why, manual);
    }
}

void HistoryTrack::begin(History::Kind kind, const QDateTime& start, qint64 monotonicStartMs) {
    span_ = Span{kind, start, monotonicStartMs};
    tellInProgress();
}
