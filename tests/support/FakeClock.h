#pragma once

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

    void setNow(const QDateTime& at) { now_ = at.toUTC(); }
    void advance(qint64 seconds) { now_ = now_.addSecs(seconds); }
    void setTimeZone(const QTimeZone& zone) { zone_ = zone; }

private:
    QDateTime now_;
    QTimeZone zone_;
};
