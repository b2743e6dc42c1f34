#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickView>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <QApplication>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFileDialog>
#include <QLineEdit>

#include "FakeClock.h"
#include "HistorySeed.h"
#include "PrivateBus.h"
#include "DesktopWindows.h"
#include "QuickItems.h"
#include "QuickTestMain.h"
#include "Screenshots.h"
#include "history/HistoryStore.h"
#include "ui/statistics/StatisticsModel.h"
#include "ui/statistics/StatisticsProcess.h"
#include "ui/statistics/StatisticsWindowController.h"

namespace {
using namespace QuickItems;

// The desktop portal's file chooser as xdg-desktop-portal serves it: it
// takes the request, answers the call with the request's object, then says
// what the person chose on that object.
class StandInFileChooser : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
public:
    uint answer = 0;  // 0 chosen, 1 cancelled
    QString uri;
    QString parentWindow;
    QString title;
    QVariantMap options;
    int calls = 0;

public slots:
    QDBusObjectPath SaveFile(const QString& parent, const QString& title,
                             const QVariantMap& options) {
        ++calls;
        parentWindow = parent;
        this->title = title;
        this->options = options;
        const QString sender = message().service().mid(1).replace(u'.', u'_');
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/") + sender +
                             u'/' + options.value(QStringLiteral("handle_token")).toString();
        QDBusMessage response = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << answer
                 << QVariantMap{{QStringLiteral("uris"), QStringList{uri}}};
        QDBusConnection bus = connection();
        QTimer::singleShot(50, this, [bus, response]() mutable { bus.send(response); });
        return QDBusObjectPath(path);
    }
};

