#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>

#include <algorithm>

#include "FakeClock.h"
#include "history/HistoryStore.h"

// A year of history as use would leave it, for the statistics window's test
// and benchmark.
namespace HistorySeed {
// Working days up to `now`: from 09:00, sittings of `shortest` to
// shortest + 29 minutes, each ended by the reminder or (every fifth) by a
// natural break, a 5-minute rest after each, an hour's pause at noon, until
// 18:00 (22:00 with `long days`). Written in one transaction; returns how
// many spans, or -1.
inline int year(const QString& path, const QDateTime& now, const QTimeZone& zone, int shortest,
                bool longDays = false) {
    FakeClock clock(now, zone);
    {
        HistoryStore store(path, clock);
        if (!store.open()) {
            return -1;
        }
    }
    const QString name = QStringLiteral("seed");
    int written = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (db.open() && db.transaction()) {
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral(
                "INSERT INTO periods (kind, start_utc_ms, start_offset_s, end_utc_ms,"
                " end_offset_s, length_ms, ending) VALUES (?, ?, ?, ?, ?, ?, ?)"));
            const auto span = [&](const char* kind, const QDateTime& from, const QDateTime& to,
                                  const char* ending) {
                insert.addBindValue(QString::fromLatin1(kind));
                insert.addBindValue(from.toMSecsSinceEpoch());
                insert.addBindValue(zone.offsetFromUtc(from));
                insert.addBindValue(to.toMSecsSinceEpoch());
                insert.addBindValue(zone.offsetFromUtc(to));
                insert.addBindValue(from.msecsTo(to));
                insert.addBindValue(QString::fromLatin1(ending));
                insert.exec();
                ++written;
            };
            const QDate today = now.toTimeZone(zone).date();
            for (QDate day = today.addDays(-365); day <= today; day = day.addDays(1)) {
                QDateTime at(day, QTime(9, 0), zone);
                const QDateTime end =
                    std::min(QDateTime(day, QTime(longDays ? 22 : 18, 0), zone), now);
                for (int i = 0; at < end; ++i) {
                    if (at.time().hour() == 12) {
                        span("pause", at, at.addSecs(3600), "resumed");
                        at = at.addSecs(3600);
                        continue;
                    }
                    const QDateTime sat =
                        std::min(at.addSecs(60 * (shortest + (day.day() * 7 + i * 13) % 30)), end);
                    span("sitting", at, sat, i % 5 == 4 ? "natural-break" : "reminder");
                    if (sat < end) {
                        span("rest", sat, std::min(sat.addSecs(300), end), "ran-out");
                    }
                    at = sat.addSecs(300);
                }
            }
            db.commit();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return written;
}
}  // namespace HistorySeed
