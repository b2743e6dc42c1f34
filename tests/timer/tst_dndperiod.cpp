/*
 * Tests DNDPeriod on its own: whether a weekday, hour and minute fall inside a period, its display
 * and weekday summary texts, constructor defaults, and JSON encoding and decoding of single
 * periods and lists. Each data-driven slot pairs a _data function that builds named rows with a
 * test function that fetches the columns and compares them against one DNDPeriod call.
 */
#include <QtTest>

#include "timer/DNDPeriod.h"

class DNDPeriodTest : public QObject {
    Q_OBJECT

private slots:
    // Weekdays run from 1 (Sunday) to 7 (Saturday), and 0 or 8 is never inside. The start minute
    // is included and the end minute excluded, so 09:00–09:00 is empty and 00:00–23:59 leaves out
    // 23:59. For a period that crosses midnight, the mask is tested against the queried day:
    // Saturday 01:00 is outside a weekdays-only night even though Friday's night began it.
    void contains_data() {
        QTest::addColumn<DNDPeriod>("period");
        QTest::addColumn<int>("weekday");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<bool>("inside");
        const DNDPeriod night(22, 0, 7, 0);
        QTest::newRow("night 23:59") << night << 3 << 23 << 59 << true;
        QTest::newRow("night 22:00 start included") << night << 3 << 22 << 0 << true;
        QTest::newRow("night 00:00") << night << 3 << 0 << 0 << true;
        QTest::newRow("night 06:59") << night << 3 << 6 << 59 << true;
        QTest::newRow("night 07:00 end excluded") << night << 3 << 7 << 0 << false;
        QTest::newRow("night 21:59") << night << 3 << 21 << 59 << false;
        const DNDPeriod empty(9, 0, 9, 0);
        QTest::newRow("09:00-09:00 at 09:00") << empty << 3 << 9 << 0 << false;
        QTest::newRow("09:00-09:00 at 12:00") << empty << 3 << 12 << 0 << false;
        const DNDPeriod day(0, 0, 23, 59);
        QTest::newRow("all day at 00:00") << day << 3 << 0 << 0 << true;
        QTest::newRow("all day at 23:58") << day << 3 << 23 << 58 << true;
        QTest::newRow("all day at 23:59") << day << 3 << 23 << 59 << false;
        QTest::newRow("disabled") << DNDPeriod(0, 0, 23, 59, false) << 3 << 12 << 0 << false;
        QTest::newRow("weekday 0") << day << 0 << 12 << 0 << false;
        QTest::newRow("weekday 8") << day << 8 << 12 << 0 << false;
        const DNDPeriod workNights(22, 0, 7, 0, true, DNDPeriod::maskWeekdays);
        QTest::newRow("weekday nights, Monday 01:00") << workNights << 2 << 1 << 0 << true;
        QTest::newRow("weekday nights, Saturday 01:00") << workNights << 7 << 1 << 0 << false;
        QTest::newRow("weekday nights, Sunday 23:00") << workNights << 1 << 23 << 0 << false;
        QTest::newRow("weekday nights, Friday 23:00") << workNights << 6 << 23 << 0 << true;
        // A mask with only bit 7 set selects no weekday, so the period never applies.
        QTest::newRow("unused bit only applies never")
            << DNDPeriod(0, 0, 23, 59, true, 0x80) << 3 << 12 << 0 << false;
        // Multiplying this start hour by 60 would exceed qint64. The row expects 06:00 to still
        // count as inside the night-style span ending at 07:00.
        QTest::newRow("stored nonsense hours do not overflow")
            << DNDPeriod(qint64(1) << 62, 0, 7, 0) << 3 << 6 << 0 << true;
    }
    void contains() {
        QFETCH(DNDPeriod, period);
        QFETCH(int, weekday);
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(bool, inside);
        QCOMPARE(period.contains(weekday, hour, minute), inside);
    }

