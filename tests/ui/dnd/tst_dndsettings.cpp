#include <utility>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "DesktopWindows.h"
#include "QuickItems.h"
#include "QuickTestMain.h"
#include "Screenshots.h"
#include "TimerFixture.h"
#include "ui/dnd/DNDPeriodStore.h"
#include "ui/dnd/DNDSettingsForm.h"
#include "ui/dnd/DNDSettingsProcess.h"
#include "ui/dnd/DNDSettingsWindowController.h"

namespace {

using namespace QuickItems;

// The item of period `row` with this name.
QQuickItem* rowItem(QQuickView* view, int row, const QString& name) {
    QQuickItem* rowRect = item(view, QStringLiteral("periodRow%1").arg(row));
    return rowRect ? findItem(rowRect, name) : nullptr;
}

DNDSettingsForm* formOf(QQuickView* view) {
    return qvariant_cast<DNDSettingsForm*>(view->rootObject()->property("form"));
}

QList<DNDPeriod> storedPeriods(const TimerFixture& f) {
    return DNDPeriod::decodeList(f.reread()->data(PrefKeys::dndPeriods).value_or("[]"))
        .value_or(QList<DNDPeriod>());
}

}  // namespace

// The do-not-disturb window: its form's rules, and the real window driven in
// the private desktop.
class DNDSettingsTest : public QObject {
    Q_OBJECT

