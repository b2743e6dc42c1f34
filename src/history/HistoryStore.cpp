/*
 * Keeps the program's history of spans and reminders in an SQLite file, through one Qt connection
 * named per instance. Each recording call builds a Write, a list of statements run in one
 * transaction. submit queues it, folding a waiting in-progress update into the next one, and flush
 * drains the queue in order, opening the file first when needed. open checks the file, sets an
 * unreadable one aside and retries once, refuses a newer schema, migrates an older one and queues
 * the close of a span a killed run left open. Failed writes stay queued, and prepared statements
 * are cached per SQL text until the connection closes.
 */
#include "history/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QUuid>

#include <memory>

#include "history/HistoryTexts.h"
#include "platform/Clock.h"
#include "platform/Console.h"

namespace {
// SQLite's result codes, as Qt's driver gives them.
const QString kCorrupt = QStringLiteral("11");
// Either code from the integrity check means the file itself cannot be read, so it is set aside
// rather than kept and retried.
const QString kNotADatabase = QStringLiteral("26");

// Waiting writes kept in memory while the file cannot take them: a day and
// more of spans; past it the oldest go.
constexpr int kMaxPending = 2000;

// The writer's page cache: what one append and the in-progress row touch.
constexpr int kWriterCacheKiB = 128;

// One step per schema version, from the first; step N makes version N.
const QList<QStringList> kMigrations = {
    {
        // 1: spans, reminders, and the span in progress.
        QStringLiteral("CREATE TABLE periods ("
                       " id INTEGER PRIMARY KEY,"
                       " kind TEXT NOT NULL,"
                       " start_utc_ms INTEGER NOT NULL,"
                       " start_offset_s INTEGER NOT NULL,"
                       " end_utc_ms INTEGER NOT NULL,"
                       " end_offset_s INTEGER NOT NULL,"
                       " length_ms INTEGER NOT NULL CHECK (length_ms >= 0),"
                       " ending TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX periods_by_start ON periods (start_utc_ms)"),
        QStringLiteral("CREATE TABLE reminders ("
                       " id INTEGER PRIMARY KEY,"
                       " at_utc_ms INTEGER NOT NULL,"
                       " at_offset_s INTEGER NOT NULL,"
                       " event TEXT NOT NULL,"
                       " reason TEXT NOT NULL,"
                       " manual INTEGER NOT NULL)"),
        QStringLiteral("CREATE INDEX reminders_by_time ON reminders (at_utc_ms)"),
        QStringLiteral("CREATE TABLE in_progress ("
                       " only INTEGER PRIMARY KEY CHECK (only = 1),"
                       " kind TEXT NOT NULL,"
                       " start_utc_ms INTEGER NOT NULL,"
                       " start_offset_s INTEGER NOT NULL,"
                       " alive_utc_ms INTEGER NOT NULL,"
                       " alive_offset_s INTEGER NOT NULL,"
                       " length_ms INTEGER NOT NULL)"),
    },
};
static_assert(HistoryStore::kSchemaVersion == 1, "one migration step per version");

// Word for the reason column; None gives the empty word.
QString reasonName(BusyReason why) {
    switch (why) {
        case BusyReason::FullScreen:
            return QStringLiteral("full-screen");
        case BusyReason::InCall:
            return QStringLiteral("in-call");
        case BusyReason::DesktopDnd:
            return QStringLiteral("desktop-dnd");
        case BusyReason::None:
            break;
    }
    return QStringLiteral("");  // empty, not null: the column takes no NULL
}

QString eventName(History::ReminderEvent what) {
    switch (what) {
        case History::ReminderEvent::Delivered:
            return QStringLiteral("delivered");
        case History::ReminderEvent::Held:
            return QStringLiteral("held");
        case History::ReminderEvent::Postponed:
            return QStringLiteral("postponed");
    }
    return {};
}

// Gives the owner alone access: read, write and enter for a folder (0700), read and write for a
// file (0600).
void ownerOnly(const QString& path, bool folder) {
    QFile::setPermissions(path, folder ? (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
                                       : (QFile::ReadOwner | QFile::WriteOwner));
}
}  // namespace

// The words written to the kind column, which HistoryTexts::kindLabel turns back into labels; a
// value outside the enum gives an empty word.
QString HistoryStore::kindName(History::Kind kind) {
    switch (kind) {
        case History::Kind::Sitting:
            return QStringLiteral("sitting");
        case History::Kind::Rest:
            return QStringLiteral("rest");
        case History::Kind::Pause:
            return QStringLiteral("pause");
        case History::Kind::DoNotDisturb:
            return QStringLiteral("dnd");
    }
    return {};
}

QString HistoryStore::endingName(History::Ending how) {
    switch (how) {
        case History::Ending::Reminder:
            return QStringLiteral("reminder");
        case History::Ending::NaturalBreak:
            return QStringLiteral("natural-break");
        case History::Ending::Pause:
            return QStringLiteral("pause");
        case History::Ending::DoNotDisturb:
            return QStringLiteral("do-not-disturb");
        case History::Ending::Reset:
            return QStringLiteral("reset");
        case History::Ending::IntervalChange:
            return QStringLiteral("interval-change");
        case History::Ending::RanOut:
            return QStringLiteral("ran-out");
        case History::Ending::Resumed:
            return QStringLiteral("resumed");
        case History::Ending::Postponed:
            return QStringLiteral("postponed");
        case History::Ending::Quit:
            return QStringLiteral("quit");
        case History::Ending::UncleanExit:
            return QStringLiteral("unclean-exit");
    }
    return {};
}

// The connection name carries a fresh UUID so two stores in one process never share Qt's per-name
// connection; nothing is opened until open or the first write.
HistoryStore::HistoryStore(QString path, const Clock& clock)
    : path_(std::move(path)),
      clock_(clock),
      connection_(QStringLiteral("history-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
}

// Tries the waiting writes one last time, then drops the prepared queries and lets the local
// handle go out of scope before removeDatabase, since Qt warns when queries or handles still use a
// connection being removed.
HistoryStore::~HistoryStore() {
    flush();
    prepared_.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isValid()) {
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection_);
}

QString HistoryStore::defaultPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/vorbel/history.sqlite");
}

