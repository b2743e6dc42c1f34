// The statistics window and the history over a year of use (about 20,000
// spans): the window's open time from the menu's call to the window on
// screen (in its own process, as the tray opens it), the file's size, what
// recording one span costs the main thread, and the program's own memory
// (Anonymous + Swap) before the window, with it open, and a minute after it
// closed. Needs a display; run it inside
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
#include "ui/statistics/StatisticsProcess.h"

namespace {
// A process's own memory (Anonymous + Swap); this one's by default.
double ownMiB(qint64 pid = 0) {
    QFile file(pid ? QStringLiteral("/proc/%1/smaps_rollup").arg(pid)
                   : QStringLiteral("/proc/self/smaps_rollup"));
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
        // The window's process reads the history on the real clock: the
        // year ends now.
        const QTimeZone zone = QTimeZone::systemTimeZone();
        FakeClock clock(QDateTime::currentDateTimeUtc(), zone);
        const int spans = HistorySeed::year(path, clock.now(), zone, 10, true);
        say("spans stored", spans, "");

        {
            // What the tray holds for the history all day: the writer's
            // connection, opened (and checked) on a year of it.
            const double beforeStore = ownMiB();
            QElapsedTimer opening;
            opening.start();
            HistoryStore store(path, clock);
            QVERIFY(store.open());
            say("opening the history (main thread)", opening.elapsed(), "ms");
            for (int i = 0; i < 60; ++i) {
                store.inProgress(History::Kind::Sitting, clock.now(), clock.now(), i);
            }
            say("the open history's own memory", ownMiB() - beforeStore, "MiB");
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

        // The window as the tray opens it: the program started again. Its
        // open time runs from the call to its first frame on screen.
        const double before = ownMiB();
        for (int round = 0; round < 5; ++round) {
            StatisticsProcess window(path, clock);
            window.setProgram(QStringLiteral(VORBEL_BINARY));
            QSignalSpy shown(&window, &StatisticsProcess::shown);
            QElapsedTimer timer;
            timer.start();
            window.show();
            QVERIFY(shown.wait(10000));
            say(round == 0 ? "open, first (page cache cold or warm)" : "open again",
                timer.elapsed(), "ms");
            if (round == 0) {
                QTest::qWait(500);
                say("own memory before the window", before, "MiB");
                say("own memory with the window open", ownMiB(), "MiB");
                say("the window's process, its own memory", ownMiB(window.processId()), "MiB");
            }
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
