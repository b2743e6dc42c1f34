#include "history/HistoryQueries.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimeZone>
#include <QUuid>

#include <algorithm>
#include <tuple>
#include <utility>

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

// The instant at which `span` passed the local time `localMs` (one of its
// ends, or a midnight inside it), with the offset the clock had then. Only
// the two ends' offsets are known; a midnight is taken at the offset the
// span began with unless that instant would lie past its end (the offset
// changed before midnight).
std::pair<QDateTime, int> instantOf(const HistorySpan& span, qint64 localMs) {
    if (localMs <= span.localStartMs()) {
        return {span.start, span.startOffset};
    }
    if (localMs >= span.localEndMs()) {
        return {span.end, span.endOffset};
    }
    int offset = span.startOffset;
    qint64 utcMs = localMs - qint64(offset) * 1000;
    if (utcMs > span.end.toMSecsSinceEpoch()) {
        offset = span.endOffset;
        utcMs = localMs - qint64(offset) * 1000;
    }
    utcMs = std::clamp(utcMs, span.start.toMSecsSinceEpoch(),
                       std::max(span.start.toMSecsSinceEpoch(), span.end.toMSecsSinceEpoch()));
    return {QDateTime::fromMSecsSinceEpoch(utcMs, QTimeZone::utc()), offset};
}

// The part of `span` that lies between two local times. Its length is the
// span's in proportion to the real time the part covers (a span's length
// may differ from its instants' distance: a sleep, a clock set), and its
// local ends are exactly the cut: a day's line across a clock change ends
// at its midnight and the next day's begins there.
HistorySpan cut(const HistorySpan& span, qint64 fromLocalMs, qint64 toLocalMs) {
    const qint64 start = span.localStartMs();
    const qint64 end = span.localEndMs();
    const qint64 cutStart = std::max(start, fromLocalMs);
    const qint64 cutEnd = std::max(cutStart, std::min(end, toLocalMs));
    if (cutStart == start && cutEnd == end) {
        return span;
    }
    HistorySpan part = span;
    std::tie(part.start, part.startOffset) = instantOf(span, cutStart);
    std::tie(part.end, part.endOffset) = instantOf(span, cutEnd);
    const qint64 whole = span.start.msecsTo(span.end);
    part.lengthMs =
        whole > 0 ? qint64(double(span.lengthMs) * double(part.start.msecsTo(part.end)) / whole)
                  : 0;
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

// Appends `span` to `spans` in order. "5 分钟后再提醒" sent the person back to
// work: the minutes the reminder stood were still sitting, and the sitting
// period before it goes on through them into the one after, as the timer
// and the companion count it. So a sitting period that ended with a
// reminder, the rest that was postponed, and the sitting that followed read
// as one sitting period, ended as the last of them was.
void joinPostponed(QList<HistorySpan>& spans, HistorySpan span) {
    static const QString reminder = HistoryStore::endingName(History::Ending::Reminder);
    static const QString postponed = HistoryStore::endingName(History::Ending::Postponed);
    const bool wasPostponedRest = span.kind == History::Kind::Rest && span.ending == postponed;
    if (wasPostponedRest) {
        span.kind = History::Kind::Sitting;
    }
    if (!spans.isEmpty()) {
        HistorySpan& last = spans.last();
        const bool joins = last.kind == History::Kind::Sitting &&
                           span.kind == History::Kind::Sitting && last.end == span.start &&
                           ((last.ending == reminder && wasPostponedRest) ||
                            (last.ending == postponed && !wasPostponedRest));
        if (joins) {
            last.end = span.end;
            last.endOffset = span.endOffset;
            last.lengthMs += span.lengthMs;
            last.ending = span.ending;
            return;
        }
    }
    spans.append(std::move(span));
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
        joinPostponed(spans, std::move(span));
    }
    spans.erase(std::remove_if(spans.begin(), spans.end(),
                               [&](const HistorySpan& span) {
                                   const qint64 start = span.localStartMs();
                                   const qint64 end = span.localEndMs();
                                   return !(start < toLocalMs &&
                                            (end > fromLocalMs ||
                                             (start == end && start >= fromLocalMs)));
                               }),
                spans.end());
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
    QByteArray text = HistoryTexts::csvHeader().join(QLatin1Char(',')).toUtf8() + "\r\n";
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
