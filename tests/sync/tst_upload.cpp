/*
 * Tests how SyncService stores reported activity events in the preferences queue and uploads them
 * to /httpReport on TestCompanion. init sets a standing answer of 200 with {"ok":true}. Tests
 * needing another answer enqueue one or replace the standing answer. Each test reports or
 * pre-stores events, fires the armed flush through flushOnce, and then checks the stored queue,
 * pendingCount, lastError, lastSyncAt and the delay of the next armed flush.
 */
#include <QtTest>

#include "SyncFixture.h"

// Registering the metatype lets Answer be a QTest data column read with QFETCH.
Q_DECLARE_METATYPE(TestCompanion::Answer)

namespace {
// A fixed UTC start makes the event timestamps and their date strings predictable.
const QDateTime kStart(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
}

// The activity event queue and its upload against a real HTTPS companion.
// Flushes that would wait are fired at once by the test (runPendingFlushNow);
// what is checked is the delay they were armed with.
class UploadTest : public QObject {
    Q_OBJECT

    TestCompanion companion;

    // Queues n sitting periods of one minute each.
    static void queueEvents(SyncService& service, int n) {
        // Each event lasts 60 s and the events start 120 s apart. Event 0 covers start to +60 s,
        // event 1 covers +120 s to +180 s, and so on.
        for (int i = 0; i < n; ++i) {
            service.reportSedentary(kStart.addSecs(i * 120), kStart.addSecs(i * 120 + 60));
        }
    }
    // Fires the armed flush and waits for its answer to be handled.
    bool flushOnce(SyncFixture& f, size_t requestsBefore) {
        // The spy is made before firing, so a quick answer's signal is not missed.
        QSignalSpy applied(f.service.get(), &SyncService::lastSyncAtChanged);
        f.service->runPendingFlushNow();
        // Waits up to 20 s for one more /httpReport request than had been seen before.
        if (!companion.waitForRequests(QStringLiteral("/httpReport"), requestsBefore + 1, 20000)) {
            return false;
        }
        // The answer is handled on the main thread; give it the moment it needs.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            QTest::qWait(20);
            // The answer counts as handled once one of three things happens: lastSyncAt changed, a
            // 60 s retry was armed, or the service became unpaired after a 401.
            if (!applied.isEmpty() || f.service->pendingFlushDelayMs() == 60000 ||
                !f.service->isPaired()) {
                return true;
            }
        }
        return false;
    }

private slots:
    void initTestCase() {
        QVERIFY(companion.isUp());
        trustTestCompanion(companion);
    }
    void init() {
        companion.clearRequests();
        companion.setStandingAnswer(QStringLiteral("/httpReport"), {200, R"({"ok":true})"});
    }

