// The statistics window and the history over a year of use (about 20,000
// spans): the window's open time from the menu's call to the window on
// screen, the file's size, what recording one span costs the main thread,
// and the program's own memory (Anonymous + Swap) before the window, with
// it open, and a minute after it closed. Needs a display; run it inside
// the private desktop:
//   scripts/with-desktop -- build/bench/bench_statistics
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

#include "FakeClock.h"
#include "HistorySeed.h"
#include "history/HistoryStore.h"
#include "ui/controls/QuickSetup.h"
#include "ui/statistics/StatisticsWindowController.h"

namespace {
double ownMiB() {
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    double kib = 0;
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            if (line.startsWith("Anonymous:") || line.startsWith("Swap:")) {
                kib += line.simplified().split(' ').value(1).toDouble();
            }
        }
    }
    return kib / 1024;
}

void say(const char* what, double value, const char* unit) {
    std::printf("%-44s %10.2f %s\n", what, value, unit);
    std::fflush(stdout);
}
}  // namespace

class StatisticsBenchmark : public QObject {
    Q_OBJECT

private slots:
    void aYearOfHistory() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("history.sqlite"));
        const QTimeZone zone("Asia/Shanghai");
        FakeClock clock(QDateTime(QDate(2026, 12, 13), QTime(7, 0), QTimeZone::utc()), zone);
        const int spans = HistorySeed::year(path, clock.now(), zone, 10, true);
        say("spans stored", spans, "");

        {
            HistoryStore store(path, clock);
            QVERIFY(store.open());
            QElapsedTimer timer;
            timer.start();
            constexpr int kEvents = 1000;
            for (int i = 0; i < kEvents; ++i) {
                store.inProgress(History::Kind::Sitting, clock.now(), clock.now(), i);
            }
            say("recording one event (main thread)", double(timer.nsecsElapsed()) / kEvents / 1e6,
                "ms");
        }
        say("database size", double(QFileInfo(path).size()) / (1024 * 1024), "MiB");

        const double before = ownMiB();
        StatisticsWindowController controller(path, clock);
        for (int round = 0; round < 5; ++round) {
            QElapsedTimer timer;
            timer.start();
            controller.show();
            QVERIFY(QTest::qWaitForWindowExposed(controller.window()));
            say(round == 0 ? "open, first (QML engine made)" : "open again", timer.elapsed(), "ms");
            if (round == 0) {
                QTest::qWait(500);
                say("own memory before the window", before, "MiB");
                say("own memory with the window open", ownMiB(), "MiB");
            }
            controller.window()->close();
            QTest::qWait(200);
        }
        QTest::qWait(60000);
        say("own memory a minute after it closed", ownMiB(), "MiB");
    }
};

int main(int argc, char* argv[]) {
    QuickSetup::useSoftwareRendering();
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    StatisticsBenchmark benchmark;
    return QTest::qExec(&benchmark, argc, argv);
}
#include "bench_statistics.moc"
