/*
 * Tests EventQueue::decode on whole, damaged and cut-off stored queues, then the queue's behaviour
 * on a settings file. Damaged records are dropped while the rest are kept. The unreadable bytes
 * are copied to an owner-only file once per distinct content. The length cap drops the oldest
 * records.
 */
#include <sys/stat.h>

#include <QtTest>

#include "StdoutCapture.h"
#include "platform/Preferences.h"
#include "sync/EventQueue.h"

// The stored queue: one bad record costs only itself, and bytes that did not
// decode are copied aside before anything overwrites them.
class EventQueueTest : public QObject {
    Q_OBJECT

    static QByteArray event(const char* id, const char* startAt = "1000") {
        // startAt is pasted in raw, so a row can put a string or a fraction there to make one
        // record fail to decode.
        return QByteArray("{\"clientId\":\"") + id + "\",\"startAt\":" + startAt +
               ",\"endAt\":61000,\"type\":\"sedentary\",\"date\":\"2026-03-02\",\"source\":\"mac\"}";
    }
    static QStringList ids(const QList<SedentaryEvent>& events) {
        QStringList result;
        for (const SedentaryEvent& e : events) {
            result << e.clientId;
        }
        return result;
    }

private slots:
    void decode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("kept");
        // whole is true only when every byte decoded into kept records; blank input counts as an
        // empty, whole queue.
        QTest::addColumn<bool>("whole");
        const QByteArray a = event("A"), b = event("B"), c = event("C");
        QTest::newRow("all good") << "[" + a + "," + b + "]" << QStringList{"A", "B"} << true;
        QTest::newRow("empty array") << QByteArray("[]") << QStringList{} << true;
        QTest::newRow("blank") << QByteArray("  ") << QStringList{} << true;
        QTest::newRow("one wrong type among good ones")
            << "[" + a + "," + event("B", "\"soon\"") + "," + c + "]" << QStringList{"A", "C"}
            << false;
        QTest::newRow("a member missing")
            << "[" + a + ",{\"clientId\":\"B\"}," + c + "]" << QStringList{"A", "C"} << false;
        QTest::newRow("not an object") << "[" + a + ",42,\"x\",[1]," + c + "]"
                                       << QStringList{"A", "C"} << false;
        QTest::newRow("fraction time")
            << "[" + event("A", "1000.5") + "," + b + "]" << QStringList{"B"} << false;
        // c.left(30) ends right after C's startAt value, so that record never closes and only A
        // and B are kept.
        QTest::newRow("cut inside the last value")
            << "[" + a + "," + b + "," + c.left(30) << QStringList{"A", "B"} << false;
        // The cut falls inside a string holding ], so the decoder must not treat that bracket as
        // the end of the list.
        QTest::newRow("cut inside a string with a bracket")
            << "[" + a + ",{\"clientId\":\"x],{\"" << QStringList{"A"} << false;
        QTest::newRow("brackets and escapes inside strings")
            << "[" + event("A\\\"]},{") + "," + b + "]" << QStringList{"A\"]},{", "B"} << true;
        QTest::newRow("trailing garbage") << "[" + a + "]xyz" << QStringList{"A"} << false;
        // Valid JSON that is not an array keeps nothing and is not whole.
        QTest::newRow("not an array") << QByteArray("{\"events\":[]}") << QStringList{} << false;
        QTest::newRow("not JSON") << QByteArray("garbage") << QStringList{} << false;
    }
    void decode() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, kept);
        QFETCH(bool, whole);
        const EventQueue::Decoded decoded = EventQueue::decode(bytes);
        QCOMPARE(ids(decoded.events), kept);
        QCOMPARE(decoded.whole, whole);
    }

    // The good records survive the next append; the stored bytes are in a
    // private file beside the settings before the key is rewritten.
    void badRecordIsSetAsideAndTheRestKept() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vorbel.ini"));
        const QByteArray stored = "[" + event("A") + ",{\"clientId\":7}," + event("B") + "]";
        Preferences preferences(path);
        preferences.setData(PrefKeys::syncPendingEvents, stored);

        // Captures the console from before the queue loads until after the append; exactly one
        // warning line is expected in that span.
        StdoutCapture capture;
        EventQueue queue(preferences);
        QCOMPARE(ids(queue.events()), (QStringList{"A", "B"}));
        // C joins A and B, so the rewritten key decodes whole with three records.
        queue.append(SedentaryEvent{"C", 1, 2, "manual", "2026-03-02", "mac"});
        QCOMPARE(capture.text().count("待同步事件中有无法读取的记录"), 1);

        const auto reread = EventQueue::decode(
            *Preferences(path).data(PrefKeys::syncPendingEvents));
        QCOMPARE(ids(reread.events), (QStringList{"A", "B", "C"}));
        QVERIFY(reread.whole);
        const QStringList aside =
            QDir(dir.path()).entryList({QStringLiteral("sync.pendingEvents.unreadable-*")});
        QCOMPARE(aside.size(), 1);
        QFile copy(dir.filePath(aside.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        // The copy holds the original bytes, bad record included.
        QCOMPARE(copy.readAll(), stored);
        struct stat info {};
        QCOMPARE(::stat(QFile::encodeName(copy.fileName()).constData(), &info), 0);
        // Only the owner may read or write the copy.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
    }

    // Starts that find the same unreadable queue (it is rewritten only when
    // the queue changes) keep one copy of it; other bytes get their own.
    void sameUnreadableBytesAreSetAsideOnce() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("vorbel.ini"));
        const QByteArray first = "[" + event("A") + ",{\"clientId\":7}]";
        const QByteArray second = "[" + event("B") + ",{\"clientId\":8}]";
        const auto copies = [&dir] {
            return QDir(dir.path()).entryList({QStringLiteral("sync.pendingEvents.unreadable-*")});
        };
        Preferences(path).setData(PrefKeys::syncPendingEvents, first);
        // Three starts on the same bytes. None changes the queue, so the key is never rewritten
        // and stays unreadable.
        for (int start = 0; start < 3; ++start) {
            Preferences preferences(path);
            EventQueue queue(preferences);
            QCOMPARE(ids(queue.events()), QStringList{"A"});
        }
        QCOMPARE(copies().size(), 1);
        Preferences(path).setData(PrefKeys::syncPendingEvents, second);
        {
            Preferences preferences(path);
            EventQueue queue(preferences);
        }
        // Different bytes make a second copy rather than replacing the first.
        QCOMPARE(copies().size(), 2);
    }

    void capKeepsTheNewest() {
        QTemporaryDir dir;
        Preferences preferences(dir.filePath(QStringLiteral("vorbel.ini")));
        EventQueue queue(preferences);
        // 502 appends against a cap of 500: ids 0 and 1 are dropped, so the oldest one left is 2.
        for (int i = 0; i < 502; ++i) {
            queue.append(SedentaryEvent{QString::number(i), i, i + 1, "sedentary", "d", "mac"});
        }
        QCOMPARE(queue.size(), 500);
        QCOMPARE(queue.events().first().clientId, QStringLiteral("2"));
        // Removes 2, ignores the unknown id, and returns the 499 that remain.
        QCOMPARE(queue.removeIds({QStringLiteral("2"), QStringLiteral("nope")}), 499);
    }
};

QTEST_GUILESS_MAIN(EventQueueTest)
#include "tst_eventqueue.moc"
