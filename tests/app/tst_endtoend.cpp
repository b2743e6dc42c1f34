#include <signal.h>

#include <functional>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

#include "PrivateBus.h"
#include "SecretStoreWait.h"
#include "TestCompanion.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"
#include "sync/SedentaryEvent.h"

// The real vorbel program against the test companion, in the desktop session.
// A notification server that keeps what it is sent and lets the test press
// a notification's buttons: one that shows actions, as dunst and GNOME's do.
class ActionNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<uint> posted;
    QStringList lastActions;
    QList<uint> closed;

public slots:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString&,
                const QStringList& actions, const QVariantMap&, int) {
        if (summary != QStringLiteral("🪑 沃贝")) {
            return 1;  // a word about the program itself
        }
        lastActions = actions;
        posted << 100 + uint(posted.size());
        return posted.back();
    }
    void CloseNotification(uint id) { closed << id; }
    QStringList GetCapabilities() { return {QStringLiteral("actions"), QStringLiteral("body")}; }
};

// Runs that need minutes of timer time go through libfaketime at ten times
// speed, so a one-minute work phase passes in about six seconds.
class EndToEndTest : public QObject {
    Q_OBJECT

    TestCompanion companion;

    struct Run {
        QTemporaryDir config;
        QProcess process;
        QByteArray output;