bool HistoryStore::open() {
    // Once open, or once found newer, the answer is fixed: a newer file is never opened again in
    // this run.
    if (open_ || newer_) {
        return open_;
    }
    Opened opened = openDatabase();
    // An unreadable file is renamed away and a fresh one made at the same path; if the second
    // attempt is unreadable too, nothing more is tried and false comes back.
    if (opened == Opened::Unreadable) {
        setAside();
        opened = openDatabase();
    }
    switch (opened) {
        case Opened::Ready:
            open_ = true;
            // The recovered span sits first in the queue, and this flush writes it along with
            // whatever waited while the file was closed.
            recoverUncleanExit();
            flush();
            return true;
        case Opened::Newer:
            newer_ = true;
            // Nothing queued is kept, and submit drops every later write too.
            pending_.clear();
            consoleLine(HistoryTexts::newerFile(path_));
            return false;
        case Opened::Unreadable:
        case Opened::Unavailable:
            break;
    }
    return false;
}

HistoryStore::Opened HistoryStore::openDatabase() {
    // Cached queries belong to the connection and must go before it is closed and reopened below.
    prepared_.clear();
    const QString folder = QFileInfo(path_).absolutePath();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        ownerOnly(folder, true);
    }
    // A retry reuses the named connection; closing it first lets the path and options be set
    // again.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isValid()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    }
    db.close();
    db.setDatabaseName(path_);
    // A lock held elsewhere fails a statement after 50 ms instead of stalling the main thread.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=50"));
    // Asked before open, which creates a missing file, so only a file made here has its mode
    // narrowed.
    const bool existed = QFileInfo::exists(path_);
    if (!db.open()) {
        failed(db.lastError().text());
        return Opened::Unavailable;
    }
    if (!existed) {
        ownerOnly(path_, false);
    }
    QSqlQuery query(db);
    // The tray keeps this connection all day only to append: the check
    // below reads every page, and with SQLite's default cache a year of
    // history would stay in memory for nothing.
    query.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(kWriterCacheKiB));
    const auto unreadable = [&query] {
        const QString code = query.lastError().nativeErrorCode();
        return code == kCorrupt || code == kNotADatabase;
    };
    // A failed check carrying the corrupt or not-a-database code marks the file unreadable; any
    // other failure, such as a lock, is passing trouble and the file is kept.
    if (!query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next()) {
        if (unreadable()) {
            db.close();
            return Opened::Unreadable;
        }
        failed(query.lastError().text());
        db.close();
        return Opened::Unavailable;
    }
    // quick_check answers a single "ok" row when it finds nothing wrong; any other first row names
    // a problem.
    if (query.value(0).toString() != QLatin1String("ok")) {
        db.close();
        return Opened::Unreadable;
    }
    // Each statement is finished before the query is reused, so it holds no read on the file.
    query.finish();
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        failed(query.lastError().text());
        db.close();
        return Opened::Unavailable;
    }
    const int version = query.value(0).toInt();
    query.finish();
    if (version > kSchemaVersion) {
        db.close();
        return Opened::Newer;
    }
    // WAL: a finished write survives the program being killed, and a
    // reader (the statistics window) never blocks the writer.
    query.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    query.finish();
    query.exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    // A fresh file has user_version 0, so it gets every step; a failed step closes the file and
    // the writes wait.
    if (!migrate(version)) {
        db.close();
        return Opened::Unavailable;
    }
    return Opened::Ready;
}