    // Opens the window for a fresh engine and waits until it is on screen.
    static QQuickView* open(DNDSettingsWindowController& controller, TimerManager& tm) {
        controller.show(tm);
        QQuickView* view = controller.window();
        if (!view || !QTest::qWaitForWindowExposed(view)) {
            return nullptr;
        }
        return view;
    }
    // The same, and active: it has the keyboard.
    static QQuickView* openActive(DNDSettingsWindowController& controller, TimerManager& tm) {
        QQuickView* view = open(controller, tm);
        if (!view) {
            return nullptr;
        }
        view->requestActivate();
        return QTest::qWaitForWindowActive(view) ? view : nullptr;
    }

private slots:
    // Steps: "open" (footer button), "preset N", "day I", "times H:M-H:M".
    void formRules_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("preset");
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("times");
        const QString noon = QStringLiteral("12:0-13:0");
        QTest::newRow("fresh form") << QStringList{} << 0 << 127 << false << noon;
        QTest::newRow("opening resets preset and mask")
            << QStringList{"open", "preset 1", "open", "open"} << 0 << 127 << true << noon;
        QTest::newRow("工作日") << QStringList{"open", "preset 1"} << 1 << 62 << true << noon;
        QTest::newRow("周末（双休）") << QStringList{"open", "preset 2"} << 2 << 65 << true << noon;
        QTest::newRow("仅周日") << QStringList{"open", "preset 3"} << 3 << 1 << true << noon;
        QTest::newRow("仅周六") << QStringList{"open", "preset 4"} << 4 << 64 << true << noon;
        QTest::newRow("每天 after another")
            << QStringList{"open", "preset 4", "preset 0"} << 0 << 127 << true << noon;
        QTest::newRow("自定义 keeps the mask")
            << QStringList{"open", "preset 1", "preset 5"} << 5 << 62 << true << noon;
        QTest::newRow("unknown preset keeps the mask")
            << QStringList{"open", "preset 2", "preset 9"} << 9 << 65 << true << noon;
        QTest::newRow("a weekday clears its bit and makes it custom")
            << QStringList{"open", "day 0"} << 5 << 126 << true << noon;
        QTest::newRow("custom even when the mask equals a preset's")
            << QStringList{"open", "day 0", "day 0"} << 5 << 127 << true << noon;
        QTest::newRow("a weekday sets its bit")
            << QStringList{"open", "preset 3", "day 6"} << 5 << 65 << true << noon;
        QTest::newRow("the emptied mask becomes every day")
            << QStringList{"open", "preset 3", "day 0"} << 5 << 127 << true << noon;
        QTest::newRow("out-of-range weekday ignored")
            << QStringList{"open", "preset 1", "day 7", "day -1"} << 1 << 62 << true << noon;
        QTest::newRow("closing and opening keep the times")
            << QStringList{"times 22:30-6:55", "open", "preset 2", "open", "open"} << 0 << 127
            << true << "22:30-6:55";
    }
    void formRules() {
        QFETCH(QStringList, steps);
        QFETCH(int, preset);
        QFETCH(int, mask);
        QFETCH(bool, open);
        QFETCH(QString, times);
        DNDSettingsForm form;
        for (const QString& step : steps) {
            const QString arg = step.section(QLatin1Char(' '), 1);
            if (step == QLatin1String("open")) {
                form.toggleAddSheet();
            } else if (step.startsWith(QLatin1String("preset"))) {
                form.setRepeatPreset(arg.toInt());
            } else if (step.startsWith(QLatin1String("day"))) {
                form.toggleWeekday(arg.toInt());
            } else if (step.startsWith(QLatin1String("times"))) {
                const QStringList t = arg.split(QRegularExpression(QStringLiteral("[:-]")));
                form.newStartHour = t[0].toInt();
                form.newStartMinute = t[1].toInt();
                form.newEndHour = t[2].toInt();
                form.newEndMinute = t[3].toInt();
            }
        }
        QCOMPARE(form.repeatPreset(), preset);
        QCOMPARE(form.newWeekdayMask(), mask);
        QCOMPARE(form.showAddSheet(), open);
        QCOMPARE(QStringLiteral("%1:%2-%3:%4")
                     .arg(form.newStartHour)
                     .arg(form.newStartMinute)
                     .arg(form.newEndHour)
                     .arg(form.newEndMinute),
                 times);
    }

    // Confirming adds what the form says, as it is (across midnight too),
    // enabled, with a new id each time, and closes the form.
    void confirmAddsAndCloses() {
        TimerFixture f;
        TimerManager& tm = f.create();
        DNDSettingsForm form;
        form.newStartHour = 22;
        form.newStartMinute = 0;
        form.newEndHour = 6;
        form.newEndMinute = 30;
        form.toggleAddSheet();
        form.setRepeatPreset(DNDSettingsForm::Weekend);
        TimerDNDPeriods periods(tm);
        form.addNewPeriod(&periods);
        QVERIFY(!form.showAddSheet());
        form.toggleAddSheet();
        form.newEndHour = 22;  // start equal to end: added as it is
        form.addNewPeriod(&periods);
        QCOMPARE(tm.dndPeriods().size(), 2);
        const DNDPeriod& overnight = tm.dndPeriods()[1].endHour == 6 ? tm.dndPeriods()[1]
                                                                    : tm.dndPeriods()[0];
        QCOMPARE(overnight.displayText(), QStringLiteral("22:00 – 06:30"));
        QCOMPARE(overnight.weekdayMask, quint8(65));
        QVERIFY(overnight.isEnabled);
        QVERIFY(tm.dndPeriods()[0].id != tm.dndPeriods()[1].id);
        QCOMPARE(storedPeriods(f).size(), 2);
    }

    // Add a workday lunch period through the window, switch it off, delete it.
    void addSwitchAndDeleteThroughTheWindow() {
        TimerFixture f;
        TimerManager& tm = f.create();
        DNDSettingsWindowController controller;
        QQuickView* view = open(controller, tm);
        QVERIFY(view);
        QCOMPARE(view->title(), QStringLiteral("免打扰时段设置"));
        QCOMPARE(view->size(), QSize(380, 540));
        QVERIFY(view->flags() & Qt::WindowStaysOnTopHint);
        QVERIFY(item(view, QStringLiteral("emptyState"))->isVisible());
        Screenshots::save(view->grabWindow(), QStringLiteral("dnd-empty"));

        click(view, item(view, QStringLiteral("footerButton")));
        QTRY_VERIFY(formOf(view)->showAddSheet());
        QCOMPARE(item(view, QStringLiteral("footerText"))->property("text").toString(),
                 QStringLiteral("收起"));
        // The picker by keyboard: one step down from 每天 is 工作日.
        QQuickItem* picker = item(view, QStringLiteral("presetPicker"));
        picker->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(formOf(view)->repeatPreset(), 1);
        QTRY_COMPARE(item(view, QStringLiteral("presetNote"))->property("text").toString(),
                     QStringLiteral("工作日：周一至周五，上述时段内免打扰。"));
        QTest::qWait(300);  // the form's 0.2 s opening
        Screenshots::save(view->grabWindow(), QStringLiteral("dnd-form-workdays"));
        // The picker keeps following the form after it was used.
        formOf(view)->toggleWeekday(6);
        QTRY_COMPARE(picker->property("currentIndex").toInt(), 5);
        formOf(view)->toggleWeekday(6);
        formOf(view)->setRepeatPreset(DNDSettingsForm::Workdays);
        QTRY_COMPARE(picker->property("currentIndex").toInt(), 1);
        click(view, item(view, QStringLiteral("confirmAdd")));

        QCOMPARE(tm.dndPeriods().size(), 1);
        const DNDPeriod added = tm.dndPeriods().first();
        QCOMPARE(added.weekdayMask, DNDPeriod::maskWeekdays);
        QCOMPARE(storedPeriods(f), QList<DNDPeriod>{added});
        QTRY_VERIFY(!formOf(view)->showAddSheet());
        QTRY_VERIFY(rowItem(view, 0, QStringLiteral("rowTime")));
        QCOMPARE(rowItem(view, 0, QStringLiteral("rowTime"))->property("text").toString(),
                 QStringLiteral("12:00 – 13:00"));
        QCOMPARE(rowItem(view, 0, QStringLiteral("rowSummary"))->property("text").toString(),
                 added.weekdaySummary());
        QQuickItem* row = item(view, QStringLiteral("periodRow0"));
        QCOMPARE(row->property("color").value<QColor>(), QColor(QStringLiteral("#F0F5FF")));

        click(view, rowItem(view, 0, QStringLiteral("rowSwitch")));
        QVERIFY(!tm.dndPeriods().first().isEnabled);
        QVERIFY(!storedPeriods(f).first().isEnabled);
        QCOMPARE(row->property("color").value<QColor>(), QColor(Qt::white));
        QCOMPARE(row->property("border").value<QObject*>()->property("width").toInt(), 0);

        click(view, rowItem(view, 0, QStringLiteral("rowDelete")));
        QVERIFY(tm.dndPeriods().isEmpty());
        QVERIFY(storedPeriods(f).isEmpty());
        QTRY_VERIFY(item(view, QStringLiteral("emptyState"))->isVisible());
    }

    // A stored list this version cannot read: the window shows none, and
    // the bytes stay as they are until the user adds a period.
    void undecodableListShowsEmptyAndStaysStored() {
        TimerFixture f;
        const QByteArray stored("[{\"startHour\":\"noon\"}]");
        f.preferences->setData(PrefKeys::dndPeriods, stored);
        TimerManager& tm = f.create();
        DNDSettingsWindowController controller;
        QQuickView* view = open(controller, tm);
        QVERIFY(view);
        QVERIFY(item(view, QStringLiteral("emptyState"))->isVisible());
        QCOMPARE(f.reread()->data(PrefKeys::dndPeriods), std::optional<QByteArray>(stored));
    }

    void activeLineFollowsTheEngine() {
        TimerFixture f;
        TimerManager& tm = f.create();
        DNDSettingsWindowController controller;
        QQuickView* view = open(controller, tm);
        QVERIFY(view);
        QQuickItem* line = item(view, QStringLiteral("activeLine"));
        QVERIFY(!line->isVisible());
        // The fake clock stands at Monday 09:00.
        tm.addDNDPeriod(DNDPeriod(8, 0, 10, 0));
        QVERIFY(tm.isDNDActive());
        QTRY_VERIFY(line->isVisible());
        tm.removeDNDPeriod({0});
        QTRY_VERIFY(!line->isVisible());
    }

    // A visible window is only raised; a closed one is built anew with the
    // form closed; Escape closes the form, then the window; Ctrl+W the
    // window at once.
    void showAgainAndKeyboard() {
        TimerFixture f;
        TimerManager& tm = f.create();
        DNDSettingsWindowController controller;
        QQuickView* first = open(controller, tm);
        QVERIFY(first);
        controller.show(tm);
        QCOMPARE(controller.window(), first);

        formOf(first)->toggleAddSheet();
        QVERIFY(formOf(first)->showAddSheet());
        first->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(first));
        QTest::keyClick(first, Qt::Key_Escape);
        QTRY_VERIFY(!formOf(first)->showAddSheet());
        QVERIFY(first->isVisible());

        // Closed, the window is deleted: watched through a guarded pointer.
        QPointer<QQuickView> old(first);
        QTest::keyClick(first, Qt::Key_Escape);
        QTRY_VERIFY(!old || !old->isVisible());

        QQuickView* second = open(controller, tm);
        QVERIFY(second);
        QVERIFY(second != old.data() || !old);
        QVERIFY(!formOf(second)->showAddSheet());
        QCOMPARE(formOf(second)->repeatPreset(), 0);

        formOf(second)->toggleAddSheet();
        second->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(second));
        QPointer<QQuickView> last(second);
        QTest::keyClick(second, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!last || !last->isVisible());
    }

    // A row's switch reached with Tab shows the same focus ring as every
    // other control (a ring around it, not a tint of its own).
    void switchShowsTheFocusRing() {
        TimerFixture f;
        TimerManager& tm = f.create();
        tm.addDNDPeriod(DNDPeriod(12, 0, 13, 0));
        DNDSettingsWindowController controller;
        QQuickView* view = openActive(controller, tm);
        QVERIFY(view);
        QQuickItem* toggle = rowItem(view, 0, QStringLiteral("rowSwitch"));
        for (int i = 0; i < 6 && !toggle->hasActiveFocus(); ++i) {
            QTest::keyClick(view, Qt::Key_Tab);
        }
        QVERIFY(toggle->hasActiveFocus());
        QList<QQuickItem*> pending{toggle};
        QQuickItem* ring = nullptr;
        while (!pending.isEmpty() && !ring) {
            QQuickItem* candidate = pending.takeFirst();
            pending << candidate->childItems();
            if (candidate->property("control").value<QQuickItem*>() == toggle) {
                ring = candidate;
            }
        }
        QVERIFY(ring);
        QVERIFY(ring->isVisible());
        QCOMPARE(ring->property("border").value<QObject*>()->property("width").toReal(), 2.0);
        Screenshots::save(view->grabWindow(), QStringLiteral("dnd-switch-focus"));
        QTest::keyClick(view, Qt::Key_Tab);
        QVERIFY(!ring->isVisible());
    }

    // Tab reaches the footer button, then Space opens the form; Tab goes on
    // through the pickers to the confirm button, and Return adds.
    void tabAndSpaceAdd() {
        TimerFixture f;
        TimerManager& tm = f.create();
        DNDSettingsWindowController controller;
        QQuickView* view = openActive(controller, tm);
        QVERIFY(view);
        QQuickItem* footer = item(view, QStringLiteral("footerButton"));
        for (int i = 0; i < 3 && !footer->hasActiveFocus(); ++i) {
            QTest::keyClick(view, Qt::Key_Tab);
        }
        QVERIFY(footer->hasActiveFocus());
        QTest::keyClick(view, Qt::Key_Space);
        QTRY_VERIFY(formOf(view)->showAddSheet());
        QTest::qWait(300);  // the form's 0.2 s opening
        QQuickItem* confirm = item(view, QStringLiteral("confirmAdd"));
        QStringList reached;
        for (int i = 0; i < 12 && !confirm->hasActiveFocus(); ++i) {
            QTest::keyClick(view, Qt::Key_Tab);
            if (QQuickItem* focused = view->activeFocusItem()) {
                reached << focused->objectName();
            }
        }
        QVERIFY2(confirm->hasActiveFocus(), qPrintable(reached.join(QLatin1Char(','))));
        QVERIFY(reached.contains(QStringLiteral("startHour")));
        QVERIFY(reached.contains(QStringLiteral("endMinute")));
        QVERIFY(reached.contains(QStringLiteral("presetPicker")));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(tm.dndPeriods().size(), 1);
    }

    // With no period and the form open at its tallest ("自定义" shows the
    // day buttons), the empty-state hint is shown whole or not at all: no
    // line of it is cut by the form.
    void emptyStateIsNeverCut() {
        TimerFixture f;
        TimerManager& tm = f.create();
        DNDSettingsWindowController controller;
        QQuickView* view = open(controller, tm);
        QVERIFY(view);
        QQuickItem* empty = item(view, QStringLiteral("emptyState"));
        QVERIFY(empty && empty->isVisible());
        const auto cut = [empty] {
            const QRectF area = empty->mapRectToScene(empty->boundingRect());
            QStringList cutItems;
            QList<QQuickItem*> pending = empty->childItems();
            while (!pending.isEmpty()) {
                QQuickItem* child = pending.takeFirst();
                pending << child->childItems();
                if (!child->isVisible() || child->childItems().size() > 0) {
                    continue;
                }
                const QRectF shown = child->mapRectToScene(child->boundingRect());
                if (!area.contains(shown.adjusted(0.5, 0.5, -0.5, -0.5))) {
                    cutItems << child->property("text").toString();
                }
            }
            return cutItems;
        };
        QCOMPARE(cut(), QStringList());
        formOf(view)->toggleAddSheet();
        formOf(view)->setRepeatPreset(DNDSettingsForm::Workdays);
        formOf(view)->toggleWeekday(3);
        QTRY_VERIFY(item(view, QStringLiteral("customWeekdays"))->isVisible());
        // Once the form has grown all the way (over 200 ms): the same height
        // twice in a row.
        QQuickItem* form = item(view, QStringLiteral("addForm"));
        qreal last = -1;
        QTRY_VERIFY(form->height() > 100 && std::exchange(last, form->height()) == form->height());
        Screenshots::save(view->grabWindow(), QStringLiteral("dnd-empty-form-custom"));
        QCOMPARE(cut(), QStringList());
    }

    // Three periods with one switched off, and the form with each kind of
    // repetition, for people to compare with the design.
    void screenshots() {
        TimerFixture f;
        TimerManager& tm = f.create();
        tm.addDNDPeriod(DNDPeriod(12, 0, 13, 0, true, DNDPeriod::maskWeekdays));
        tm.addDNDPeriod(DNDPeriod(22, 30, 7, 0, true, DNDPeriod::maskAllDays));
        tm.addDNDPeriod(DNDPeriod(9, 0, 11, 0, false, DNDPeriod::maskWeekend));
        DNDSettingsWindowController controller;
        QQuickView* view = open(controller, tm);
        QVERIFY(view);
        QTest::qWait(100);
        Screenshots::save(view->grabWindow(), QStringLiteral("dnd-three-periods"));
        formOf(view)->toggleAddSheet();
        formOf(view)->setRepeatPreset(DNDSettingsForm::Weekend);
        QTest::qWait(300);
        Screenshots::save(view->grabWindow(), QStringLiteral("dnd-form-weekend"));
        formOf(view)->setRepeatPreset(DNDSettingsForm::Workdays);
        formOf(view)->toggleWeekday(3);
        QTest::qWait(100);
        QVERIFY(item(view, QStringLiteral("customWeekdays"))->isVisible());
        Screenshots::save(view->grabWindow(), QStringLiteral("dnd-form-custom"));
        Screenshots::saveScreen(QStringLiteral("dnd-screen"));
    }
    // The window's side of the pipe: it takes the tray's list whole or not
    // at all, and asks for changes in lines the tray reads.
    void remoteListFromTheTray() {
        QList<QByteArray> sent;
        RemoteDNDPeriods periods([&sent](const QByteArray& line) { sent << line; });
        QSignalSpy listChanged(&periods, &DNDPeriodStore::dndPeriodsChanged);
        QSignalSpy activeChanged(&periods, &DNDPeriodStore::isDNDActiveChanged);
        const DNDPeriod lunch(12, 0, 13, 0);
        const DNDPeriod night(22, 0, 7, 30);
        QVERIFY(periods.takeLine(DNDSettingsProcess::periodsLine({lunch, night}, true)));
        QCOMPARE(periods.dndPeriods(), QList<DNDPeriod>({lunch, night}));
        QVERIFY(periods.isDNDActive());
        QCOMPARE(listChanged.count(), 1);
        QCOMPARE(activeChanged.count(), 1);
        // The same list again: nothing to redraw.
        QVERIFY(periods.takeLine(DNDSettingsProcess::periodsLine({lunch, night}, true)));
        QCOMPARE(listChanged.count(), 1);

        const QByteArray lunchJson = QJsonDocument(lunch.toJson()).toJson(QJsonDocument::Compact);
        for (const QByteArray& bad : {
                 QByteArray("periods "), QByteArray("periods {"), QByteArray("periods []"),
                 QByteArray("periods {\"active\":1,\"periods\":[]}"),
                 QByteArray("periods {\"active\":false,\"periods\":{}}"),
                 QByteArray("periods {\"active\":false,\"periods\":[7]}"),
                 QByteArray("periods {\"active\":false,\"periods\":[{\"startHour\":1}]}"),
                 "periods {\"active\":false,\"periods\":[" + lunchJson + ",\"x\"]}",
                 QByteArray("raise"), QByteArray("toggle 1")}) {
            QVERIFY2(!periods.takeLine(bad), bad.constData());
        }
        QCOMPARE(periods.dndPeriods(), QList<DNDPeriod>({lunch, night}));
        QVERIFY(periods.isDNDActive());

        periods.toggleDNDPeriod(night.id);
        periods.removeDNDPeriod(lunch.id);
        periods.addDNDPeriod(lunch);
        const QByteArray id = night.id.toByteArray(QUuid::WithoutBraces);
        QCOMPARE(sent, QList<QByteArray>({"toggle " + id,
                                          "remove " + lunch.id.toByteArray(QUuid::WithoutBraces),
                                          "add " + lunchJson}));
        // Asked, not done: the list changes when the tray sends it.
        QCOMPARE(periods.dndPeriods(), QList<DNDPeriod>({lunch, night}));
    }

    // The tray's side: what the window asks is done on the timer (and
    // stored), what does not parse is ignored, and after each change the
    // window gets the new list. A stand-in window records what it is sent.
    void trayAppliesWhatTheWindowAsks() {
        TimerFixture f;
        TimerManager& tm = f.create();
        const DNDPeriod lunch(12, 0, 13, 0);
        const DNDPeriod night(22, 0, 7, 30);
        tm.addDNDPeriod(lunch);
        tm.addDNDPeriod(night);
        const DNDPeriod morning(8, 0, 9, 0);
        QList<QByteArray> asked;
        RemoteDNDPeriods window([&asked](const QByteArray& line) { asked << line; });
        window.toggleDNDPeriod(night.id);
        window.removeDNDPeriod(lunch.id);
        window.addDNDPeriod(morning);
        asked << "add {\"startHour\":\"eight\"}" << "add [1]" << "toggle not-an-id"
              << "remove " << "remove 00000000-0000-0000-0000-000000000000";

        QTemporaryDir dir;
        const QString received = dir.filePath(QStringLiteral("received"));
        const QString program = dir.filePath(QStringLiteral("window"));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho shown\n");
        for (const QByteArray& line : asked) {
            script.write("echo '" + line + "'\n");
        }
        script.write("exec cat > '" + received.toUtf8() + "'\n");
        script.close();
        script.setPermissions(script.permissions() | QFile::ExeOwner);

        {
            DNDSettingsProcess process(tm);
            process.setProgram(program);
            QSignalSpy shown(&process, &WindowProcess::shown);
            process.show();
            QVERIFY(shown.wait(5000));
            // All the window asked done: the lunch period gone, the morning one in.
            QTRY_COMPARE(tm.dndPeriods().size() == 2 && tm.dndPeriods().at(0).id == morning.id, true);
            QCOMPARE(tm.dndPeriods().at(0).displayText(), QStringLiteral("08:00 – 09:00"));
            QCOMPARE(tm.dndPeriods().at(0).id, morning.id);
            QCOMPARE(tm.dndPeriods().at(1).id, night.id);
            QVERIFY(!tm.dndPeriods().at(1).isEnabled);
            QCOMPARE(storedPeriods(f).size(), 2);
            QTest::qWait(200);
        }
        // The first line was the list at its start, the last the list now.
        QFile file(received);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QVERIFY(lines.size() >= 3);
        const auto first = DNDSettingsProcess::readPeriodsLine(lines.first());
        QVERIFY(first);
        QCOMPARE(first->periods, QList<DNDPeriod>({lunch, night}));
        const auto last = DNDSettingsProcess::readPeriodsLine(lines.at(lines.size() - 2));
        QVERIFY(last);
        QCOMPARE(last->periods, tm.dndPeriods());
    }

    // From the tray the window runs in the program started again, showing
    // the tray's periods: a second call brings the same one forward, Escape
    // closes it and its process ends; the tray going takes an open one with
    // it. Where the program cannot be started, it opens in this process.
    void ownProcess() {
        TimerFixture f;
        TimerManager& tm = f.create();
        tm.addDNDPeriod(DNDPeriod(12, 0, 13, 30));
        qint64 second = 0;
        {
            DNDSettingsProcess process(tm);
            process.setProgram(QStringLiteral(VORBEL_BINARY));
            checkWindowProcess(
                process, [&process] { process.show(); }, QStringLiteral("免打扰时段设置"),
                QStringLiteral("Escape"),
                [&tm] {
                    // Added in the tray while the window is open: it shows up there.
                    tm.addDNDPeriod(DNDPeriod(22, 0, 7, 0));
                    QTest::qWait(500);
                    Screenshots::saveScreen(QStringLiteral("dnd-own-process"));
                },
                &second);
            if (QTest::currentTestFailed()) {
                return;
            }
        }
        QVERIFY(!QFileInfo::exists(QStringLiteral("/proc/%1").arg(second)));

        DNDSettingsProcess missing(tm);
        QTemporaryDir dir;
        missing.setProgram(dir.filePath(QStringLiteral("no-such-program")));
        missing.show();
        QTRY_VERIFY(missing.fallback());
        QQuickView* view = missing.fallback()->window();
        QVERIFY(view && QTest::qWaitForWindowExposed(view));
        QCOMPARE(view->rootObject()->property("periods").value<QObject*>()->property("count"),
                 QVariant(2));
        view->close();
    }
};

VORBEL_QUICK_TEST_MAIN(DNDSettingsTest)
#include "tst_dndsettings.moc"
