#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include "FakeClock.h"
#include "HistorySeed.h"
#include "QuickItems.h"
#include "QuickTestMain.h"
#include "Screenshots.h"
#include "history/HistoryStore.h"
#include "ui/statistics/StatisticsModel.h"
#include "ui/statistics/StatisticsWindowController.h"

namespace {
using namespace QuickItems;

const QTimeZone kChina("Asia/Shanghai");
}  // namespace

// The statistics window over a year of history, in the private desktop:
// today, a past day reached from the keyboard, 7 and 30 days, the export
// and the clearing. Screenshots of each go to build/screenshots.
class StatisticsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString path_;
    // 15:00 in China on 13 December 2026.
    FakeClock clock_{QDateTime(QDate(2026, 12, 13), QTime(7, 0), QTimeZone::utc()), kChina};

    static QQuickView* open(StatisticsWindowController& controller, const QString& notice = {}) {
        controller.show(notice);
        QQuickView* view = controller.window();
        if (!view || !QTest::qWaitForWindowExposed(view)) {
            return nullptr;
        }
        view->requestActivate();
        return QTest::qWaitForWindowActive(view) ? view : nullptr;
    }
    static StatisticsModel* modelOf(QQuickView* view) {
        return qvariant_cast<StatisticsModel*>(view->rootObject()->property("model"));
    }
    static QString firstValue(StatisticsModel* model) {
        return model->summary().value(0).toMap().value(QStringLiteral("value")).toString();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("history.sqlite"));
        const int written = HistorySeed::year(path_, clock_.now(), kChina, 20);
        QVERIFY2(written > 9000, qPrintable(QString::number(written)));
    }

    // Today with its line up to now, then the day before and back by the
    // arrow keys (never past today), then the last 30 days.
    void daysAndRanges() {
        StatisticsWindowController controller(path_, clock_);
        QQuickView* view = open(controller);
        QVERIFY(view);
        StatisticsModel* model = modelOf(view);
        QVERIFY(model);
        QCOMPARE(model->dayTitle(), QStringLiteral("今天 12月13日 星期日"));
        QVERIFY(!model->canGoForward());
        QVERIFY(firstValue(model).contains(QStringLiteral("小时")));
        const QVariantList spans = model->spans();
        QVERIFY(spans.size() > 10);
        // Nothing drawn past 15:00.
        QVERIFY(spans.last().toMap().value(QStringLiteral("to")).toDouble() <= 15.0 / 24 + 1e-9);
        QCOMPARE(model->bars().size(), 7);
        QVERIFY(model->averageText().startsWith(QStringLiteral("近 7 天中有记录的 7 天")));
        QTest::qWait(100);
        Screenshots::saveScreen(QStringLiteral("statistics-today"));

        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(model->dayTitle(), QStringLiteral("昨天 12月12日 星期六"));
        QVERIFY(model->canGoForward());
        // The bars stay on the last 7 days; the day shown is marked among them.
        QStringList marked;
        for (const QVariant& bar : model->bars()) {
            if (bar.toMap().value(QStringLiteral("selected")).toBool()) {
                marked << bar.toMap().value(QStringLiteral("label")).toString();
            }
        }
        QCOMPARE(marked, QStringList({"12/12"}));
        QCOMPARE(model->bars().last().toMap().value(QStringLiteral("label")).toString(),
                 QStringLiteral("12/13"));
        // A whole day: the last rest ends 18:00 or a little past it.
        QVERIFY(model->spans().last().toMap().value(QStringLiteral("to")).toDouble() > 0.74);
        QTest::keyClick(view, Qt::Key_Left);
        QTest::keyClick(view, Qt::Key_Left);
        QCOMPARE(model->dayTitle(), QStringLiteral("12月10日 星期四"));
        QTest::qWait(100);
        Screenshots::saveScreen(QStringLiteral("statistics-past-day"));
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(view, Qt::Key_Right);
        }
        QCOMPARE(model->dayTitle(), QStringLiteral("今天 12月13日 星期日"));

        click(view, item(view, QStringLiteral("monthButton")));
        QCOMPARE(model->range(), 30);
        QCOMPARE(model->bars().size(), 30);
        QTest::qWait(100);
        Screenshots::saveScreen(QStringLiteral("statistics-30-days"));
        view->close();
    }

    // The export writes the whole history as CSV; "清除历史…" asks first,
    // and cancelled it keeps everything, confirmed it clears the lot.
    void exportAndClear() {
        QTemporaryDir work;
        const QString copy = work.filePath(QStringLiteral("history.sqlite"));
        QVERIFY(QFile::copy(path_, copy));
        StatisticsWindowController controller(copy, clock_);
        QQuickView* view = open(controller, QStringLiteral("久坐历史文件已损坏"));
        QVERIFY(view);
        StatisticsModel* model = modelOf(view);
        QCOMPARE(model->notice(), QStringLiteral("久坐历史文件已损坏"));

        const QString csv = work.filePath(QStringLiteral("导出.csv"));
        QVERIFY(model->exportTo(csv));
        QFile exported(csv);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        QVERIFY(exported.readLine().startsWith("类型,开始,结束,时长（秒）,结束方式\r\n"));
        QVERIFY(exported.readLine().startsWith("久坐,2025-12-13T09:00:00+08:00,"));
        QVERIFY(exported.size() > 500000);
        QVERIFY(model->notice().startsWith(QStringLiteral("已导出到 ")));
        QVERIFY(!model->exportTo(work.filePath(QStringLiteral("no/such/folder/x.csv"))));
        QVERIFY(model->notice().startsWith(QStringLiteral("无法写入 ")));

        QQuickItem* confirm = item(view, QStringLiteral("confirmClear"));
        QVERIFY(confirm);
        click(view, item(view, QStringLiteral("clearButton")));
        QVERIFY(confirm->isVisible());
        QTest::qWait(100);
        Screenshots::saveScreen(QStringLiteral("statistics-clear"));
        QTest::keyClick(view, Qt::Key_Escape);
        QVERIFY(!confirm->isVisible());
        QVERIFY(firstValue(model).contains(QStringLiteral("小时")));

        click(view, item(view, QStringLiteral("clearButton")));
        click(view, item(view, QStringLiteral("clearConfirmButton")));
        QVERIFY(!confirm->isVisible());
        QCOMPARE(firstValue(model), QStringLiteral("0 分"));
        QCOMPARE(model->spans().size(), 0);
        QCOMPARE(model->averageText(),
                 QStringLiteral("还没有记录：沃贝运行时会自动记下每段久坐与休息"));
        QCOMPARE(model->notice(), QStringLiteral("久坐历史已清除"));
        view->close();
    }
};

VORBEL_QUICK_TEST_MAIN(StatisticsTest)
#include "tst_statistics.moc"