    void texts_data() {
        QTest::addColumn<DNDPeriod>("period");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("summary");
        // The constructor turns mask 0 into all days, so the mask is written afterwards to test
        // values exactly as they could be stored.
        const auto masked = [](int mask) {
            DNDPeriod p(22, 0, 7, 30);
            p.weekdayMask = quint8(mask);  // as stored, bypassing the constructor's rule
            return p;
        };
        const QString night = QStringLiteral("22:00 – 07:30");
        QTest::newRow("0x7F") << masked(0x7F) << night << QStringLiteral("每天");
        QTest::newRow("0x3E") << masked(0x3E) << night << QStringLiteral("工作日（周一至周五）");
        QTest::newRow("0x41") << masked(0x41) << night << QStringLiteral("周末（周六、周日）");
        QTest::newRow("0x01") << masked(0x01) << night << QStringLiteral("仅周日（单休常见）");
        QTest::newRow("0x40") << masked(0x40) << night << QStringLiteral("仅周六");
        QTest::newRow("0x22") << masked(0x22) << night << QStringLiteral("周一 周五");
        QTest::newRow("0x7E") << masked(0x7E) << night
                              << QStringLiteral("周一 周二 周三 周四 周五 周六");
        // Masks 0x80 and 0 both summarize the same as 0x7F, since no valid day bit is set.
        QTest::newRow("0x80") << masked(0x80) << night << QStringLiteral("每天");
        QTest::newRow("0") << masked(0) << night << QStringLiteral("每天");
        // 0xA3 has bits 0, 1, 5 and 7. Bit 7 is dropped, and the remaining three days are listed
        // in bit order, as in the 0x22 row.
        QTest::newRow("0xA3 ignores bit 7")
            << masked(0xA3) << night << QStringLiteral("周日 周一 周五");
        // Hours and minutes are zero-padded to two digits.
        QTest::newRow("padding") << DNDPeriod(9, 5, 0, 0) << QStringLiteral("09:05 – 00:00")
                                 << QStringLiteral("每天");
        // Out-of-range values are printed as stored, with no clamping. The negative hour gets no
        // padding and minute 75 stays 75.
        QTest::newRow("out of range as stored")
            << DNDPeriod(-1, 75, 100, 7) << QStringLiteral("-1:75 – 100:07")
            << QStringLiteral("每天");
        // Hours are full 64-bit values, so both qint64 limits print in full.
        QTest::newRow("extremes") << DNDPeriod(std::numeric_limits<qint64>::min(), 0,
                                               std::numeric_limits<qint64>::max(), 0)
                                  << QStringLiteral(
                                         "-9223372036854775808:00 – "
                                         "9223372036854775807:00")
                                  << QStringLiteral("每天");
    }
    void texts() {
        QFETCH(DNDPeriod, period);
        QFETCH(QString, display);
        QFETCH(QString, summary);
        QCOMPARE(period.displayText(), display);
        QCOMPARE(period.weekdaySummary(), summary);
    }

    // Each construction gets a fresh non-null id, is enabled by default, and covers all days when
    // the mask is omitted or 0. maskWeekend 0x41 is bits 0 and 6, the Sunday and Saturday of the
    // contains rows.
    void constructorDefaults() {
        const DNDPeriod p(1, 2, 3, 4);
        QVERIFY(p.isEnabled);
        QCOMPARE(p.weekdayMask, DNDPeriod::maskAllDays);
        QVERIFY(!p.id.isNull());
        QVERIFY(DNDPeriod(1, 2, 3, 4).id != p.id);
        QCOMPARE(DNDPeriod(1, 2, 3, 4, true, 0).weekdayMask, DNDPeriod::maskAllDays);
        QCOMPARE(DNDPeriod::maskWeekend, quint8(0x41));
    }