    void minimumDurations() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        // 29 s of sitting and 4999 ms of manual activity are both dropped. The minimums are 30 s
        // and 5 s, as the next two reports show.
        service.reportSedentary(kStart, kStart.addSecs(29));
        service.reportManual(kStart, kStart.addMSecs(4999));
        QCOMPARE(service.pendingCount(), 0);
        service.reportSedentary(kStart, kStart.addSecs(30));
        service.reportManual(kStart, kStart.addSecs(5));
        QCOMPARE(service.pendingCount(), 2);
        const auto queue = f.storedQueue();
        QCOMPARE(queue.size(), 2);
        QCOMPARE(queue[0].type, QStringLiteral("sedentary"));
        QCOMPARE(queue[1].type, QStringLiteral("manual"));
        QCOMPARE(queue[0].startAt, kStart.toMSecsSinceEpoch());
        QCOMPARE(queue[0].endAt, kStart.addSecs(30).toMSecsSinceEpoch());
        QCOMPARE(queue[0].date, QStringLiteral("2026-03-02"));
        QCOMPARE(queue[0].source, QStringLiteral("mac"));
        // Each clientId has 36 characters, is upper case, and differs from event to event.
        QCOMPARE(queue[0].clientId, queue[0].clientId.toUpper());
        QCOMPARE(queue[0].clientId.size(), 36);
        QVERIFY(queue[0].clientId != queue[1].clientId);
        // A newly queued event arms a flush 300 ms later.
        QCOMPARE(service.pendingFlushDelayMs(), std::optional<int>(300));
    }

    void dateIsTheLocalDayOfTheEnd() {
        SyncFixture f;
        // In UTC+8, 16:30 UTC plus 60 s ends at 00:31 local time. The stored date is therefore the
        // day after the UTC date.
        f.clock.setTimeZone(QTimeZone(8 * 3600));
        SyncService& service = f.startPaired(companion.host());
        const QDateTime lateUtc(QDate(2026, 3, 2), QTime(16, 30), QTimeZone::utc());
        service.reportSedentary(lateUtc, lateUtc.addSecs(60));
        QCOMPARE(f.storedQueue().first().date, QStringLiteral("2026-03-03"));
    }

    void unpairedDropsReportsAndDoesNotFlush() {
        SyncFixture f;
        SyncService& service = f.start();
        queueEvents(service, 3);
        QCOMPARE(service.pendingCount(), 0);
        QVERIFY(f.storedQueue().isEmpty());
        service.flush();
        // The 200 ms wait gives any stray request time to reach the companion before the count is
        // checked.
        QTest::qWait(200);
        QCOMPARE(companion.requests().size(), size_t(0));
    }

    void queueKeepsTheNewest500() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        // At 501 events the oldest is dropped. The first stored event is then event 1, starting at
        // start +120 s.
        queueEvents(service, 501);
        QCOMPARE(service.pendingCount(), 500);
        const auto queue = f.storedQueue();
        QCOMPARE(queue.size(), 500);
        QCOMPARE(queue.first().startAt, kStart.addSecs(120).toMSecsSinceEpoch());
    }

    void uploadsInBatchesOfFifty() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        // 120 events are sent as batches of 50, 50 and 20.
        queueEvents(service, 120);
        const QList<SedentaryEvent> queued = f.storedQueue();
        for (int batch = 0; batch < 3; ++batch) {
            // The batch index equals the number of requests made before it.
            QVERIFY(flushOnce(f, size_t(batch)));
            if (batch < 2) {
                // The next batch follows one second after each answer.
                QCOMPARE(service.pendingFlushDelayMs(), std::optional<int>(1000));
            }
        }
        const auto requests = companion.requests(QStringLiteral("/httpReport"));
        QCOMPARE(requests.size(), size_t(3));
        QList<int> sizes;
        for (const auto& r : requests) {
            sizes << int(r.json().value(QStringLiteral("events")).toArray().size());
            QCOMPARE(r.authorization, QStringLiteral("Bearer tok-1"));
        }
        QCOMPARE(sizes, QList<int>({50, 50, 20}));
        // Oldest first, as stored.
        QCOMPARE(requests[0].json()["events"].toArray().first().toObject()["clientId"].toString(),
                 queued.first().clientId);
        QCOMPARE(service.pendingCount(), 0);
        QVERIFY(f.storedQueue().isEmpty());
        QVERIFY(!service.pendingFlushDelayMs());  // nothing left, nothing armed
        QVERIFY(service.lastError().isEmpty());
        // lastSyncAt comes from the fixture's clock, not the wall clock.
        QCOMPARE(service.lastSyncAt(), f.clock.now());
    }

    // Each row is one answer to a batch of A, B and C. The whole batch failing arms a 60 s retry.
    // A partial result arms 1 s. Everything settled arms nothing.
    void answers_data() {
        QTest::addColumn<TestCompanion::Answer>("answer");
        QTest::addColumn<QStringList>("remaining");  // client ids "A", "B", "C" left queued
        QTest::addColumn<QString>("lastError");      // "*": any non-empty text
        QTest::addColumn<int>("nextFlushMs");        // 0: none armed
        QTest::addColumn<bool>("paired");
        const QStringList all{"A", "B", "C"};
        const QStringList none;
        const auto results = [](const QByteArray& items) {
            return TestCompanion::Answer{200, R"({"results":[)" + items + "]}"};
        };
        QTest::newRow("transport error")
            << TestCompanion::Answer{200, "{\"ok\":true}", 0, true} << all << "*" << 60000 << true;
        // A 401 unpairs the service, removes the queue from disk and sets a fixed message.
        QTest::newRow("401 unpairs") << TestCompanion::Answer{401, "{}"} << none
                                     << "配对已在小程序端取消，请重新生成配对码连接" << 0 << false;
        // 5xx answers keep everything, set no error text, and retry in 60 s.
        QTest::newRow("500") << TestCompanion::Answer{500, "{}"} << all << "" << 60000 << true;
        QTest::newRow("503") << TestCompanion::Answer{503, "nope"} << all << "" << 60000 << true;
        // Below 500, only a JSON object is an answer about the events; any
        // other body (a portal's page, a proxy's error, a cut-off answer)
        // removes nothing and is tried again later.
        const QString unreadable = QStringLiteral("：服务响应解析失败");
        QTest::newRow("400 empty body")
            << TestCompanion::Answer{400, ""} << all << "服务返回 400" + unreadable << 60000 << true;
        QTest::newRow("200 HTML page")
            << TestCompanion::Answer{200, "<html>portal</html>"} << all
            << "服务返回 200" + unreadable << 60000 << true;
        QTest::newRow("200 empty body")
            << TestCompanion::Answer{200, ""} << all << "服务返回 200" + unreadable << 60000 << true;
        QTest::newRow("200 JSON array")
            << TestCompanion::Answer{200, "[]"} << all << "服务返回 200" + unreadable << 60000 << true;
        QTest::newRow("400 cut-off JSON")
            << TestCompanion::Answer{400, R"({"ok":tr)"} << all << "服务返回 400" + unreadable
            << 60000 << true;
        QTest::newRow("404 HTML page")
            << TestCompanion::Answer{404, "<html>Not Found</html>"} << all
            << "服务返回 404" + unreadable << 60000 << true;
        QTest::newRow("429 empty body")
            << TestCompanion::Answer{429, ""} << all << "服务返回 429" + unreadable << 60000 << true;
        // Redirects are not followed: nothing was answered.
        QTest::newRow("302") << TestCompanion::Answer{302, ""} << all << "" << 60000 << true;
        QTest::newRow("307 with an ok body")
            << TestCompanion::Answer{307, R"({"ok":true})"} << all << "" << 60000 << true;
        // Below 500, a JSON object body is read just as for 200, so ok true on a 400 settles the
        // whole batch.
        QTest::newRow("400 whole batch ok")
            << TestCompanion::Answer{400, R"({"ok":true})"} << none << "" << 0 << true;
        QTest::newRow("400 per-event results")
            << TestCompanion::Answer{400, R"({"results":[{"clientId":"B","ok":true}]})"}
            << QStringList{"A", "C"} << "" << 1000 << true;
        QTest::newRow("whole batch ok")
            << TestCompanion::Answer{200, R"({"ok":true})"} << none << "" << 0 << true;
        QTest::newRow("whole batch refused")
            << TestCompanion::Answer{200, R"({"ok":false,"code":"E_LIMIT","msg":"slow down"})"}
            << all << "E_LIMIT: slow down" << 60000 << true;
        // When msg is missing, the code stands in for it. An empty object gives "ERR" for both.
        QTest::newRow("403 classified by body")
            << TestCompanion::Answer{403, R"({"ok":false,"code":"E_FORBIDDEN"})"} << all
            << "E_FORBIDDEN: E_FORBIDDEN" << 60000 << true;
        QTest::newRow("404 empty object")
            << TestCompanion::Answer{404, "{}"} << all << "ERR: ERR" << 60000 << true;
        // A succeeds and is removed. BAD_TYPE is permanent, so B is removed and its code and msg
        // become the error text. LATER keeps C for another try in 1 s.
        QTest::newRow("per-event results")
            << results(R"({"clientId":"A","ok":true},)"
                       R"({"clientId":"B","ok":false,"code":"BAD_TYPE","msg":"类型错误"},)"
                       R"({"clientId":"C","ok":false,"code":"LATER"})")
            << QStringList{"C"} << "事件被拒（BAD_TYPE）：类型错误" << 1000 << true;
        // A rejection without a code is reported as UNKNOWN and stays queued.
        QTest::newRow("rejection without code or msg")
            << results(
                   R"({"clientId":"A","ok":false},{"clientId":"B","ok":true},{"clientId":"C","ok":true})")
            << QStringList{"A"} << "事件被拒（UNKNOWN）：UNKNOWN" << 1000 << true;
        // ok must be the JSON value true. The string "true" counts as a rejection.
        QTest::newRow("ok as a string is not ok")
            << results(
                   R"({"clientId":"A","ok":"true"},{"clientId":"B","ok":true},{"clientId":"C","ok":true})")
            << QStringList{"A"} << "事件被拒（UNKNOWN）：UNKNOWN" << 1000 << true;
        // Items with no clientId or an empty one are skipped. They settle nothing, even with ok
        // true.
        QTest::newRow("items without clientId skipped")
            << results(R"({"ok":true},{"clientId":"","ok":true},{"clientId":"B","ok":true})")
            << QStringList{"A", "C"} << "" << 1000 << true;
        QTest::newRow("empty results") << results("") << all << "" << 1000 << true;
        // When results holds no objects, the top-level ok true settles the whole batch.
        QTest::newRow("results with non-objects")
            << TestCompanion::Answer{200, R"({"results":[1,"x"],"ok":true})"} << none << "" << 0
            << true;
        // Ids outside the batch are ignored for removal, but Y's BAD_TYPE still sets the error
        // text.
        QTest::newRow("results naming ids never sent")
            << results(R"({"clientId":"X","ok":true},{"clientId":"B","ok":true},)"
                       R"({"clientId":"Y","ok":false,"code":"BAD_TYPE"})")
            << QStringList{"A", "C"} << "事件被拒（BAD_TYPE）：BAD_TYPE" << 1000 << true;
        // BAD_RANGE, BAD_DURATION and BAD_TYPE all remove their events. The error text comes from
        // the first one.
        QTest::newRow("every permanent code drops")
            << results(R"({"clientId":"A","ok":false,"code":"BAD_RANGE"},)"
                       R"({"clientId":"B","ok":false,"code":"BAD_DURATION"},)"
                       R"({"clientId":"C","ok":false,"code":"BAD_TYPE"})")
            << none << "事件被拒（BAD_RANGE）：BAD_RANGE" << 0 << true;
        QTest::newRow("huge body")
            << TestCompanion::Answer{200, QByteArray(6 << 20, 'x')} << all << "*" << 60000 << true;
    }
    void answers() {
        QFETCH(TestCompanion::Answer, answer);
        QFETCH(QStringList, remaining);
        QFETCH(QString, lastError);
        QFETCH(int, nextFlushMs);
        QFETCH(bool, paired);
        SyncFixture f;
        // Three stored events with known ids.
        QList<SedentaryEvent> events;
        for (const QString id : {"A", "B", "C"}) {
            // Each event runs from 1000 ms to 61000 ms, so 60 s, above the 30 s sitting minimum.
            events << SedentaryEvent{id, 1000, 61000, "sedentary", "2026-03-02", "mac"};
        }
        f.preferences.setData(PrefKeys::syncPendingEvents, SedentaryEvent::encodeList(events));
        SyncService& service = f.startPaired(companion.host());
        QCOMPARE(service.pendingCount(), 3);
        companion.enqueue(QStringLiteral("/httpReport"), answer);

        QVERIFY(flushOnce(f, 0));
        QStringList left;
        for (const SedentaryEvent& e : f.storedQueue()) {
            left << e.clientId;
        }
        QCOMPARE(left, remaining);
        QCOMPARE(service.isPaired(), paired);
        if (paired) {
            QCOMPARE(service.pendingCount(), int(remaining.size()));
        } else {
            QCOMPARE(service.pendingCount(), 0);
            QVERIFY(!Preferences(f.preferences.filePath()).contains(PrefKeys::syncPendingEvents));
        }
        if (lastError == QLatin1String("*")) {
            QVERIFY(!service.lastError().isEmpty());
        } else {
            QCOMPARE(service.lastError(), lastError);
        }
        if (paired) {
            // The flush delay is checked only while paired. An unpaired service arms nothing to
            // compare.
            QCOMPARE(service.pendingFlushDelayMs().value_or(0), nextFlushMs);
        }
    }

    void eventQueuedDuringAFlightSurvives() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        queueEvents(service, 2);
        // The 500 ms delay keeps the upload in flight long enough for a report to arrive
        // meanwhile.
        companion.enqueue(QStringLiteral("/httpReport"), {200, R"({"ok":true})", 500});
        service.runPendingFlushNow();
        QVERIFY(companion.waitForRequests(QStringLiteral("/httpReport"), 1, 10000));
        service.reportManual(kStart.addSecs(1000), kStart.addSecs(1010));  // while in flight
        // The new event counts at once. After the answer only the two sent events are removed,
        // leaving the manual one.
        QCOMPARE(service.pendingCount(), 3);
        QTRY_COMPARE(service.pendingCount(), 1);
        const auto queue = f.storedQueue();
        QCOMPARE(queue.size(), 1);
        QCOMPARE(queue.first().type, QStringLiteral("manual"));
        QCOMPARE(service.pendingFlushDelayMs(), std::optional<int>(1000));
    }

    void oneUploadAtATime() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        queueEvents(service, 2);
        // The 400 ms delay keeps the first upload in flight while the further flush calls arrive,
        // so they must not start a second request.
        companion.enqueue(QStringLiteral("/httpReport"), {200, R"({"ok":true})", 400});
        service.flush();
        service.flush();
        service.flush();
        QTRY_COMPARE(service.pendingCount(), 0);
        QCOMPARE(companion.requests(QStringLiteral("/httpReport")).size(), size_t(1));
    }

    void startUpFlushIsArmedForTwoSeconds() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        // A paired start arms its first flush for 2 s.
        QCOMPARE(service.pendingFlushDelayMs(), std::optional<int>(2000));
    }

    // An answer can only settle the batch it answers: ids of events that
    // were queued but not sent stay queued even when the answer names them.
    void answerRemovesOnlyItsBatch() {
        SyncFixture f;
        SyncService& service = f.startPaired(companion.host());
        queueEvents(service, 120);
        QByteArray items;
        // The answer marks all 120 queued ids as ok, but only the 50 sent are removed, leaving 70.
        for (const SedentaryEvent& e : f.storedQueue()) {
            items += QByteArray(items.isEmpty() ? "" : ",") + "{\"clientId\":\"" +
                     e.clientId.toUtf8() + "\",\"ok\":true}";
        }
        companion.enqueue(QStringLiteral("/httpReport"), {200, R"({"results":[)" + items + "]}"});
        QVERIFY(flushOnce(f, 0));
        QCOMPARE(service.pendingCount(), 70);
        QCOMPARE(f.storedQueue().size(), 70);
    }

    // Events turned away for now are asked about again ever more slowly, up
    // to five minutes; progress or a new event brings the pace back.
    void temporaryRejectionsBackOff() {
        SyncFixture f;
        f.preferences.setData(
            PrefKeys::syncPendingEvents,
            SedentaryEvent::encodeList({{"A", 1000, 61000, "sedentary", "2026-03-02", "mac"}}));
        SyncService& service = f.startPaired(companion.host());
        companion.setStandingAnswer(
            QStringLiteral("/httpReport"),
            {200, R"({"results":[{"clientId":"A","ok":false,"code":"LATER"}]})"});
        QList<int> delays;
        // With A rejected as LATER each time, the delay doubles from 1000 ms per flush and stops
        // at 300000 ms.
        for (int i = 0; i < 11; ++i) {
            QVERIFY(flushOnce(f, size_t(i)));
            delays << service.pendingFlushDelayMs().value_or(0);
        }
        QCOMPARE(delays, QList<int>({1000, 2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000,
                                     300000, 300000}));
        QCOMPARE(service.pendingCount(), 1);
        // A new event: tried soon, and the pace starts over.
        service.reportSedentary(kStart, kStart.addSecs(60));
        // The new event arms 300 ms and restarts the back-off, so the next two rejections give
        // 1000 and then 2000.
        QCOMPARE(service.pendingFlushDelayMs(), std::optional<int>(300));
        QVERIFY(flushOnce(f, 11));
        QCOMPARE(service.pendingFlushDelayMs(), std::optional<int>(1000));
        QVERIFY(flushOnce(f, 12));
        QCOMPARE(service.pendingFlushDelayMs(), std::optional<int>(2000));
        // Progress: the next batch follows one second later, and so does the
        // one after a rejection.
        companion.setStandingAnswer(
            QStringLiteral("/httpReport"),
            {200, R"({"results":[{"clientId":"A","ok":true}]})"});
        // A succeeds. The new event has no result and stays queued, and the next flush follows in
        // 1 s.
        QVERIFY(flushOnce(f, 13));
        QCOMPARE(service.pendingCount(), 1);
        QCOMPARE(service.pendingFlushDelayMs(), std::optional<int>(1000));
    }
};

QTEST_GUILESS_MAIN(UploadTest)
#include "tst_upload.moc"