// Each missing step runs as its own transaction together with the user_version it makes, so a
// failure leaves the file at the last finished version and the next open resumes there. From 0
// with kSchemaVersion 1 it runs kMigrations.at(0) and sets version 1; from 1 the loop does
// nothing.
bool HistoryStore::migrate(int from) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    for (int version = from + 1; version <= kSchemaVersion; ++version) {
        Write step;
        for (const QString& sql : kMigrations.at(version - 1)) {
            step.statements.append({sql, {}});
        }
        step.statements.append({QStringLiteral("PRAGMA user_version=%1").arg(version), {}});
        if (!run(step)) {
            return false;
        }
    }
    return true;
}

// Turns the in_progress row a killed run left behind into a period ending as unclean-exit,
// removing the row in the same transaction; no row, or a failed read, leaves nothing to do.
void HistoryStore::recoverUncleanExit() {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!query.exec(QStringLiteral("SELECT kind, start_utc_ms, start_offset_s, alive_utc_ms,"
                                   " alive_offset_s, length_ms FROM in_progress")) ||
        !query.next()) {
        return;
    }
    Write recovered;
    // Ended the last moment it was known to run, no earlier than it began.
    const qint64 start = query.value(1).toLongLong();
    recovered.statements.append(
        {QStringLiteral("INSERT INTO periods (kind, start_utc_ms, start_offset_s, end_utc_ms,"
                        " end_offset_s, length_ms, ending) VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {query.value(0), start, query.value(2), std::max(query.value(3).toLongLong(), start),
          query.value(4), std::max(query.value(5).toLongLong(), qint64{0}),
          endingName(History::Ending::UncleanExit)}});
    recovered.statements.append({QStringLiteral("DELETE FROM in_progress"), {}});
    query.finish();
    // Before what this run is waiting to write: a file that opens late
    // already has this run's spans queued, and the clean-up of the last run
    // must not take this run's span in progress with it.
    pending_.prepend(std::move(recovered));
}

// Renames the file to its path plus ".unreadable-" and the local time as yyyyMMdd-HHmmss, closing
// the connection first so the file is not held; the message is kept in problem_ for the statistics
// window and printed.
void HistoryStore::setAside() {
    const QString aside = path_ + QStringLiteral(".unreadable-") +
                          clock_.now().toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    prepared_.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isValid()) {
            db.close();
        }
    }
    QFile::rename(path_, aside);
    ownerOnly(aside, false);
    // What SQLite kept beside it belongs to it.
    for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFileInfo::exists(path_ + suffix)) {
            QFile::rename(path_ + suffix, aside + suffix);
        }
    }
    problem_ = HistoryTexts::setAside(aside);
    consoleLine(problem_);
}

// Seconds east of UTC in the clock's zone at that instant, so a span crossing a daylight-saving
// change stores a different offset at each end; UTC+1 gives 3600.
qint64 HistoryStore::offsetAt(const QDateTime& at) const {
    return clock_.timeZone().offsetFromUtc(at);
}

// The fixed key only = 1 keeps at most one row, which each call replaces with the latest alive
// time and length.
void HistoryStore::inProgress(History::Kind kind, const QDateTime& start, const QDateTime& now,
                              qint64 lengthMs) {
    Write write;
    // Marked so that, while waiting, a later progress write replaces this one instead of queuing
    // beside it.
    write.inProgress = true;
    write.statements.append(
        {QStringLiteral("INSERT OR REPLACE INTO in_progress (only, kind, start_utc_ms,"
                        " start_offset_s, alive_utc_ms, alive_offset_s, length_ms)"
                        " VALUES (1, ?, ?, ?, ?, ?, ?)"),
         {kindName(kind), start.toMSecsSinceEpoch(), offsetAt(start), now.toMSecsSinceEpoch(),
          offsetAt(now), lengthMs}});
    submit(std::move(write));
}

