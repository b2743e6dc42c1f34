#include "history/HistoryQueries.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>

#include "history/HistoryStore.h"
#include "history/HistoryTexts.h"

namespace {
constexpr qint64 kDayMs = 24 * 3600 * 1000;
// Offsets from UTC span UTC-12 to UTC+14: the UTC instants that can be
// local times of a day lie within these margins of it.
constexpr qint64 kEastMostMs = 14 * 3600 * 1000;
constexpr qint64 kWestMostMs = 12 * 3600 * 1000;

qint64 dayStartLocalMs(const QDate& day) {
    return QDateTime(day, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}

// The part of `span` that lies between two local times, its length in
// proportion (a span's local times may be more or less than its length
// apart: a sleep, a clock set).
HistorySpan cut(const HistorySpan& span, qint64 fromLocalMs, qint64 toLocalMs) {
    const qint64 start = span.localStartMs();
    const qint64 end = span.localEndMs();
    const qint64 cutStart = std::max(start, fromLocalMs);
    const qint64 cutEnd = std::max(cutStart, std::min(end, toLocalMs));
    if (cutStart == start && cutEnd == end) {
        return span;
    }
    HistorySpan part = span;
    part.start = span.start.addMSecs(cutStart - start);
    part.end = span.start.addMSecs(cutEnd - start);
    part.lengthMs = end > start ? span.lengthMs * (cutEnd - cutStart) / (end - start) : 0;
    return part;
}

History::Kind kindFrom(const QString& word) {
    for (const History::Kind kind : {History::Kind::Sitting, History::Kind::Rest,
                                     History::Kind::Pause, History::Kind::DoNotDisturb}) {
        if (HistoryStore::kindName(kind) == word) {
            return kind;
        }
    }
    return History::Kind::Pause;  // a newer program's kind: not sitting, not rest
}

QString csvField(const QString& field) {
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r'))) {
        return field;
    }
    QString quoted = field;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString isoLocal(const QDateTime& utc, int offset) {
    return utc.toOffsetFromUtc(offset).toString(Qt::ISODate);
}
}  // namespace

qint64 HistorySpan::localStartMs() const {
    return start.toMSecsSinceEpoch() + qint64(startOffset) * 1000;
}

double HistorySpan::startInDay(const QDate& day) const {
    return double(localStartMs() - dayStartLocalMs(day)) / kDayMs;
}

double HistorySpan::endInDay(const QDate& day) const {
    return double(localEndMs() - dayStartLocalMs(day)) / kDayMs;
}

qint64 HistorySpan::localEndMs() const {
    // A span over a switch back to winter time may end at a local time
    // before its start: it never runs backwards on the day's axis.
    return std::max(localStartMs(), end.toMSecsSinceEpoch() + qint64(endOffset) * 1000);
}

HistoryQueries::HistoryQueries(QString path)
    : connection_(QStringLiteral("history-read-") +
                  QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=50"));
    // Only the store makes the file (private, with its schema): a reader
    // that found none would leave an empty one behind.
    if (QFileInfo::exists(path)) {
        db.open();
    }
}

HistoryQueries::~HistoryQueries() {
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

bool HistoryQueries::isOpen() const {
    return QSqlDatabase::database(connection_, false).isOpen();
}

QList<HistorySpan> HistoryQueries::spansBetween(qint64 fromLocalMs, qint64 toLocalMs) const {
    QList<HistorySpan> spans;
    if (!isOpen()) {
        return spans;  // no history yet
    }
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // The span going on now, as far as the last word of it: it belongs on
    // today's line too.
    query.prepare(QStringLiteral(
        "SELECT kind, start_utc_ms, start_offset_s, end_utc_ms, end_offset_s, length_ms, ending"
        " FROM periods WHERE end_utc_ms >= ? AND start_utc_ms < ?"
        " UNION ALL SELECT kind, start_utc_ms, start_offset_s, alive_utc_ms, alive_offset_s,"
        " length_ms, '' FROM in_progress WHERE alive_utc_ms >= ? AND start_utc_ms < ?"
        " ORDER BY 2"));
    for (int i = 0; i < 2; ++i) {
        query.addBindValue(fromLocalMs - kEastMostMs);
        query.addBindValue(toLocalMs + kWestMostMs);
    }
    if (!query.exec()) {
        return spans;
    }
    while (query.next()) {
        HistorySpan span;
        span.kind = kindFrom(query.value(0).toString());
        span.start = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), QTimeZone::utc());
        span.startOffset = query.value(2).toInt();
        span.end = QDateTime::fromMSecsSinceEpoch(query.value(3).toLongLong(), QTimeZone::utc());
        span.endOffset = query.value(4).toInt();
        span.lengthMs = std::max(query.value(5).toLongLong(), qint64{0});
        span.ending = query.value(6).toString();
        const qint64 start = span.localStartMs();
        const qint64 end = span.localEndMs();
        if (start < toLocalMs && (end > fromLocalMs || (start == end && start >= fromLocalMs))) {
            spans.append(span);
        }
    }
    return spans;
}

