#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QtTest>

#include <sys/stat.h>

#include "StdoutCapture.h"
#include "TimerFixture.h"
#include "history/HistoryQueries.h"
#include "history/HistoryStore.h"
#include "timer/DNDPeriod.h"

namespace {
int modeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

// Reads the database file as another program would: a connection of its own.
class Reader {
public:
    explicit Reader(const QString& path)
        : name_(QStringLiteral("reader-") + QUuid::createUuid().toString()) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.open();
    }
    ~Reader() {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    // Each row's columns joined by spaces.
    QStringList rows(const QString& sql) const {
        QStringList rows;
        QSqlQuery query(db());
        if (!query.exec(sql)) {
            return {QStringLiteral("error: ") + query.lastError().text()};
        }
        while (query.next()) {
            QStringList columns;
            for (int i = 0; i < query.record().count(); ++i) {
                columns << query.value(i).toString();
            }
            rows << columns.join(QLatin1Char(' '));
        }
        return rows;
    }

private:
    QString name_;
};

// A local time of March 2026 at an offset (China's by default), in UTC.
QDateTime local(int day, int hour, int minute, int offset = 8 * 3600) {
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone(offset)).toUTC();
}

// A few days as they were lived, in China's time unless said: a sitting over
// midnight, a morning with a natural break and a pause, an evening spent in
// Berlin (as its clock said), the next morning.
void writeWeek(HistoryStore& store, FakeClock& clock) {
    using K = History::Kind;
    using E = History::Ending;
    const auto span = [&store](K kind, const QDateTime& from, const QDateTime& to, E how) {
        store.ended(kind, from, to, from.msecsTo(to), how);
    };
    span(K::Sitting, local(1, 23, 30), local(2, 0, 30), E::Reminder);
    span(K::Rest, local(2, 0, 30), local(2, 0, 35), E::RanOut);
    span(K::Sitting, local(2, 9, 0), local(2, 9, 50), E::NaturalBreak);
    store.reminder(local(2, 9, 49), History::ReminderEvent::Held, BusyReason::InCall, false);
    span(K::Rest, local(2, 9, 50), local(2, 10, 5), E::RanOut);
    span(K::Pause, local(2, 10, 5), local(2, 10, 20), E::Resumed);
    span(K::Sitting, local(2, 10, 20), local(2, 11, 0), E::Quit);
    store.reminder(local(2, 11, 0), History::ReminderEvent::Postponed, BusyReason::None, false);
    const QTimeZone home = clock.timeZone();
    clock.setTimeZone(QTimeZone("Europe/Berlin"));
    span(K::Sitting, local(2, 21, 0, 3600), local(2, 21, 30, 3600), E::Quit);
    clock.setTimeZone(home);
    span(K::Sitting, local(3, 9, 0), local(3, 9, 45), E::Reminder);
}

// A run killed with a sitting span open since `start`, last said to have
// come `seconds` far.
void leaveSpanOpen(const QString& path, const Clock& clock, const QDateTime& start,
                   std::initializer_list<int> seconds) {
    HistoryStore store(path, clock);
    QVERIFY(store.open());
    for (const int at : seconds) {
        store.inProgress(History::Kind::Sitting, start, start.addSecs(at), at * 1000);
    }
}

// Midnight UTC on 4 March, in China's time.
FakeClock afterTheWeek() {
    return FakeClock(QDateTime(QDate(2026, 3, 4), QTime(0, 0), QTimeZone::utc()),
                     QTimeZone("Asia/Shanghai"));
}

const QString kPeriods =
    QStringLiteral("SELECT kind, ending, length_ms / 1000 FROM periods ORDER BY id");
const QString kReminders =
    QStringLiteral("SELECT event, reason, manual FROM reminders ORDER BY id");

// A timer on the fake clock that keeps its history in a real database file.
struct HistoryFixture : TimerFixture {
    std::unique_ptr<HistoryStore> store;
    HistoryFixture() {
        store = std::make_unique<HistoryStore>(path(), clock);
        store->open();
        history = store.get();
    }
    // The timer ends its span in the store as it goes: before the store.
    ~HistoryFixture() { manager.reset(); }
    QString path() const { return dir.filePath(QStringLiteral("data/vorbel/history.sqlite")); }
};
}  // namespace