    // toJson writes the id upper-case without braces and uses seven keys: the four time fields,
    // isEnabled, weekdayMask and id. Decoding returns an equal period, and a list round trip keeps
    // the order.
    void jsonRoundTrip() {
        const DNDPeriod p(
            22, 15, 6, 45, false, 0x22,
            QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")));
        const QJsonObject json = p.toJson();
        QCOMPARE(json.value(QStringLiteral("id")).toString(),
                 QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
        QCOMPARE(json.keys().size(), 7);
        QCOMPARE(json.value(QStringLiteral("weekdayMask")).toInt(), 0x22);
        QCOMPARE(DNDPeriod::fromJson(json), std::optional<DNDPeriod>(p));
        const auto list = DNDPeriod::decodeList(DNDPeriod::encodeList({p, DNDPeriod(1, 0, 2, 0)}));
        QVERIFY(list);
        QCOMPARE(list->size(), 2);
        QCOMPARE(list->first(), p);
    }

    // The four time fields must be present integers. id, isEnabled and weekdayMask may be missing
    // or null and then take their defaults. Mask 0 becomes all days, and a mask outside 0..255, a
    // wrong type, or an id that is not a bare UUID rejects the record. The enabled and mask
    // columns only matter for rows that decode.
    void jsonDecoding_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("mask");
        const QByteArray times = R"("startHour":22,"startMinute":0,"endHour":7,"endMinute":0)";
        QTest::newRow("only times") << "{" + times + "}" << true << true << 0x7F;
        QTest::newRow("mask 0 becomes every day")
            << "{" + times + R"(,"weekdayMask":0})" << true << true << 0x7F;
        QTest::newRow("unknown keys ignored")
            << "{" + times + R"(,"note":"x","isEnabled":false,"weekdayMask":65})" << true << false
            << 0x41;
        QTest::newRow("nulls take defaults")
            << "{" + times + R"(,"id":null,"isEnabled":null,"weekdayMask":null})" << true << true
            << 0x7F;
        QTest::newRow("lower-case id")
            << "{" + times + R"(,"id":"e621e1f8-c36c-495a-93fc-0c247a3e6e5f"})" << true << true
            << 0x7F;
        QTest::newRow("no startHour")
            << QByteArray(R"({"startMinute":0,"endHour":7,"endMinute":0})") << false << true << 0;
        QTest::newRow("startHour text")
            << QByteArray(R"({"startHour":"22","startMinute":0,"endHour":7,"endMinute":0})")
            << false << true << 0;
        QTest::newRow("startHour fraction")
            << QByteArray(R"({"startHour":22.5,"startMinute":0,"endHour":7,"endMinute":0})")
            << false << true << 0;
        QTest::newRow("endMinute null")
            << QByteArray(R"({"startHour":22,"startMinute":0,"endHour":7,"endMinute":null})")
            << false << true << 0;
        QTest::newRow("isEnabled text")
            << "{" + times + R"(,"isEnabled":"yes"})" << false << true << 0;
        QTest::newRow("mask too large")
            << "{" + times + R"(,"weekdayMask":300})" << false << true << 0;
        QTest::newRow("mask negative")
            << "{" + times + R"(,"weekdayMask":-1})" << false << true << 0;
        QTest::newRow("id not a UUID")
            << "{" + times + R"(,"id":"not-a-uuid"})" << false << true << 0;
        QTest::newRow("id with braces")
            << "{" + times + R"(,"id":"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}"})" << false << true
            << 0;
        QTest::newRow("id a number") << "{" + times + R"(,"id":5})" << false << true << 0;
    }
    void jsonDecoding() {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QFETCH(bool, enabled);
        QFETCH(int, mask);
        const auto period = DNDPeriod::fromJson(QJsonDocument::fromJson(json).object());
        QCOMPARE(period.has_value(), decodes);
        if (decodes) {
            QCOMPARE(period->isEnabled, enabled);
            QCOMPARE(int(period->weekdayMask), mask);
            // Every decoding row uses start hour 22, so the time fields are checked once here.
            QCOMPARE(period->startHour, 22);
            QVERIFY(!period->id.isNull());
        }
    }

    // A record without an id gets a new random id on every decode, so the same stored record
    // decoded twice yields two different ids.
    void missingIdIsFreshOnEachDecode() {
        const QJsonObject json =
            QJsonDocument::fromJson(R"({"startHour":1,"startMinute":0,"endHour":2,"endMinute":0})")
                .object();
        QVERIFY(DNDPeriod::fromJson(json)->id != DNDPeriod::fromJson(json)->id);
    }

    // Empty bytes, a top-level object, or any element that is not a valid record make the whole
    // list fail, while "[]" decodes to an empty list.
    void listDecoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("count");  // -1: does not decode
        const QByteArray good = R"({"startHour":1,"startMinute":0,"endHour":2,"endMinute":0})";
        QTest::newRow("empty array") << QByteArray("[]") << 0;
        QTest::newRow("two records") << "[" + good + "," + good + "]" << 2;
        QTest::newRow("not JSON") << QByteArray("not json") << -1;
        QTest::newRow("empty bytes") << QByteArray() << -1;
        QTest::newRow("object") << good << -1;
        QTest::newRow("array of numbers") << QByteArray("[1,2]") << -1;
        QTest::newRow("one bad record fails all")
            << "[" + good + R"(,{"startMinute":0,"endHour":2,"endMinute":0}])" << -1;
        QTest::newRow("binary") << QByteArray("\x00\xff[{", 4) << -1;
    }
    void listDecoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        const auto list = DNDPeriod::decodeList(bytes);
        QCOMPARE(list.has_value(), count >= 0);
        if (list) {
            QCOMPARE(list->size(), count);
        }
    }
};

QTEST_GUILESS_MAIN(DNDPeriodTest)
#include "tst_dndperiod.moc"