QList<HistorySpan> HistoryQueries::spansOn(const QDate& day) const {
    const qint64 from = dayStartLocalMs(day);
    QList<HistorySpan> spans = spansBetween(from, from + kDayMs);
    for (HistorySpan& span : spans) {
        span = cut(span, from, from + kDayMs);
    }
    return spans;
}

DaySummary HistoryQueries::summaryOf(const QDate& day) const {
    const qint64 from = dayStartLocalMs(day);
    const qint64 to = from + kDayMs;
    DaySummary summary;
    for (const HistorySpan& span : spansBetween(from, to)) {
        if (span.kind != History::Kind::Sitting) {
            continue;
        }
        summary.sittingMs += cut(span, from, to).lengthMs;
        ++summary.sittingPeriods;
        summary.longestMs = std::max(summary.longestMs, span.lengthMs);
        // A break belongs to the day the sitting before it ended.
        if (span.localEndMs() >= from && span.localEndMs() < to) {
            if (span.ending == HistoryStore::endingName(History::Ending::Reminder)) {
                ++summary.breaksAfterReminder;
            } else if (span.ending == HistoryStore::endingName(History::Ending::NaturalBreak)) {
                ++summary.naturalBreaks;
            }
        }
    }
    if (!isOpen()) {
        return summary;
    }
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare(
        QStringLiteral("SELECT event, count(*) FROM reminders"
                       " WHERE at_utc_ms + at_offset_s * 1000 >= ?"
                       " AND at_utc_ms + at_offset_s * 1000 < ? GROUP BY event"));
    query.addBindValue(from);
    query.addBindValue(to);
    if (query.exec()) {
        while (query.next()) {
            const QString event = query.value(0).toString();
            if (event == QLatin1String("held")) {
                summary.remindersHeld = query.value(1).toInt();
            } else if (event == QLatin1String("postponed")) {
                summary.remindersPostponed = query.value(1).toInt();
            }
        }
    }
    return summary;
}

QList<DayTotal> HistoryQueries::totals(const QDate& last, int count) const {
    QList<DayTotal> days;
    if (count < 1) {
        return days;
    }
    const QDate first = last.addDays(1 - count);
    const qint64 from = dayStartLocalMs(first);
    for (int i = 0; i < count; ++i) {
        days.append(DayTotal{first.addDays(i), 0, 0});
    }
    for (const HistorySpan& span : spansBetween(from, dayStartLocalMs(last) + kDayMs)) {
        if (span.kind != History::Kind::Sitting) {
            continue;
        }
        const qint64 firstDay = std::max<qint64>((span.localStartMs() - from) / kDayMs, 0);
        const qint64 lastDay = std::min<qint64>(
            (std::max(span.localEndMs() - 1, span.localStartMs()) - from) / kDayMs, count - 1);
        for (qint64 i = firstDay; i <= lastDay; ++i) {
            const qint64 dayFrom = from + i * kDayMs;
            DayTotal& total = days[int(i)];
            total.sittingMs += cut(span, dayFrom, dayFrom + kDayMs).lengthMs;
            total.longestMs = std::max(total.longestMs, span.lengthMs);
        }
    }
    return days;
}

bool HistoryQueries::exportCsv(QIODevice& out) const {
    if (!isOpen()) {
        return false;
    }
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT kind, start_utc_ms, start_offset_s, end_utc_ms,"
                                   " end_offset_s, length_ms, ending FROM periods"
                                   " ORDER BY start_utc_ms, id"))) {
        return false;
    }
    QByteArray text = HistoryTexts::csvHeader.join(QLatin1Char(',')).toUtf8() + "\r\n";
    while (query.next()) {
        const QStringList fields{
            HistoryTexts::kindLabel(query.value(0).toString()),
            isoLocal(QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), QTimeZone::utc()),
                     query.value(2).toInt()),
            isoLocal(QDateTime::fromMSecsSinceEpoch(query.value(3).toLongLong(), QTimeZone::utc()),
                     query.value(4).toInt()),
            QString::number((query.value(5).toLongLong() + 500) / 1000),
            HistoryTexts::endingLabel(query.value(6).toString()),
        };
        QStringList quoted;
        for (const QString& field : fields) {
            quoted << csvField(field);
        }
        text += quoted.join(QLatin1Char(',')).toUtf8() + "\r\n";
        if (text.size() > 1 << 16) {
            if (out.write(text) != text.size()) {
                return false;
            }
            text.clear();
        }
    }
    return out.write(text) == text.size();
}

bool HistoryQueries::clear() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen() || !db.transaction()) {
        return false;
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("DELETE FROM periods")) ||
        !query.exec(QStringLiteral("DELETE FROM reminders"))) {
        db.rollback();
        return false;
    }
    return db.commit();
}
