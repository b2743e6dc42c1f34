/*
 * Checks formatTime against a table of second counts: below an hour it prints two-digit minutes
 * and seconds, and from 3600 s on it puts an unpadded hour field in front.
 */
#include <limits>

#include <QtTest>

#include "timer/FormatTime.h"

class FormatTimeTest : public QObject {
    Q_OBJECT
private slots:
    void formats_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("under a minute") << qint64(59) << "00:59";
        QTest::newRow("ten minutes") << qint64(600) << "10:00";
        QTest::newRow("last second below an hour") << qint64(3599) << "59:59";
        QTest::newRow("one hour") << qint64(3600) << "1:00:00";
        QTest::newRow("hour minutes seconds") << qint64(3725) << "1:02:05";
        QTest::newRow("ten hours") << qint64(36000) << "10:00:00";
        QTest::newRow("three hours, longest work phase") << qint64(10800) << "3:00:00";
        // Every negative count prints as 00:00, down to the lowest qint64.
        QTest::newRow("negative") << qint64(-5) << "00:00";
        QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << "00:00";
        // Hours have no cap. 9223372036854775807 s is 2562047788015215 h with 1807 s left over,
        // and 1807 s is 30 min 7 s.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "2562047788015215:30:07";
    }
    void formats() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(formatTime(seconds), text);
    }
};

QTEST_GUILESS_MAIN(FormatTimeTest)
#include "tst_formattime.moc"