// The local history: what the timer records, read back from the file, and
// how the file is kept through faults. Work 45 min, rest 5 min.
class HistoryTest : public QObject {
    Q_OBJECT
private slots:
    // Each way a span ends, as a script of what happens; the spans and
    // reminders stored, in order ("kind ending seconds"). "quit" ends the
    // program; a sitting period that just began when it quits is 0 s long.
    void recordingRules_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QStringList>("periods");
        QTest::addColumn<QStringList>("reminders");
        QTest::newRow("a reminder, then a rest that ran out")
            << QStringList{"run 2701", "run 301", "quit"}
            << QStringList{"sitting reminder 2701", "rest ran-out 301", "sitting quit 0"}
            << QStringList{"delivered  0"};
        QTest::newRow("a pause") << QStringList{"run 100", "toggle", "run 50",
                                                "toggle",  "run 10", "quit"}
                                 << QStringList{"sitting pause 100", "pause resumed 50",
                                                "sitting quit 10"}
                                 << QStringList{};
        QTest::newRow("a reset") << QStringList{"run 100", "reset", "run 20", "quit"}
                                 << QStringList{"sitting reset 100", "sitting quit 20"}
                                 << QStringList{};
        QTest::newRow("a new work length")
            << QStringList{"run 100", "interval 30", "quit"}
            << QStringList{"sitting interval-change 100", "sitting quit 0"} << QStringList{};
        QTest::newRow("a natural break: the sitting ends where the absence began")
            << QStringList{"run 1000", "away", "run 300", "back", "run 10", "quit"}
            << QStringList{"sitting natural-break 1000", "rest ran-out 300", "sitting quit 10"}
            << QStringList{};
        QTest::newRow("a sleep: the sitting ends where the lid closed, the rest is the night")
            << QStringList{"run 1200", "away", "sleep 36000", "run 1", "back", "run 10", "quit"}
            << QStringList{"sitting natural-break 1200", "rest ran-out 36001", "sitting quit 10"}
            << QStringList{};
        QTest::newRow("a rest cut short")
            << QStringList{"run 2701", "run 60", "reset", "quit"}
            << QStringList{"sitting reminder 2701", "rest reset 60", "sitting quit 0"}
            << QStringList{"delivered  0"};
        QTest::newRow("a held reminder") << QStringList{"busy", "run 2760", "free", "quit"}
                                         << QStringList{"sitting reminder 2760", "rest quit 0"}
                                         << QStringList{"held full-screen 0", "delivered  0"};
        QTest::newRow("a postponed reminder")
            << QStringList{"run 2701", "run 20", "postpone", "run 301", "quit"}
            << QStringList{"sitting reminder 2701", "rest postponed 20", "sitting reminder 301",
                           "rest quit 0"}
            << QStringList{"delivered  0", "postponed  0", "delivered  0"};
        QTest::newRow("现在提醒 in a work phase and in a rest")
            << QStringList{"run 100", "now", "run 30", "now", "quit"}
            << QStringList{"sitting reminder 100", "rest reminder 30", "rest quit 0"}
            << QStringList{"delivered  1", "delivered  1"};
        QTest::newRow("a do-not-disturb period")
            << QStringList{"run 100", "dnd on", "run 60", "dnd off", "quit"}
            << QStringList{"sitting do-not-disturb 100", "dnd resumed 60", "sitting quit 0"}
            << QStringList{};
    }
    void recordingRules() {
        QFETCH(QStringList, script);
        QFETCH(QStringList, periods);
        QFETCH(QStringList, reminders);
        HistoryFixture f;
        TimerManager& tm = f.create();
        for (const QString& line : std::as_const(script)) {
            const QStringList step = line.split(QLatin1Char(' '));
            const QString& what = step[0];
            if (what == QLatin1String("run")) {
                f.run(step[1].toInt());
            } else if (what == QLatin1String("toggle")) {
                tm.toggle();
            } else if (what == QLatin1String("reset")) {
                tm.resetWorkPhase();
            } else if (what == QLatin1String("interval")) {
                tm.setIntervalMinutes(step[1].toInt());
            } else if (what == QLatin1String("away")) {
                tm.userAway(f.clock.now());
            } else if (what == QLatin1String("sleep")) {
                f.clock.suspendFor(step[1].toInt());
            } else if (what == QLatin1String("back")) {
                tm.userBack();
            } else if (what == QLatin1String("busy")) {
                tm.setBusy(BusyReason::FullScreen);
            } else if (what == QLatin1String("free")) {
                tm.setBusy(BusyReason::None);
            } else if (what == QLatin1String("postpone")) {
                tm.postponeReminder();
            } else if (what == QLatin1String("now")) {
                tm.sendReminderNow();
                QCoreApplication::processEvents();
            } else if (what == QLatin1String("dnd")) {
                const LocalCalendarFields now = f.clock.localFields();
                tm.setDndPeriods(step[1] == QLatin1String("on")
                                     ? QList<DNDPeriod>{DNDPeriod(now.hour, now.minute,
                                                                  (now.hour + 1) % 24, now.minute)}
                                     : QList<DNDPeriod>{});
                tm.evaluateDND();
            } else if (what == QLatin1String("quit")) {
                f.manager.reset();
            } else {
                QFAIL(qPrintable(line));
            }
        }
        QCOMPARE(f.store->pending(), 0);
        Reader reader(f.path());
        QCOMPARE(reader.rows(kPeriods), periods);
        QCOMPARE(reader.rows(kReminders), reminders);
        QCOMPARE(reader.rows(QStringLiteral("SELECT count(*) FROM in_progress")),
                 QStringList({"0"}));
    }

    // The span in progress is kept up to date every half minute while it
    // grows (a sitting, a rest), not while it stands still: a night in a
    // do-not-disturb period or a paused afternoon writes it once.
    void inProgressWrittenWhileItGrows() {
        struct CountingLog final : HistoryLog {
            QStringList writes;
            void inProgress(History::Kind kind, const QDateTime&, const QDateTime&,
                            qint64) override {
                writes << HistoryStore::kindName(kind);
            }
            void ended(History::Kind, const QDateTime&, const QDateTime&, qint64,
                       History::Ending) override {}
            void reminder(const QDateTime&, History::ReminderEvent, BusyReason, bool) override {}
        } log;
        TimerFixture f;
        f.history = &log;
        TimerManager& tm = f.create();
        const auto halfMinutes = [&f](int count) {
            for (int i = 0; i < count; ++i) {
                f.run(30);
                f.sources->fireDndCheck();
            }
        };
        halfMinutes(4);
        tm.toggle();
        halfMinutes(120);
        tm.toggle();
        const LocalCalendarFields now = f.clock.localFields();
        tm.setDndPeriods({DNDPeriod(now.hour, now.minute, (now.hour + 8) % 24, now.minute)});
        tm.evaluateDND();
        halfMinutes(8 * 120 - 1);
        QCOMPARE(log.writes, QStringList({"sitting", "sitting", "sitting", "sitting", "sitting",
                                          "pause", "sitting", "dnd"}));
        halfMinutes(2);  // the period is over
        QCOMPARE(log.writes.mid(8), QStringList({"sitting", "sitting", "sitting"}));
        f.manager.reset();
    }

    // Spans keep their true length and their moment's local offset: across a
    // daylight-saving switch, and with the wall clock set back mid-span.
    void clockAndZone() {
        HistoryFixture f;
        f.preferences->setInteger(PrefKeys::reminderInterval, 120);
        f.clock.setTimeZone(QTimeZone("Europe/Berlin"));
        // 00:30 UTC on the day Berlin goes from +1 to +2 at 01:00 UTC.
        f.clock.setNow(QDateTime(QDate(2026, 3, 29), QTime(0, 30), QTimeZone::utc()));
        TimerManager& tm = f.create();
        f.run(3600);
        tm.toggle();  // ends the first sitting span: 01:30 UTC, one hour
        tm.toggle();
        f.clock.jumpWallClock(-1800);  // the clock is set back half an hour
        f.run(600);
        tm.toggle();
        f.manager.reset();
        Reader reader(f.path());
        QCOMPARE(
            reader.rows(QStringLiteral("SELECT kind, start_offset_s, end_offset_s, length_ms,"
                                       " end_utc_ms >= start_utc_ms FROM periods ORDER BY id")),
            QStringList({"sitting 3600 7200 3600000 1", "pause 7200 7200 0 1",
                         "sitting 7200 7200 600000 1", "pause 7200 7200 0 1"}));
    }

    // A span the program could not end (killed, crashed) is ended once at
    // the next start, at the last moment it was known to run.
    void uncleanExitRecoveredOnce() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        FakeClock clock;
        leaveSpanOpen(path, clock, clock.now(), {600, 630});
        for (int run = 0; run < 2; ++run) {
            HistoryStore store(path, clock);
            QVERIFY(store.open());
        }
        Reader reader(path);
        QCOMPARE(reader.rows(QStringLiteral("SELECT kind, ending, length_ms, end_utc_ms - "
                                            "start_utc_ms FROM periods")),
                 QStringList({"sitting unclean-exit 630000 630000"}));
    }

    // A file that opens only after this run has begun (held locked by
    // another program at start): the last run's span is ended first, and
    // this run's span in progress survives its clean-up.
    void uncleanExitRecoveredBeforeALateOpen() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        FakeClock clock;
        leaveSpanOpen(path, clock, clock.now(), {600});
        clock.advance(3600);
        const QDateTime thisRun = clock.now();
        auto locker = std::make_unique<Reader>(path);
        QSqlQuery lock(locker->db());
        QVERIFY(lock.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        QVERIFY(lock.exec(QStringLiteral("COMMIT")));  // the lock stays with the connection
        StdoutCapture capture;
        HistoryStore store(path, clock);
        QVERIFY(!store.open());
        store.inProgress(History::Kind::Sitting, thisRun, thisRun, 0);
        QCOMPARE(store.pending(), 1);
        lock.finish();
        locker.reset();
        clock.advance(30);
        store.inProgress(History::Kind::Sitting, thisRun, clock.now(), 30000);
        QCOMPARE(store.pending(), 0);
        Reader reader(path);
        QCOMPARE(reader.rows(QStringLiteral("SELECT kind, ending, length_ms FROM periods")),
                 QStringList({"sitting unclean-exit 600000"}));
        QCOMPARE(reader.rows(QStringLiteral("SELECT kind, start_utc_ms, length_ms FROM in_progress")),
                 QStringList({QStringLiteral("sitting %1 30000").arg(thisRun.toMSecsSinceEpoch())}));
    }

    // The file and its folder are the user's alone; the schema is made from
    // version 0 up, and a newer program's file is left as it is.
    void fileAndSchema() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("data/vorbel/history.sqlite"));
        FakeClock clock;
        {
            HistoryStore store(path, clock);
            QVERIFY(store.open());
        }
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(modeOf(QFileInfo(path).absolutePath()), 0700);
        Reader reader(path);
        QCOMPARE(reader.rows(QStringLiteral("PRAGMA user_version")), QStringList({"1"}));
        QCOMPARE(reader.rows(QStringLiteral("PRAGMA journal_mode")), QStringList({"wal"}));

        const QString newer = dir.filePath(QStringLiteral("newer.sqlite"));
        {
            Reader make(newer);
            QSqlQuery(make.db()).exec(QStringLiteral("PRAGMA user_version=7"));
            QSqlQuery(make.db()).exec(QStringLiteral("CREATE TABLE future (x)"));
        }
        QFile before(newer);
        QVERIFY(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        before.close();
        StdoutCapture capture;
        {
            HistoryStore store(newer, clock);
            QVERIFY(!store.open());
            store.ended(History::Kind::Sitting, clock.now(), clock.now(), 0, History::Ending::Quit);
            QCOMPARE(store.pending(), 0);
        }
        QVERIFY(capture.text().contains("更新版本"));
        QFile after(newer);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), bytes);
    }

    // A file that is not a database, or a damaged one: set aside (0600),
    // said once, and a fresh one started that takes the next spans.
    void unreadableFileSetAside_data() {
        QTest::addColumn<bool>("damaged");
        QTest::newRow("not a database") << false;
        QTest::newRow("a damaged database") << true;
    }
    void unreadableFileSetAside() {
        QFETCH(bool, damaged);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        FakeClock clock;
        if (damaged) {
            {
                HistoryStore store(path, clock);
                QVERIFY(store.open());
                for (int i = 0; i < 2000; ++i) {
                    store.ended(History::Kind::Sitting, clock.now(), clock.now(), i,
                                History::Ending::Quit);
                }
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 16384);
            file.seek(4096);  // the pages after the first: tables and rows
            file.write(QByteArray(8192, '\xff'));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("these are not the rows you are looking for\n");
        }
        StdoutCapture capture;
        HistoryStore store(path, clock);
        QVERIFY(store.open());
        const QStringList aside =
            QDir(dir.path()).entryList({QStringLiteral("history.sqlite.unreadable-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(modeOf(dir.filePath(aside[0])), 0600);
        QVERIFY(store.problem().contains(aside[0]));
        store.ended(History::Kind::Rest, clock.now(), clock.now(), 5000, History::Ending::RanOut);
        QCOMPARE(capture.text().count("久坐历史文件已损坏"), 1);
        Reader reader(path);
        QCOMPARE(reader.rows(kPeriods), QStringList({"rest ran-out 5"}));
    }

    // What the statistics read back: a day's spans cut at its midnights, its
    // counts, the totals per day; each span on the local day it was lived
    // in, also one recorded in another time zone.
    void statisticsOfDays() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        FakeClock clock = afterTheWeek();
        {
            HistoryStore store(path, clock);
            QVERIFY(store.open());
            writeWeek(store, clock);
            store.inProgress(History::Kind::Sitting, local(3, 12, 0), local(3, 12, 20), 1200000);
        }
        HistoryQueries queries(path);
        QVERIFY(queries.isOpen());

        QStringList day;
        for (const HistorySpan& span : queries.spansOn(QDate(2026, 3, 2))) {
            day << QStringLiteral("%1 %2 %3 %4")
                       .arg(HistoryStore::kindName(span.kind),
                            span.start.toOffsetFromUtc(span.startOffset).toString("HH:mm"),
                            QString::number(span.lengthMs / 60000), span.ending);
        }
        QCOMPARE(day, QStringList({"sitting 00:00 30 reminder", "rest 00:30 5 ran-out",
                                   "sitting 09:00 50 natural-break", "rest 09:50 15 ran-out",
                                   "pause 10:05 15 resumed", "sitting 10:20 40 quit",
                                   "sitting 21:00 30 quit"}));

        const DaySummary summary = queries.summaryOf(QDate(2026, 3, 2));
        QCOMPARE(summary.sittingMs, qint64(150) * 60000);
        QCOMPARE(summary.sittingPeriods, 4);
        QCOMPARE(summary.longestMs, qint64(60) * 60000);  // the one from the night before
        QCOMPARE(summary.breaksAfterReminder, 1);
        QCOMPARE(summary.naturalBreaks, 1);
        QCOMPARE(summary.remindersHeld, 1);
        QCOMPARE(summary.remindersPostponed, 1);

        QStringList totals;
        for (const DayTotal& total : queries.totals(QDate(2026, 3, 3), 4)) {
            totals << QStringLiteral("%1 %2 %3")
                          .arg(total.day.toString(Qt::ISODate))
                          .arg(total.sittingMs / 60000)
                          .arg(total.longestMs / 60000);
        }
        // 3 March has the span going on: twenty minutes so far.
        QCOMPARE(totals, QStringList({"2026-02-28 0 0", "2026-03-01 30 60", "2026-03-02 150 60",
                                      "2026-03-03 65 45"}));
    }

    // A night over a clock change, cut at its midnight: Saturday's part
    // ends at 24:00 and Sunday's begins at 00:00 (no overlap with the next
    // span, no gap), each as long as the real time it covers.
    void dayLinesAcrossAClockChange_data() {
        QTest::addColumn<QDate>("saturday");
        QTest::addColumn<qint64>("saturdayMinutes");
        QTest::addColumn<qint64>("sundayMinutes");
        QTest::newRow("to summer time") << QDate(2026, 3, 28) << qint64(120) << qint64(420);
        QTest::newRow("to winter time") << QDate(2026, 10, 24) << qint64(120) << qint64(540);
    }
    void dayLinesAcrossAClockChange() {
        QFETCH(QDate, saturday);
        QFETCH(qint64, saturdayMinutes);
        QFETCH(qint64, sundayMinutes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        const QTimeZone berlin("Europe/Berlin");
        const QDate sunday = saturday.addDays(1);
        FakeClock clock(QDateTime(sunday, QTime(12, 0), berlin), berlin);
        {
            HistoryStore store(path, clock);
            QVERIFY(store.open());
            const QDateTime from(saturday, QTime(22, 0), berlin);
            const QDateTime to(sunday, QTime(8, 0), berlin);
            store.ended(History::Kind::Sitting, from, to, from.msecsTo(to), History::Ending::Quit);
            store.ended(History::Kind::Sitting, to, to.addSecs(3600), 3600000,
                        History::Ending::Quit);
        }
        HistoryQueries queries(path);
        const auto line = [&queries](const QDate& day) {
            QStringList spans;
            for (const HistorySpan& span : queries.spansOn(day)) {
                spans << QStringLiteral("%1-%2 %3")
                             .arg(span.startInDay(day) * 24)
                             .arg(span.endInDay(day) * 24)
                             .arg(span.lengthMs / 60000);
            }
            return spans;
        };
        QCOMPARE(line(saturday), QStringList({QStringLiteral("22-24 %1").arg(saturdayMinutes)}));
        QCOMPARE(line(sunday), QStringList({QStringLiteral("0-8 %1").arg(sundayMinutes),
                                            QStringLiteral("8-9 60")}));
        QCOMPARE(queries.summaryOf(saturday).sittingMs, saturdayMinutes * 60000);
    }

    // "5 分钟后再提醒" sends the person back to work: in the statistics the
    // sitting period goes on through the minutes the reminder stood, and
    // only the reminder that was followed counts as a break after one.
    void postponedReminderIsNoBreak() {
        HistoryFixture f;
        TimerManager& tm = f.create();
        const QDate day = f.clock.now().toTimeZone(f.clock.timeZone()).date();
        f.run(2701);
        f.run(20);
        tm.postponeReminder();
        f.run(301);  // the reminder again
        f.run(301);  // a rest taken whole
        f.run(10);
        f.manager.reset();
        HistoryQueries queries(f.path());
        QStringList spans;
        for (const HistorySpan& span : queries.spansOn(day)) {
            spans << QStringLiteral("%1 %2 %3")
                         .arg(HistoryStore::kindName(span.kind), span.ending)
                         .arg(span.lengthMs / 1000);
        }
        QCOMPARE(spans, QStringList({"sitting reminder 3022", "rest ran-out 301",
                                     "sitting quit 10"}));
        const DaySummary summary = queries.summaryOf(day);
        QCOMPARE(summary.sittingPeriods, 2);
        QCOMPARE(summary.sittingMs, qint64(3032000));
        QCOMPARE(summary.longestMs, qint64(3022000));
        QCOMPARE(summary.breaksAfterReminder, 1);
        QCOMPARE(summary.remindersPostponed, 1);
    }

    // The export, byte for byte: a header, one row per span in order of
    // their starts, local times with the offset they had, CRLF.
    void csvExport() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        FakeClock clock = afterTheWeek();
        {
            HistoryStore store(path, clock);
            QVERIFY(store.open());
            store.ended(History::Kind::Sitting, local(2, 9, 0), local(2, 9, 50), 3000000,
                        History::Ending::NaturalBreak);
            store.ended(History::Kind::Rest, local(2, 9, 50), local(2, 10, 5), 899600,
                        History::Ending::RanOut);
            clock.setTimeZone(QTimeZone("Europe/Berlin"));
            store.ended(History::Kind::Sitting, local(2, 21, 0, 3600), local(2, 21, 30, 3600),
                        1800000, History::Ending::Quit);
        }
        HistoryQueries queries(path);
        QBuffer out;
        QVERIFY(out.open(QIODevice::WriteOnly));
        QVERIFY(queries.exportCsv(out));
        QCOMPARE(
            out.data(),
            QByteArray("类型,开始,结束,时长（秒）,结束方式\r\n"
                       "久坐,2026-03-02T09:00:00+08:00,2026-03-02T09:50:00+08:00,3000,离开休息\r\n"
                       "休息,2026-03-02T09:50:00+08:00,2026-03-02T10:05:00+08:00,900,休息完成\r\n"
                       "久坐,2026-03-02T21:00:00+01:00,2026-03-02T21:30:00+01:00,1800,退出\r\n"));
    }

    // Clearing takes every finished span and reminder; the span going on
    // stays, to be finished as ever.
    void clearHistory() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        FakeClock clock;
        HistoryStore store(path, clock);
        QVERIFY(store.open());
        writeWeek(store, clock);
        store.inProgress(History::Kind::Rest, clock.now(), clock.now(), 0);
        HistoryQueries queries(path);
        QVERIFY(queries.clear());
        Reader reader(path);
        QCOMPARE(reader.rows(QStringLiteral("SELECT (SELECT count(*) FROM periods),"
                                            " (SELECT count(*) FROM reminders),"
                                            " (SELECT count(*) FROM in_progress)")),
                 QStringList({"0 0 1"}));
        store.ended(History::Kind::Rest, clock.now(), clock.now(), 0, History::Ending::Quit);
        QCOMPARE(reader.rows(kPeriods), QStringList({"rest quit 0"}));
    }

    // Writes that cannot be made now wait, in order, and go with a later
    // write: a database another program holds locked, a folder that cannot
    // be made. One console line for the while.
    void writesWaitAndGoLater() {
        QTemporaryDir dir;
        FakeClock clock;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        HistoryStore store(path, clock);
        QVERIFY(store.open());
        Reader other(path);
        QSqlQuery lock(other.db());
        QVERIFY(lock.exec(QStringLiteral("BEGIN IMMEDIATE")));
        StdoutCapture capture;
        for (int i = 1; i <= 3; ++i) {
            store.ended(History::Kind::Sitting, clock.now(), clock.now(), i * 1000,
                        History::Ending::Pause);
        }
        QCOMPARE(store.pending(), 3);
        QVERIFY(lock.exec(QStringLiteral("COMMIT")));
        store.reminder(clock.now(), History::ReminderEvent::Delivered, BusyReason::None, false);
        QCOMPARE(store.pending(), 0);
        QCOMPARE(capture.text().count("久坐历史暂时无法写入"), 1);
        QCOMPARE(other.rows(kPeriods),
                 QStringList({"sitting pause 1", "sitting pause 2", "sitting pause 3"}));

        // The folder cannot be made: a file stands where it should be.
        const QString blocked = dir.filePath(QStringLiteral("blocked"));
        QFile stand(blocked);
        QVERIFY(stand.open(QIODevice::WriteOnly));
        stand.close();
        HistoryStore later(blocked + QStringLiteral("/vorbel/history.sqlite"), clock);
        QVERIFY(!later.open());
        later.ended(History::Kind::Pause, clock.now(), clock.now(), 1000, History::Ending::Resumed);
        QCOMPARE(later.pending(), 1);
        QVERIFY(QFile::remove(blocked));
        later.reminder(clock.now(), History::ReminderEvent::Held, BusyReason::InCall, false);
        QCOMPARE(later.pending(), 0);
        Reader reader(blocked + QStringLiteral("/vorbel/history.sqlite"));
        QCOMPARE(reader.rows(kPeriods), QStringList({"pause resumed 1"}));
        QCOMPARE(reader.rows(kReminders), QStringList({"held in-call 0"}));
    }
};

QTEST_GUILESS_MAIN(HistoryTest)
#include "tst_history.moc"
