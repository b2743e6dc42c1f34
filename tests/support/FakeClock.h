#pragma once

#include <algorithm>

#include "platform/Clock.h"

// A clock that only moves when the test says so.
class FakeClock final : public Clock {
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 3, 2), QTime(9, 0),
                                                   QTimeZone::utc()),
                       QTimeZone zone = QTimeZone::utc())
        : now_(start.toUTC()), zone_(zone) {}

    QDateTime now() const override { return now_; }
    QTimeZone timeZone() const override { return zone_; }
    qint64 monotonicMs() const override { return monotonicMs_; }

    // Time passes until `at` (setting it earlier only turns the wall clock back).
    void setNow(const QDateTime& at) {
        monotonicMs_ += std::max(now_.msecsTo(at), qint64{0});
        now_ = at.toUTC();
    }
    void advance(qint64 seconds) {
        now_ = now_.addSecs(seconds);
        monotonicMs_ += seconds * 1000;
    }
    // The computer sleeps: the wall clock moves on, the monotonic one does not.
    void suspendFor(qint64 seconds) { jumpWallClock(seconds); }
    // The wall clock is set, forward or back, without time passing.
    void jumpWallClock(qint64 seconds) { now_ = now_.addSecs(seconds); }
    void setTimeZone(const QTimeZone& zone) { zone_ = zone; }

private:
    QDateTime now_;
    QTimeZone zone_;
    qint64 monotonicMs_ = 1'000'000;
};