        QString settingsPath() const {
            return config.filePath(QStringLiteral("vorbel/vorbel.ini"));
        }
        std::unique_ptr<DesktopSecretStore> secrets() const {
            return std::make_unique<DesktopSecretStore>(
                QStringLiteral("com.vorbel.sync"), QStringLiteral("deviceToken"),
                config.filePath(QStringLiteral("vorbel/device-token")), 5000);
        }
        // `defaults`: time away counts as the break, as it does for a new
        // user; else it is turned off, since no hand touches this desktop's
        // keyboard and its idle counter would take the reminder away.
        bool pairWith(const QString& host, bool defaults = false) {
            Preferences preferences(settingsPath());
            preferences.setString(PrefKeys::syncHost, host);
            preferences.setString(PrefKeys::syncOpenid, QStringLiteral("o-endtoend-openid"));
            preferences.setInteger(PrefKeys::reminderInterval, 1);
            if (!defaults) {
                preferences.setBoolean(PrefKeys::countAwayAsBreak, false);
            }
            return saveSecret(*secrets(), QStringLiteral("e2e-token")) ==
                   SecretStore::SaveResult::Stored;
        }
        // libfaketime's multi-threaded flavour, wherever this architecture keeps it.
        static QString fakeTimeLibrary() {
            for (const QString& lib : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs)) {
                const QString path =
                    QStringLiteral("/usr/lib/%1/faketime/libfaketimeMT.so.1").arg(lib);
                if (QFile::exists(path)) {
                    return path;
                }
            }
            return QStringLiteral("/usr/lib/faketime/libfaketimeMT.so.1");
        }
        void start(const QString& certificate, bool fast, const QString& sessionBus = {}) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            if (!sessionBus.isEmpty()) {
                env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionBus);
            }
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
            env.insert(QStringLiteral("XDG_DATA_HOME"), config.filePath(QStringLiteral("data")));
            env.insert(QStringLiteral("SSL_CERT_FILE"), certificate);
            if (fast) {
                env.insert(QStringLiteral("LD_PRELOAD"), fakeTimeLibrary());
                env.insert(QStringLiteral("FAKETIME"), QStringLiteral("+0 x10"));
            }
            process.setProcessEnvironment(env);
            process.setProcessChannelMode(QProcess::MergedChannels);
            process.start(QStringLiteral(VORBEL_BINARY), {});
        }
        bool stop(int signalNumber, int withinMs) {
            ::kill(pid_t(process.processId()), signalNumber);
            const bool ended = process.waitForFinished(withinMs);
            output += process.readAll();
            return ended;
        }
        ~Run() {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished(5000);
            }
            secrets()->remove();
        }
    };

    // How many colours the screen shows in `area`.
    static int coloursAt(const QRect& area) {
        QProcess shot;
        shot.start(QStringLiteral("bash"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import -window root -crop \"$1\" png:- | convert png:- "
                                   "-format %k info:"),
                    QStringLiteral("colours"),
                    QStringLiteral("%1x%2+%3+%4")
                        .arg(area.width())
                        .arg(area.height())
                        .arg(area.x())
                        .arg(area.y())});
        shot.waitForFinished(5000);
        return shot.readAllStandardOutput().trimmed().toInt();
    }
    // The program's windows on screen (the card, a menu, ...).
    static int visibleWindowsOf(qint64 pid) {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"),
                                                 QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--pid"), QString::number(pid)});
        search.waitForFinished(5000);
        return int(search.readAllStandardOutput().count('\n'));
    }

    // Reminder notifications the session's dunst has received so far.
    static int reminderNotifications() {
        QProcess::execute(QStringLiteral("dunstctl"), {QStringLiteral("close-all")});
        QProcess history;
        history.start(QStringLiteral("dunstctl"), {QStringLiteral("history")});
        history.waitForFinished(5000);
        const QJsonArray items = QJsonDocument::fromJson(history.readAllStandardOutput())
                                     .object()
                                     .value(QStringLiteral("data"))
                                     .toArray()
                                     .at(0)
                                     .toArray();
        int count = 0;
        for (const QJsonValue& item : items) {
            count += item.toObject()["summary"].toObject()["data"].toString() ==
                     QStringLiteral("🪑 沃贝");
        }
        return count;
    }

    // Whether the reminder popup is on screen.
    static bool popupVisible() {
        QProcess popup;
        popup.start(QStringLiteral("xdotool"),
                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QStringLiteral("^沃贝$")});
        return popup.waitForFinished(5000) && !popup.readAllStandardOutput().trimmed().isEmpty();
    }

    // Where the card is on screen ("X=.. Y=.."), or empty while it is not shown.
    static QByteArray cardPlace() {
        QProcess search;
        search.start(QStringLiteral("bash"),
                     {QStringLiteral("-c"),
                      QStringLiteral("xdotool search --onlyvisible --name '^沃贝倒计时$' "
                                     "getwindowgeometry --shell 2>/dev/null | grep -E '^[XY]='")});
        search.waitForFinished(5000);
        return search.readAllStandardOutput().simplified();
    }

    // The sitting periods of the first upload the companion received.
    QJsonArray firstReportedEvents() const {
        return companion.requests(QStringLiteral("/httpReport"))
            .front()
            .json()
            .value(QStringLiteral("events"))
            .toArray();
    }

    static std::vector<QJsonObject> offlineReports(const std::vector<TestCompanion::Request>& all) {
        std::vector<QJsonObject> found;
        for (const auto& request : all) {
            if (request.path == QLatin1String("/reportMacState") &&
                request.json().value(QStringLiteral("wentOffline")).toBool()) {
                found.push_back(request.json());
            }
        }
        return found;
    }

    // A paired run at ten times speed with its card shown and the default
    // settings (time away is the break), held over the end of its
    // one-minute work phase by someone who moved the pointer just before it
    // started and then sat still: `hold` starts what holds the reminder,
    // and while it lasts (`stillForMs` past the work end) there is no popup,
    // no notification and the card stands aside; `release` ends it, and the
    // popup (within `popupWithinMs`), the notification and the card (where
    // it was) come.
    void holdOverTheWorkEnd(Run& run, const std::function<void()>& hold,
                            const std::function<void()>& release, int popupWithinMs,
                            int stillForMs = 12000) {
        const int notificationsBefore = reminderNotifications();
        QVERIFY(run.pairWith(companion.host(), true));
        QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove_relative"),
                                                      QStringLiteral("--"), QStringLiteral("1"),
                                                      QStringLiteral("1")});
        run.start(companion.certificatePath(), true);
        QTRY_VERIFY_WITH_TIMEOUT(!cardPlace().isEmpty(), 10000);
        const QByteArray place = cardPlace();
        hold();
        if (QTest::currentTestFailed()) {
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(cardPlace().isEmpty(), 5000);
        // The minute runs out in six seconds; wait well past it.
        QTest::qWait(stillForMs);
        QVERIFY(!popupVisible());
        QCOMPARE(reminderNotifications(), notificationsBefore);
        QVERIFY(cardPlace().isEmpty());

        release();
        if (QTest::currentTestFailed()) {
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(popupVisible(), popupWithinMs);
        QTRY_VERIFY_WITH_TIMEOUT(reminderNotifications() > notificationsBefore, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(cardPlace(), place, 5000);
    }

private slots:
    void initTestCase() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() ||
            !bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.secrets"))) {
            QSKIP("needs the desktop session (run inside scripts/with-desktop)");
        }
        QVERIFY(companion.isUp());
    }
    void init() {
        companion.clearRequests();
        companion.setStandingAnswer(QStringLiteral("/reportMacState"), {200, "{}"});
        companion.setStandingAnswer(QStringLiteral("/httpReport"), {200, R"({"ok":true})"});
    }

    void quitsCleanlyWithOneOfflineReport_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void quitsCleanlyWithOneOfflineReport() {
        QFETCH(int, signalNumber);
        Run run;
        QVERIFY(run.pairWith(companion.host()));
        run.start(companion.certificatePath(), false);
        // Up and counting: the launch report has arrived.
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 1, 15000));
        QVERIFY(run.stop(signalNumber, 3500));
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
        const auto offline = offlineReports(companion.requests());
        QCOMPARE(offline.size(), size_t(1));
        QCOMPARE(offline[0].value(QStringLiteral("isRunning")).toBool(), false);
        QCOMPARE(offline[0].value(QStringLiteral("isPaused")).toBool(), true);
        QCOMPARE(offline[0].value(QStringLiteral("intervalMinutes")).toInt(), 1);
        const auto launch = companion.requests(QStringLiteral("/reportMacState")).front();
        QCOMPARE(launch.authorization, QStringLiteral("Bearer e2e-token"));
        QVERIFY(launch.json()
                    .value(QStringLiteral("deviceLabel"))
                    .toString()
                    .startsWith(QStringLiteral("Mac · ")));
    }

    void quitsInTimeWhenTheCompanionNeverAnswers() {
        companion.setStandingAnswer(QStringLiteral("/reportMacState"), {200, "{}", 30000});
        Run run;
        QVERIFY(run.pairWith(companion.host()));
        run.start(companion.certificatePath(), false);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 1, 15000));
        QVERIFY(run.stop(SIGTERM, 3500));
        QCOMPARE(run.process.exitCode(), 0);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 2, 1000));
        QCOMPARE(offlineReports(companion.requests()).size(), size_t(1));
    }

    void unpairedQuitSendsNothing() {
        Run run;
        run.start(companion.certificatePath(), false);
        // Up and running once it has stored its first settings.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(run.settingsPath()), 10000);
        QVERIFY(run.stop(SIGTERM, 3500));
        QCOMPARE(run.process.exitCode(), 0);
        QCOMPARE(companion.requests().size(), size_t(0));
        QVERIFY(QFile::exists(run.settingsPath()));
    }

    // Heartbeat, then the end of the first work phase uploads its sitting period.
    void workPhaseReachesTheCompanion() {
        const int notificationsBefore = reminderNotifications();
        Run run;
        QVERIFY(run.pairWith(companion.host()));
        run.start(companion.certificatePath(), true);
        // Launch report plus the first heartbeat 5 s (half a second here) later.
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 2, 15000));
        {
            const auto states = companion.requests(QStringLiteral("/reportMacState"));
            const qint64 atLaunch = states[0].json().value(QStringLiteral("remainingSec")).toInteger();
            const qint64 atBeat = states[1].json().value(QStringLiteral("remainingSec")).toInteger();
            // Nothing else changes in a running work phase, so the second
            // report is a heartbeat: 5 s in, or (when the keyring answered
            // around or after that, as it may at ten times speed) the 30 s one.
            QVERIFY2(atLaunch - atBeat >= 0 && atLaunch - atBeat <= 31 &&
                         !states[1].json().value(QStringLiteral("isRestPhase")).toBool(),
                     qPrintable(QStringLiteral("%1 then %2").arg(atLaunch).arg(atBeat)));
        }
        QVERIFY2(companion.waitForRequests(QStringLiteral("/httpReport"), 1, 30000),
                 run.process.readAll().constData());
        const QJsonArray events = firstReportedEvents();
        QCOMPARE(events.size(), 1);
        const QJsonObject event = events.first().toObject();
        QCOMPARE(event.value(QStringLiteral("type")).toString(), QStringLiteral("sedentary"));
        QCOMPARE(event.value(QStringLiteral("source")).toString(), QStringLiteral("mac"));
        const qint64 lasted = event.value(QStringLiteral("endAt")).toInteger() -
                              event.value(QStringLiteral("startAt")).toInteger();
        QVERIFY2(lasted >= 60000 && lasted <= 63000, qPrintable(QString::number(lasted)));
        // The rest phase was reported when it began.
        bool sawRest = false;
        for (const auto& r : companion.requests(QStringLiteral("/reportMacState"))) {
            sawRest = sawRest || r.json().value(QStringLiteral("isRestPhase")).toBool();
        }
        QVERIFY(sawRest);
        // The user saw it: the reminder popup is up and the notification server
        // holds the notification.
        QTRY_VERIFY_WITH_TIMEOUT(popupVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(reminderNotifications() > notificationsBefore, 10000);
        // Accepted, so it leaves the stored queue.
        QTRY_COMPARE_WITH_TIMEOUT(
            SedentaryEvent::decodeList(
                Preferences(run.settingsPath()).data(PrefKeys::syncPendingEvents).value_or("[]"))
                .value_or(QList<SedentaryEvent>{SedentaryEvent{}})
                .size(),
            0, 10000);
        QVERIFY(run.stop(SIGTERM, 5000));
    }

    // Time away is the break, in real time on the X11 desktop (its idle
    // counter is the source): work 2 min, rest 1 min; a hand on the mouse
    // 40 s in, then none for 70 s: no popup, no notification, one sitting
    // period of those 40 s; the mouse again, and a full 2:00 work phase.
    void timeAwayIsTheBreak() {
        const auto touch = [] {
            QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("mousemove_relative"),
                                                          QStringLiteral("3"), QStringLiteral("3")});
        };
        const int notificationsBefore = reminderNotifications();
        Run run;
        QVERIFY(run.pairWith(companion.host()));
        {
            Preferences preferences(run.settingsPath());
            preferences.setInteger(PrefKeys::reminderInterval, 2);
            preferences.setInteger(PrefKeys::restIntervalMinutes, 1);
            preferences.setBoolean(PrefKeys::countAwayAsBreak, true);
        }
        touch();
        run.start(companion.certificatePath(), false);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 1, 15000));
        const qint64 startedMs = QDateTime::currentMSecsSinceEpoch();
        QTest::qWait(40000);
        touch();
        const qint64 touchedMs = QDateTime::currentMSecsSinceEpoch();
        // Still from here: a minute to call it away, at once the rest length.
        QVERIFY2(companion.waitForRequests(QStringLiteral("/httpReport"), 1, 75000),
                 run.process.readAll().constData());
        const QJsonArray events = firstReportedEvents();
        QCOMPARE(events.size(), 1);
        const QJsonObject event = events.first().toObject();
        QCOMPARE(event.value(QStringLiteral("type")).toString(), QStringLiteral("sedentary"));
        const qint64 start = event.value(QStringLiteral("startAt")).toInteger();
        const qint64 end = event.value(QStringLiteral("endAt")).toInteger();
        QVERIFY2(std::abs(start - startedMs) < 3000, qPrintable(QString::number(start - startedMs)));
        QVERIFY2(std::abs(end - touchedMs) < 3000, qPrintable(QString::number(end - touchedMs)));
        QVERIFY(!popupVisible());
        QCOMPARE(reminderNotifications(), notificationsBefore);
        const QJsonObject held =
            companion.requests(QStringLiteral("/reportMacState")).back().json();
        QCOMPARE(held.value(QStringLiteral("isRestPhase")).toBool(), true);
        QCOMPARE(held.value(QStringLiteral("remainingSec")).toInteger(), 0);

        const size_t reportsBefore = companion.requests(QStringLiteral("/reportMacState")).size();
        touch();
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), reportsBefore + 1,
                                          5000));
        const QJsonObject back =
            companion.requests(QStringLiteral("/reportMacState")).back().json();
        QCOMPARE(back.value(QStringLiteral("isRestPhase")).toBool(), false);
        QCOMPARE(back.value(QStringLiteral("remainingSec")).toInteger(), 120);
        QVERIFY(!popupVisible());
        QVERIFY(run.stop(SIGTERM, 5000));
    }

    // A presentation over the work end, at ten times speed: the card steps
    // aside as it goes full screen; the minute ends with no popup, no
    // notification and nothing for the companion; leaving full screen brings
    // the popup and the notification at once and the card back where it was,
    // and the sitting period ends then.
    void fullScreenHoldsTheReminder() {
        Run run;
        QProcess presentation;
        holdOverTheWorkEnd(
            run,
            [&] {
                presentation.start(QStringLiteral(VORBEL_FULLSCREEN_WINDOW), {});
                QVERIFY(presentation.waitForStarted(5000));
            },
            [&] {
                QVERIFY(companion.requests(QStringLiteral("/httpReport")).empty());
                presentation.write("normal\n");
            },
            3000);
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY2(companion.waitForRequests(QStringLiteral("/httpReport"), 1, 15000),
                 run.process.readAll().constData());
        const QJsonObject event = firstReportedEvents().first().toObject();
        // It ended when the presentation did, some twelve real seconds (two
        // minutes here) after the minute ran out.
        const qint64 lasted = event.value(QStringLiteral("endAt")).toInteger() -
                              event.value(QStringLiteral("startAt")).toInteger();
        QVERIFY2(lasted > 100000, qPrintable(QString::number(lasted)));
        presentation.closeWriteChannel();
        presentation.waitForFinished(5000);
        QVERIFY(run.stop(SIGTERM, 5000));
    }

    // Killed (kill -9) in the middle of a sitting period: the next start ends
    // that period in the history, once, as an unclean exit at the last
    // moment the program was known to run (its half-minute check: three real
    // seconds at ten times speed).
    void killedMidPeriodIsRecoveredOnce() {
        Run run;
        {
            Preferences preferences(run.settingsPath());
            preferences.setBoolean(PrefKeys::countAwayAsBreak, false);
            preferences.setBoolean(PrefKeys::loginAutostartOffered, true);
        }
        run.start(companion.certificatePath(), true);
        QVERIFY(run.process.waitForStarted(5000));
        QTest::qWait(5000);
        QVERIFY(run.stop(SIGKILL, 5000));
        for (int again = 0; again < 2; ++again) {
            run.start(companion.certificatePath(), true);
            QTRY_VERIFY_WITH_TIMEOUT(run.process.peek(1 << 16).contains("推迟提醒"), 10000);
            QVERIFY(run.stop(SIGTERM, 5000));
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "killed");
        db.setDatabaseName(run.config.filePath(QStringLiteral("data/vorbel/history.sqlite")));
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(QStringLiteral("SELECT ending, length_ms FROM periods ORDER BY id")));
        QStringList endings;
        qint64 killedLength = -1;
        while (query.next()) {
            endings << query.value(0).toString();
            if (killedLength < 0) {
                killedLength = query.value(1).toLongLong();
            }
        }
        QCOMPARE(endings, QStringList({"unclean-exit", "quit", "quit"}));
        // Alive when it started and at its checks 30 and 60 s (fake) later;
        // killed some 50 s in.
        QVERIFY2(killedLength >= 25000 && killedLength <= 60000,
                 qPrintable(QString::number(killedLength)));
        query.finish();
        db.close();
    }

    // A call over the end of the work minute, in the desktop with a sound
    // server (ctest's tst_endtoend_call): while another program records from
    // the microphone no popup and no notification, the card stepped aside
    // and the console saying what it watches; the recording ends, and the
    // reminder comes ten seconds later (one real second at ten times speed).
    // Nobody types in the call: the X server's idle counter says "away"
    // after a real minute, which must not end the sitting as a break (at
    // ten times speed that would come some 25 real seconds later).
    void callHoldsTheReminder() {
        if (!QFile::exists(qEnvironmentVariable("XDG_RUNTIME_DIR") + "/pulse/native")) {
            QSKIP("needs a sound server (scripts/with-desktop --sound)");
        }
        Run run;
        QProcess call;
        holdOverTheWorkEnd(
            run,
            [&] {
                QVERIFY(run.process.peek(1 << 16).contains("通话（麦克风录音、摄像头）"));
                call.start(QStringLiteral(VORBEL_CAPTURE_STREAM),
                           {QStringLiteral("vorbel-microphone")});
                QVERIFY(call.waitForReadyRead(5000));
            },
            [&] {
                call.closeWriteChannel();
                QVERIFY(call.waitForFinished(5000));
            },
            // The call's end counts ten (program) seconds later.
            5000, 95000);
        if (QTest::currentTestFailed()) {
            return;
        }
        QVERIFY(run.stop(SIGTERM, 5000));
    }

    // "5 分钟后再提醒" pressed on the reminder's notification, on a session
    // bus of the test's own whose notification server shows actions, at ten
    // times speed: the popup and the notification go, the work phase goes on,
    // and the next reminder comes five minutes (thirty seconds here) later.
    void postponeFromTheNotification() {
        PrivateBus bus;
        QVERIFY(bus.isUp());
        ActionNotificationServer server;
        QVERIFY(bus.serve(QStringLiteral("org.freedesktop.Notifications"),
                          QStringLiteral("/org/freedesktop/Notifications"), &server));
        QDBusConnection serverBus = bus.connect(QStringLiteral("org.freedesktop.Notifications"));
        Run run;
        {
            Preferences preferences(run.settingsPath());
            preferences.setInteger(PrefKeys::reminderInterval, 1);
            preferences.setBoolean(PrefKeys::countAwayAsBreak, false);
            preferences.setBoolean(PrefKeys::loginAutostartOffered, true);
        }
        run.start(companion.certificatePath(), true, bus.address());
        QTRY_COMPARE_WITH_TIMEOUT(server.posted.size(), 1, 20000);
        QCOMPARE(server.lastActions, QStringList({"postpone", "5 分钟后再提醒"}));
        QTRY_VERIFY_WITH_TIMEOUT(popupVisible(), 5000);

        QDBusMessage press = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
        press << server.posted[0] << QStringLiteral("postpone");
        QVERIFY(serverBus.send(press));
        QTRY_VERIFY_WITH_TIMEOUT(!popupVisible(), 5000);
        QTRY_COMPARE(server.closed, QList<uint>{server.posted[0]});
        QElapsedTimer postponed;
        postponed.start();
        QTRY_COMPARE_WITH_TIMEOUT(server.posted.size(), 2, 60000);
        // Five minutes at ten times speed: thirty seconds, give or take the
        // beats on either side.
        QVERIFY2(postponed.elapsed() > 25000 && postponed.elapsed() < 40000,
                 qPrintable(QString::number(postponed.elapsed())));
        QTRY_VERIFY_WITH_TIMEOUT(popupVisible(), 5000);
        QVERIFY(run.stop(SIGTERM, 5000));
    }

    // An event whose report returned is on disk: a kill loses nothing, and the
    // next start uploads it.
    void killedProgramUploadsTheEventOnNextStart() {
        companion.setStandingAnswer(QStringLiteral("/httpReport"), {503, "{}"});
        Run run;
        QVERIFY(run.pairWith(companion.host()));
        run.start(companion.certificatePath(), true);
        QVERIFY(companion.waitForRequests(QStringLiteral("/httpReport"), 1, 30000));
        ::kill(pid_t(run.process.processId()), SIGKILL);
        QVERIFY(run.process.waitForFinished(5000));

        const auto stored = SedentaryEvent::decodeList(Preferences(run.settingsPath())
                                                           .data(PrefKeys::syncPendingEvents)
                                                           .value_or(QByteArray()));
        QVERIFY(stored);
        QCOMPARE(stored->size(), 1);
        const QString clientId = stored->first().clientId;

        companion.clearRequests();
        companion.setStandingAnswer(QStringLiteral("/httpReport"), {200, R"({"ok":true})"});
        run.start(companion.certificatePath(), false);
        // The start-up upload comes two seconds after launch.
        QVERIFY(companion.waitForRequests(QStringLiteral("/httpReport"), 1, 15000));
        const QJsonArray sent = firstReportedEvents();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().toObject().value(QStringLiteral("clientId")).toString(), clientId);
        QVERIFY(run.stop(SIGTERM, 5000));
    }

    void unauthorizedAnswerUnpairs() {
        companion.setStandingAnswer(QStringLiteral("/reportMacState"), {401, "{}"});
        Run run;
        QVERIFY(run.pairWith(companion.host()));
        run.start(companion.certificatePath(), false);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 1, 15000));
        QTRY_VERIFY_WITH_TIMEOUT(!Preferences(run.settingsPath()).contains(PrefKeys::syncHost),
                                 10000);
        QVERIFY(!Preferences(run.settingsPath()).contains(PrefKeys::syncOpenid));
        QCOMPARE(loadSecret(*run.secrets()), std::nullopt);
        QVERIFY(run.process.state() == QProcess::Running);
        companion.clearRequests();
        QVERIFY(run.stop(SIGTERM, 3500));
        QCOMPARE(run.process.exitCode(), 0);
        // Unpaired now: the quit report is not sent.
        QCOMPARE(companion.requests().size(), size_t(0));
    }

    // "退出" in the tray menu takes the same quit path as the signals.
    void quitFromTheTrayMenu() {
        Run run;
        QVERIFY(run.pairWith(companion.host()));
        run.start(companion.certificatePath(), false);
        QVERIFY(companion.waitForRequests(QStringLiteral("/reportMacState"), 1, 15000));
        QProcess geometry;
        geometry.start(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
        QVERIFY(geometry.waitForFinished(5000));
        const int width =
            QString::fromUtf8(geometry.readAll()).split(QLatin1Char(' ')).first().toInt();
        QVERIFY(width > 0);
        // Embedded in the tray (trayer, top right): the icon's pixels are there.
        QTRY_VERIFY_WITH_TIMEOUT(coloursAt(QRect(width - 32, 0, 32, 32)) > 8, 10000);
        // Right click on the icon, then the last item of the menu once it is up.
        const int windowsBefore = visibleWindowsOf(run.process.processId());
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::number(width - 16),
                           QStringLiteral("16"), QStringLiteral("click"), QStringLiteral("3")});
        QTRY_VERIFY_WITH_TIMEOUT(visibleWindowsOf(run.process.processId()) > windowsBefore, 5000);
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")});
        QVERIFY2(run.process.waitForFinished(5000), run.process.readAll().constData());
        QCOMPARE(run.process.exitCode(), 0);
        QCOMPARE(offlineReports(companion.requests()).size(), size_t(1));
    }
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "tst_endtoend.moc"