// The portal's filters, a(sa(us)), as "name: kind pattern, ...".
QString filtersOf(const QVariant& value) {
    const auto argument = value.value<QDBusArgument>();
    QStringList filters;
    argument.beginArray();
    while (!argument.atEnd()) {
        QString name;
        argument.beginStructure();
        argument >> name;
        QStringList rules;
        argument.beginArray();
        while (!argument.atEnd()) {
            uint kind = 0;
            QString pattern;
            argument.beginStructure();
            argument >> kind >> pattern;
            argument.endStructure();
            rules << QString::number(kind) + u' ' + pattern;
        }
        argument.endArray();
        argument.endStructure();
        filters << name + QStringLiteral(": ") + rules.join(QStringLiteral(", "));
    }
    argument.endArray();
    return filters.join(QStringLiteral("; "));
}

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
    // The window titled "久坐统计" of process `pid`, as xdotool names it.
    static QFileDialog* findDialog() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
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

    // "导出 CSV…" asks the desktop portal's file chooser, for this window,
    // with the suggested name and the CSV filter, and exports where the
    // person chose; cancelled, nothing is written. Where no portal runs,
    // Qt's own dialog asks instead.
    void exportChooser() {
        QTemporaryDir work;
        PrivateBus bus;
        QVERIFY(bus.isUp());
        StandInFileChooser portal;
        QVERIFY(bus.serve(QStringLiteral("org.freedesktop.portal.Desktop"),
                          QStringLiteral("/org/freedesktop/portal/desktop"), &portal));
        StatisticsWindowController controller(path_, clock_);
        QQuickView* view = open(controller);
        QVERIFY(view);
        StatisticsModel* model = modelOf(view);
        model->setDesktopBus(bus.connect(QStringLiteral("statistics")));

        const QString chosen = work.filePath(QStringLiteral("我的历史.csv"));
        portal.uri = QUrl::fromLocalFile(chosen).toString();
        click(view, item(view, QStringLiteral("exportButton")));
        QTRY_VERIFY(QFile::exists(chosen));
        QCOMPARE(model->notice(), QStringLiteral("已导出到 ") + chosen);
        QCOMPARE(portal.parentWindow, QStringLiteral("x11:") + QString::number(view->winId(), 16));
        QCOMPARE(portal.title, QStringLiteral("导出久坐历史"));
        QCOMPARE(portal.options.value(QStringLiteral("current_name")).toString(),
                 QStringLiteral("久坐历史.csv"));
        QCOMPARE(portal.options.value(QStringLiteral("current_folder")).toByteArray(),
                 QFile::encodeName(QDir::homePath()) + '\0');
        QCOMPARE(portal.options.value(QStringLiteral("modal")).toBool(), true);
        QCOMPARE(filtersOf(portal.options.value(QStringLiteral("filters"))),
                 QStringLiteral("CSV 文件: 0 *.csv"));

        portal.answer = 1;
        portal.uri = QUrl::fromLocalFile(work.filePath(QStringLiteral("cancelled.csv"))).toString();
        click(view, item(view, QStringLiteral("exportButton")));
        QTRY_COMPARE(portal.calls, 2);
        QTest::qWait(300);
        QVERIFY(!QFile::exists(work.filePath(QStringLiteral("cancelled.csv"))));
        QCOMPARE(model->notice(), QStringLiteral("已导出到 ") + chosen);

        // A portal that hands back something other than a local file.
        portal.answer = 0;
        portal.uri = QStringLiteral("sftp://example.org/history.csv");
        click(view, item(view, QStringLiteral("exportButton")));
        QTRY_COMPARE(model->notice(),
                     QStringLiteral("无法写入 sftp://example.org/history.csv，未导出"));

        // A portal whose chooser failed (its backend gone): Qt's dialog asks
        // instead; closed, nothing is written.
        portal.answer = 2;
        click(view, item(view, QStringLiteral("exportButton")));
        QFileDialog* instead = nullptr;
        QTRY_VERIFY((instead = findDialog()));
        QCOMPARE(portal.calls, 4);
        instead->reject();
        QTRY_VERIFY(!findDialog());
        QCOMPARE(model->notice(),
                 QStringLiteral("无法写入 sftp://example.org/history.csv，未导出"));

        // No portal on the bus: Qt's dialog, for saving, with the same name.
        PrivateBus bare;
        QVERIFY(bare.isUp());
        model->setDesktopBus(bare.connect(QStringLiteral("statistics-bare")));
        click(view, item(view, QStringLiteral("exportButton")));
        QFileDialog* dialog = nullptr;
        QTRY_VERIFY((dialog = findDialog()));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("导出久坐历史"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("CSV 文件 (*.csv)")});
        QTest::qWait(200);
        Screenshots::saveScreen(QStringLiteral("statistics-export-dialog"));
        const QString inDialog = work.filePath(QStringLiteral("对话框.csv"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(inDialog);
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(QFile::exists(inDialog));
        QCOMPARE(model->notice(), QStringLiteral("已导出到 ") + inDialog);
        view->close();
    }

    // From the tray the window runs in the program started again: a second
    // call brings the same one forward, Escape closes it and its process
    // ends; the tray going takes an open one with it. Where the program
    // cannot be started, the window opens in this process.
    void ownProcess() {
        qint64 second = 0;
        {
            StatisticsProcess process(path_, clock_);
            process.setProgram(QStringLiteral(VORBEL_BINARY));
            checkWindowProcess(process, [&process] { process.show(); }, QStringLiteral("久坐统计"),
                               QStringLiteral("Escape"), [] {}, &second);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(second)));

        {
            // A click that reaches a window's process on its way out (its
            // window just closed: it answers no raise and ends) opens a
            // fresh one once it has ended.
            const QString ending = dir_.filePath(QStringLiteral("ending-window"));
            QFile script(ending);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\necho shown\nread line\nexit 0\n");
            script.close();
            script.setPermissions(script.permissions() | QFile::ExeOwner);
            StatisticsProcess process(path_, clock_);
            process.setProgram(ending);
            QSignalSpy shown(&process, &StatisticsProcess::shown);
            QSignalSpy closed(&process, &StatisticsProcess::closed);
            process.show();
            QVERIFY(shown.wait(5000));
            const qint64 first = process.processId();
            process.show();
            QVERIFY(closed.wait(5000));
            QTRY_COMPARE(shown.count(), 2);
            QVERIFY(process.processId() != 0 && process.processId() != first);
        }

        StatisticsProcess missing(path_, clock_);
        missing.setProgram(dir_.filePath(QStringLiteral("no-such-program")));
        missing.show(QStringLiteral("久坐历史文件已损坏"));
        QTRY_VERIFY(missing.fallback());
        QQuickView* view = missing.fallback()->window();
        QVERIFY(view && QTest::qWaitForWindowExposed(view));
        QCOMPARE(modelOf(view)->notice(), QStringLiteral("久坐历史文件已损坏"));
        view->close();
    }
};

VORBEL_QUICK_TEST_MAIN(StatisticsTest)
#include "tst_statistics.moc"