// Records the finished span and clears the in-progress row in one transaction, so after a crash
// the file holds one or the other, never both; a negative length is stored as 0.
void HistoryStore::ended(History::Kind kind, const QDateTime& start, const QDateTime& end,
                         qint64 lengthMs, History::Ending how) {
    Write write;
    write.statements.append(
        {QStringLiteral("INSERT INTO periods (kind, start_utc_ms, start_offset_s, end_utc_ms,"
                        " end_offset_s, length_ms, ending) VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {kindName(kind), start.toMSecsSinceEpoch(), offsetAt(start), end.toMSecsSinceEpoch(),
          offsetAt(end), std::max(lengthMs, qint64{0}), endingName(how)}});
    write.statements.append({QStringLiteral("DELETE FROM in_progress"), {}});
    submit(std::move(write));
}

void HistoryStore::reminder(const QDateTime& at, History::ReminderEvent what, BusyReason why,
                            bool manual) {
    // manual is stored as 1 or 0.
    Write write;
    write.statements.append(
        {QStringLiteral("INSERT INTO reminders (at_utc_ms, at_offset_s, event, reason, manual)"
                        " VALUES (?, ?, ?, ?, ?)"),
         {at.toMSecsSinceEpoch(), offsetAt(at), eventName(what), reasonName(why), manual ? 1 : 0}});
    submit(std::move(write));
}

void HistoryStore::submit(Write write) {
    if (newer_) {
        return;
    }
    // Folding applies only when the last waiting write is a progress update; an ended write
    // between two updates keeps all three.
    if (write.inProgress && !pending_.isEmpty() && pending_.last().inProgress) {
        pending_.last() = std::move(write);
    } else {
        pending_.append(std::move(write));
    }
    // Past kMaxPending the oldest writes go, 2001 waiting becoming 2000, so a long outage costs
    // the earliest entries.
    while (pending_.size() > kMaxPending) {
        pending_.removeFirst();
    }
    // Every new write triggers an attempt at the whole queue.
    flush();
}

// Runs waiting writes oldest first and stops at the first that fails, leaving it and the rest for
// the next call; the error flag is cleared only when the queue empties.
bool HistoryStore::flush() {
    if (pending_.isEmpty()) {
        return true;
    }
    // open flushes once it succeeds, so the loop below usually finds the queue already empty.
    if (!open_ && !open()) {
        return false;
    }
    while (!pending_.isEmpty()) {
        if (!run(pending_.first())) {
            return false;
        }
        pending_.removeFirst();
    }
    failing_ = false;
    return true;
}

// Statements with values reuse a query prepared once per SQL text in prepared_; those without are
// prepared afresh on a local query. Any failure rolls back, reports through failed and returns
// false, so the caller keeps the Write.
bool HistoryStore::run(const Write& write) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen() || !db.transaction()) {
        failed(db.lastError().text());
        return false;
    }
    QSqlQuery once(db);
    for (const Statement& statement : write.statements) {
        // The statements that record are prepared once: preparing costs
        // more than the write itself.
        QSqlQuery* query = &once;
        if (!statement.values.isEmpty()) {
            auto& cached = prepared_[statement.sql];
            if (!cached) {
                cached = std::make_unique<QSqlQuery>(db);
                if (!cached->prepare(statement.sql)) {
                    failed(cached->lastError().text());
                    // A query that failed to prepare leaves the cache, so the next attempt
                    // prepares it again.
                    cached.reset();
                    db.rollback();
                    return false;
                }
            }
            query = cached.get();
        } else if (!once.prepare(statement.sql)) {
            failed(once.lastError().text());
            db.rollback();
            return false;
        }
        for (int i = 0; i < statement.values.size(); ++i) {
            query->bindValue(i, statement.values.at(i));
        }
        const bool done = query->exec();
        if (!done) {
            failed(query->lastError().text());
        }
        // finish releases the statement even after an error, so a cached query holds no read
        // between writes.
        query->finish();
        if (!done) {
            db.rollback();
            return false;
        }
    }
    // commit can fail, for instance when the busy timeout passes; the rollback then ends the
    // transaction.
    if (!db.commit()) {
        failed(db.lastError().text());
        db.rollback();
        return false;
    }
    return true;
}

// Prints only the first error of a run of failures; flush resets failing_ once the queue drains,
// so the next failure after that is printed again.
void HistoryStore::failed(const QString& error) {
    if (!failing_) {
        failing_ = true;
        consoleLine(HistoryTexts::cannotWrite(error));
    }
}
