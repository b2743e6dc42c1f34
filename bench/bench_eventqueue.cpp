// What queueing one event costs when the queue is full: the whole list is
// encoded and the settings file rewritten before the report returns, so this
// is the price of never losing a queued event. Run it with
//   cmake -B build -DVORBEL_BUILD_BENCHMARKS=ON && cmake --build build && build/bench/bench_eventqueue
#include <QtTest>

#include "platform/Preferences.h"
#include "sync/EventQueue.h"

class EventQueueBenchmark : public QObject {
    Q_OBJECT

private slots:
    void appendToAFullQueue() {
        QTemporaryDir dir;
        Preferences preferences(dir.filePath(QStringLiteral("vorbel.ini")));
        EventQueue queue(preferences);
        const QDateTime start(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
        for (int i = 0; i < EventQueue::kMaxEvents; ++i) {
            queue.append(SedentaryEvent::make(start.addSecs(i * 120), start.addSecs(i * 120 + 60),
                                              QTimeZone::utc()));
        }
        int i = 0;
        QBENCHMARK {
            queue.append(SedentaryEvent::make(start.addSecs(i * 120), start.addSecs(i * 120 + 60),
                                              QTimeZone::utc()));
            ++i;
        }
        QCOMPARE(queue.size(), EventQueue::kMaxEvents);
    }

    void decodeAFullQueue() {
        QList<SedentaryEvent> events;
        const QDateTime start(QDate(2026, 3, 2), QTime(9, 0), QTimeZone::utc());
        for (int i = 0; i < EventQueue::kMaxEvents; ++i) {
            events << SedentaryEvent::make(start, start.addSecs(60), QTimeZone::utc());
        }
        const QByteArray stored = SedentaryEvent::encodeList(events);
        QBENCHMARK {
            QCOMPARE(EventQueue::decode(stored).events.size(), EventQueue::kMaxEvents);
        }
    }
};

QTEST_GUILESS_MAIN(EventQueueBenchmark)
#include "bench_eventqueue.moc"
