#pragma once

#include <functional>

#include <QSignalSpy>
#include <QtTest>

#include "FakeClock.h"
#include "presence/PresenceSource.h"

// What every input-idle source must do, against the real desktop: away once
// the input has been still for `stillForMs`, dated back by that time; back
// at the next input (`touch` makes some); away again once still again, and
// each said once. Call with the source made but not started.
inline void checkIdleCycle(PresenceSource& source, const FakeClock& clock, qint64 stillForMs,
                           const std::function<bool()>& touch) {
    QSignalSpy away(&source, &PresenceSource::away);
    QSignalSpy back(&source, &PresenceSource::back);
    source.start();
    QTRY_COMPARE_WITH_TIMEOUT(away.size(), 1, 10000);
    QCOMPARE(away[0][0].toDateTime(), clock.now().addMSecs(-stillForMs));
    QCOMPARE(back.size(), 0);
    QVERIFY(touch());
    QTRY_COMPARE(back.size(), 1);
    QCOMPARE(away.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(away.size(), 2, 10000);
    QTest::qWait(500);
    QCOMPARE(away.size(), 2);
    QCOMPARE(back.size(), 1);
}
