/*
 * Checks the tray's parts against fixed expectations: the icon faces and their labels, the
 * countdown title and tooltip, the menu's items and what each one triggers, and the panel window's
 * sliders, keyboard and screen-reader behaviour. It also checks windows that open in processes of
 * their own. Most slots build a Fixture, which wires a FakeClock, ManualTimerSources and recording
 * collaborators into a TimerManager and hands it, with the sync service, to a TrayController. Time
 * moves only through Fixture::run, one clock second and one tick at a time. The menu is filled
 * only when rebuildMenu emits aboutToShow, so tests call it before reading items. Screenshots are
 * saved along the way, and the slot that needs a real tray host skips when there is none.
 */
#include <functional>
#include <limits>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSystemTrayIcon>
#include <QtTest>

#include "QuickTestMain.h"

#include "FakeClock.h"
#include "ManualTimerSources.h"
#include "RecordingCollaborators.h"
#include "Screenshots.h"
#include "SyncFixture.h"
#include "platform/AppInfo.h"
#include "platform/LanguageChoice.h"
#include "platform/LoginAutostart.h"
#include "platform/Translations.h"
#include "platform/Preferences.h"
#include "timer/TimerManager.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/ColorHex.h"
#include "ui/controls/QuickSetup.h"
#include "history/HistoryStore.h"
#include "ui/dnd/DNDSettingsProcess.h"
#include "ui/dnd/DNDSettingsWindowController.h"
#include "ui/statistics/StatisticsProcess.h"
#include "ui/pairing/PairingProcess.h"
#include "ui/pairing/PairingWindowController.h"
#include "ui/panel/PanelWindow.h"
#include "ui/tray/TrayController.h"
#include "ui/tray/TrayIcon.h"

namespace {
// Flattens the menu's own actions into their texts, with each separator as "---", so a whole menu
// can be compared with one QStringList; a submenu shows up only as its title, never as its items.
QStringList texts(const QMenu* menu) {
    QStringList list;
    for (const QAction* action : menu->actions()) {
        list << (action->isSeparator() ? QStringLiteral("---") : action->text());
    }
    return list;
}
// Depth-first search by exact text, going into each submenu before moving to the next sibling; the
// first match wins and null means no such item, which the callers that dereference the result take
// as a test failure by crash.
QAction* actionNamed(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) {
            return action;
        }
        if (action->menu()) {
            if (QAction* inner = actionNamed(action->menu(), text)) {
                return inner;
            }
        }
    }
    return nullptr;
}
// QProcess::execute blocks until the tool exits and its exit code is dropped, so a failed pointer
// or key action shows up only later, as a QTRY timeout.
void xdotool(const QStringList& args) {
    QProcess::execute(QStringLiteral("xdotool"), args);
}
// Screen coordinates, not window ones; button numbers are X buttons, so 1 is the left button and 3
// the right one.
void clickAt(const QPoint& p, int button) {
    xdotool({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y()),
             QStringLiteral("click"), QString::number(button)});
}
// The Image items under `root` and whether each has loaded its picture.
QList<bool> imagesReady(QQuickItem* root) {
    QList<bool> ready;
    // Status 1 is Image.Ready in Qt Quick's Image.Status; a loading, failed or empty Image adds
    // false, and a tree without any Image gives an empty list.
    if (root->inherits("QQuickImage")) {
        ready << (root->property("status").toInt() == 1);
    }
    for (QQuickItem* child : root->childItems()) {
        ready << imagesReady(child);
    }
    return ready;
}
// Pre-order search that tests the root itself first, so a child with the same objectName as an
// ancestor is never found.
QQuickItem* findNamed(QQuickItem* root, const QString& name) {
    if (root->objectName() == name) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}
// The panel has finished its entrance and its ring has glided to the
// count: what a screenshot of it should show.
bool panelAtRest(QQuickItem* root) {
    QQuickItem* content = findNamed(root, QStringLiteral("content"));
    QQuickItem* ring = findNamed(root, QStringLiteral("ringPicture"));
    // The && short-circuits, so a missing content or ring item fails at once without waiting;
    // otherwise qWaitFor polls for up to 5000 ms and returns false if the entrance fade or the
    // ring's glide has not finished by then.
    return content && ring && QTest::qWaitFor([&] {
               return content->opacity() == 1.0 &&
                      qAbs(ring->property("progress").toReal() -
                           root->property("progress").toReal()) < 1e-9;
           }, 5000);
}
}  // namespace

// The tray icon, its menu and the panel, in the desktop session with trayer
// as the tray host.
class TrayTest : public QObject {
    Q_OBJECT

    struct Fixture {
        // Members are destroyed in reverse order, so bar goes before the timer it drives, the
        // timer before the preferences and collaborators it holds references to, and syncSide,
        // whose temporary dir holds timer.ini, goes last.
        SyncFixture syncSide;
        FakeClock clock;
        std::unique_ptr<Preferences> preferences;
        RecordingReminders reminders;
        RecordingSync sync;
        // Borrowed pointer into the sources the TimerManager takes ownership of; it stays valid
        // only while timer lives and is how run() fires ticks by hand.
        ManualTimerSources* sources = nullptr;
        std::unique_ptr<TimerManager> timer;
        std::unique_ptr<TrayController> bar;
        // Counts calls to the quit handler, which replaces a real quit so that "退出" can be
        // triggered inside the test.
        int quits = 0;

        // pending events are written into the sync side's preferences before its service starts,
        // and each one spans the 100 seconds ending at the fake clock's now; paired picks a paired
        // start with a fixed name.
        explicit Fixture(bool paired = false, int pending = 0) {
            QList<SedentaryEvent> events;
            for (int i = 0; i < pending; ++i) {
                events << SedentaryEvent::make(clock.now().addSecs(-100), clock.now(),
                                               clock.timeZone());
            }
            // With pending at zero the key is left out entirely rather than stored as an empty
            // list.
            if (pending > 0) {
                syncSide.preferences.setData(PrefKeys::syncPendingEvents,
                                             SedentaryEvent::encodeList(events));
            }
            if (paired) {
                syncSide.startPaired(QStringLiteral("a.b"));
            } else {
                syncSide.start();
            }
            // The timer's settings go to their own timer.ini in the same temporary directory, so
            // tests can reopen that file with a fresh Preferences to prove a value reached disk.
            preferences =
                std::make_unique<Preferences>(syncSide.dir.filePath(QStringLiteral("timer.ini")));
            // The raw pointer is taken before the move, because after std::move the unique_ptr is
            // empty.
            auto owned = std::make_unique<ManualTimerSources>();
            sources = owned.get();
            timer = std::make_unique<TimerManager>(clock, *preferences, reminders, sync,
                                                   std::move(owned));
            bar = std::make_unique<TrayController>(*timer, *syncSide.service);
            // The handler is set before setup(), so anything setup wires to quitting already sees
            // the counting handler.
            bar->setQuitHandler([this] { ++quits; });
            bar->setup();
        }
        // The clock moves before each tick, so the manager reads the new time on every tick; for
        // example, run(60) from 45:00 gives sixty ticks and leaves 44:00.
        void run(int seconds) {
            for (int i = 0; i < seconds; ++i) {
                clock.advance(1);
                sources->fireTick();
            }
        }
        // Emitting aboutToShow makes the controller rebuild its items as if the menu were opening,
        // with no window shown, so texts() reads what a user would see.
        void rebuildMenu() { emit bar->menu()->aboutToShow(); }
        // The icon's screen rectangle as the tray host reports it; it stays invalid or empty until
        // a host has embedded the icon.
        QRect trayRect() const { return bar->trayIcon()->geometry(); }
    };

    // Qt's check for a system tray on this display, used to skip the slot that clicks the real
    // icon.
    static bool trayHostPresent() { return QSystemTrayIcon::isSystemTrayAvailable(); }

private slots:
    // Every face comes at each size a tray asks for.
    void iconIsDrawnAtTheAskedSize() {
        // remaining and total are seconds of the phase; rest, running and dnd choose the face's
        // phase, paused state and do-not-disturb mark.
        struct Case {
            qint64 remaining, total;
            bool rest, running, dnd;
        };
        // Work phase full and half gone, rest in its last minute, paused,
        // do not disturb.
        const Case cases[] = {{2700, 2700, false, true, false}, {1350, 2700, false, true, false},
                              {30, 300, true, true, false},     {600, 2700, false, false, false},
                              {2700, 2700, false, true, true}};
        // Each face is rendered once to a QIcon and then asked for at six sizes; the size of the
        // pixmap it returns must match the request exactly.
        for (const Case& c : cases) {
            const QIcon icon =
                TrayIconFace::of(c.remaining, c.total, c.rest, c.running, c.dnd).render();
            for (int size : {16, 22, 24, 32, 48, 64}) {
                QCOMPARE(icon.pixmap(size).size(), QSize(size, size));
            }
        }
        // The application icon is held to the same rule at 128 pixels.
        QCOMPARE(AppIcon::icon().pixmap(128).size(), QSize(128, 128));

        // A sheet of faces at 24 and 64 pixels, magnified, to look at.
        QImage sheet(6 * 96, 2 * 96, QImage::Format_ARGB32_Premultiplied);
        // Six 96-pixel columns hold the five faces plus the application icon, and two rows hold
        // the 24- and 64-pixel renderings; the dark grey background keeps pale and transparent
        // parts visible.
        sheet.fill(QColor(0x30, 0x30, 0x30));
        {
            // The painter is scoped so it is destroyed, ending painting on the sheet, before the
            // sheet is saved.
            QPainter painter(&sheet);
            int column = 0;
            for (const Case& c : cases) {
                const TrayIconFace face = TrayIconFace::of(c.remaining, c.total, c.rest, c.running, c.dnd);
                // The 24-pixel face is scaled three times to 72 pixels and centred in its column:
                // (96 - 72) / 2 = 12.
                painter.drawImage(QRect(column * 96 + 12, 12, 72, 72), face.renderImage(24));
                // The 64-pixel face is drawn unscaled in the second row, which starts at 96 + 16 =
                // 112, centred with (96 - 64) / 2 = 16.
                painter.drawImage(QRect(column * 96 + 16, 112, 64, 64), face.renderImage(64));
                ++column;
            }
            painter.drawImage(QRect(column * 96 + 12, 12, 72, 72), AppIcon::image(24));
            painter.drawImage(QRect(column * 96 + 16, 112, 64, 64), AppIcon::image(64));
        }
        Screenshots::save(sheet, QStringLiteral("tray-icon-faces"));

        // The ring fills clockwise from twelve o'clock: half a work phase
        // left colours the right half of the 24-pixel ring blue, leaves the
        // left half a faint white, and the middle is the dark disc.
        const QImage half = TrayIconFace::of(1350, 2700, false, true, false).renderImage(24);
        // Each channel may differ by up to 24, which absorbs antialiasing at the ring's edges
        // while still telling blue, faint white, transparent and dark apart.
        const auto near = [](QRgb pixel, QRgb want) {
            return std::abs(qRed(pixel) - qRed(want)) <= 24 &&
                   std::abs(qGreen(pixel) - qGreen(want)) <= 24 &&
                   std::abs(qBlue(pixel) - qBlue(want)) <= 24 &&
                   std::abs(qAlpha(pixel) - qAlpha(want)) <= 24;
        };
        // The right edge at mid-height (three o'clock) and the top centre (twelve o'clock) both
        // lie on the coloured half of the ring.
        QVERIFY(near(half.pixel(23, 12), qRgba(0x0A, 0x84, 0xFF, 0xFF)));
        QVERIFY(near(half.pixel(12, 0), qRgba(0x0A, 0x84, 0xFF, 0xFF)));
        // On the left edge at mid-height, a colour of 0x40 with an alpha of 0x40 in premultiplied
        // form is white at a quarter opacity: the track that is not yet filled.
        QVERIFY(near(half.pixel(0, 12), qRgba(0x40, 0x40, 0x40, 0x40)));  // premultiplied
        // The corner lies outside the round face, so it is fully transparent.
        QVERIFY(near(half.pixel(3, 3), qRgba(0, 0, 0, 0)));
        // A few pixels below the top, just inside the ring, is the dark, mostly opaque disc.
        QVERIFY(near(half.pixel(12, 4), qRgba(0x17, 0x27, 0x43, 0xE6)));
    }

    // Three, six and eight hex digits are accepted, the eight-digit form with alpha first, so "80"
    // gives alpha 128; a leading '#', blanks around and lower case are accepted too.
    void colorFromHex_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        QTest::newRow("F00") << "F00" << QColor(255, 0, 0);
        QTest::newRow("FF0000") << "FF0000" << QColor(255, 0, 0);
        QTest::newRow("80FF0000") << "80FF0000" << QColor(255, 0, 0, 128);
        // A length that is none of the accepted forms gives opaque black rather than an invalid
        // colour.
        QTest::newRow("five characters") << "FF000" << QColor(0, 0, 0);
        QTest::newRow("leading #") << "#0A84FF" << QColor(0x0A, 0x84, 0xFF);
        QTest::newRow("blanks around") << "  #0a84ff " << QColor(0x0A, 0x84, 0xFF);
        QTest::newRow("not hex, six long") << "GGGGGG" << QColor(0, 0, 0);
        // Parsing stops at the first character that is not hex; the digits read so far, 0x12, end
        // up in the blue byte and the rest stays zero.
        QTest::newRow("hex stops early") << "12ZZZZ" << QColor(0, 0, 0x12);
        // Empty text gives opaque black, as the other unreadable inputs do.
        QTest::newRow("empty") << "" << QColor(0, 0, 0);
    }
    void colorFromHex() {
        QFETCH(QString, text);
        QFETCH(QColor, color);
        QCOMPARE(::colorFromHex(text), color);
    }

    // The title is minutes and seconds only, so minutes run past 60: 3600 seconds is 60:00 and
    // 10800 is 180:00.
    void title_data() {
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<bool>("dnd");
        QTest::addColumn<QString>("title");
        QTest::newRow("0") << qint64(0) << false << "🔔 00:00";
        QTest::newRow("59") << qint64(59) << false << "🔔 00:59";
        QTest::newRow("1500") << qint64(1500) << false << "🔔 25:00";
        QTest::newRow("3600, no hours") << qint64(3600) << false << "🔔 60:00";
        QTest::newRow("10800") << qint64(10800) << false << "🔔 180:00";
        // Do-not-disturb replaces the countdown completely, whatever is left.
        QTest::newRow("do-not-disturb") << qint64(1500) << true << "🔕 免打扰";
    }
    void title() {
        QFETCH(qint64, remaining);
        QFETCH(bool, dnd);
        QFETCH(QString, title);
        QCOMPARE(TrayController::countdownTitle(remaining, dnd), title);
    }

    // The icon's minutes are the minutes begun, as a countdown is read.
    void iconLabel_data() {
        // The label is the minutes begun, which is remaining divided by 60 and rounded up: 2641
        // seconds is 44.02 minutes, giving "45", and 2640 gives exactly "44".
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<QString>("label");
        QTest::newRow("45:00") << qint64(2700) << "45";
        QTest::newRow("44:59") << qint64(2699) << "45";
        QTest::newRow("44:01") << qint64(2641) << "45";
        QTest::newRow("44:00") << qint64(2640) << "44";
        QTest::newRow("1:30") << qint64(90) << "2";
        QTest::newRow("1:00") << qint64(60) << "1";
        // Under a minute the label counts seconds instead: 59 left gives "59", not "1".
        QTest::newRow("0:59") << qint64(59) << "59";
        QTest::newRow("0:00") << qint64(0) << "0";
    }
    void iconLabel() {
        QFETCH(qint64, remaining);
        QFETCH(QString, label);
        QCOMPARE(TrayIconFace::of(remaining, 2700, false, true, false).label, label);
    }

    // Opening the menu a hundred times leaves nothing behind.
    void menuRebuildsDoNotPileUp() {
        // The baseline is taken after one rebuild, so it already includes a full set of items and
        // the submenu; a hundred more rebuilds must replace them rather than add to them.
        Fixture f;
        f.rebuildMenu();
        const qsizetype children = f.bar->menu()->children().size();
        const qsizetype actions = f.bar->menu()->findChildren<QAction*>().size();
        for (int i = 0; i < 100; ++i) {
            f.rebuildMenu();
        }
        QCOMPARE(f.bar->menu()->children().size(), children);
        QCOMPARE(f.bar->menu()->findChildren<QAction*>().size(), actions);
        // findChildren searches recursively, so exactly one QMenu in the tree means each rebuild
        // dropped the previous interval submenu.
        QCOMPARE(f.bar->menu()->findChildren<QMenu*>().size(), 1);
    }

    void iconIsPushedOnlyWhenItChanges() {
        Fixture f;
        // A fresh fixture starts a 45-minute work phase, and the title and tooltip both show it.
        QCOMPARE(f.bar->title(), QStringLiteral("🔔 45:00"));
        QCOMPARE(f.bar->trayIcon()->toolTip(), QStringLiteral("🔔 45:00"));
        f.run(5);  // 44:55: minutes changed once
        // The push count is read after the first five seconds, so any pushes made while the
        // controller started up are left out of the comparison.
        const int pushes = f.bar->iconPushes();
        // From 44:55 to 44:35 neither the label, still "45", nor the ring step changes, so no icon
        // is pushed, while the tooltip still moves with each second.
        f.run(20);  // 44:35, same minute and ring step
        QCOMPARE(f.bar->iconPushes(), pushes);
        QCOMPARE(f.bar->trayIcon()->toolTip(), QStringLiteral("🔔 44:35"));
        // Sixty more seconds pass 44:00, where the label drops to "44".
        f.run(60);
        QVERIFY(f.bar->iconPushes() > pushes);
        // Ten minutes of the 45-minute phase: ten faces, the ring moving
        // with the minutes.
        const int before = f.bar->iconPushes();
        // From 43:35 the next 600 seconds reach 33:35 and cross the minute boundaries 43:00 down
        // to 34:00, which is ten of them, and the ring's steps coincide with those minutes, so
        // there are exactly ten new faces.
        f.run(600);
        QCOMPARE(f.bar->iconPushes() - before, 10);
    }

    // Where a ring step lasts half a minute or more the ring changes with
    // the minutes; in a short phase and in the last minute it steps as it
    // goes.
    void ringMovesWithTheMinutes_data() {
        // earlier and later are remaining seconds in one phase of total seconds; sameRing says
        // whether both faces land on the same ring step.
        QTest::addColumn<qint64>("earlier");
        QTest::addColumn<qint64>("later");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("sameRing");
        // 2699 and 2641 are both within the minute labelled "45", so the ring holds; one second
        // later, at 2640, it moves with the label.
        QTest::newRow("45 min, within a minute") << qint64(2699) << qint64(2641) << qint64(2700) << true;
        QTest::newRow("45 min, next minute") << qint64(2641) << qint64(2640) << qint64(2700) << false;
        QTest::newRow("45 min, half gone") << qint64(1351) << qint64(1321) << qint64(2700) << true;
        // Five minutes of rest make each ring step shorter than half a minute, so the ring moves
        // within one minute.
        QTest::newRow("5 min rest, within a minute") << qint64(299) << qint64(250) << qint64(300) << false;
        // In the last minute the ring steps as the seconds go, so 59 and 2 differ.
        QTest::newRow("last minute") << qint64(59) << qint64(2) << qint64(2700) << false;
    }
    void ringMovesWithTheMinutes() {
        QFETCH(qint64, earlier);
        QFETCH(qint64, later);
        QFETCH(qint64, total);
        QFETCH(bool, sameRing);
        QCOMPARE(TrayIconFace::of(earlier, total, false, true, false).ringSteps ==
                     TrayIconFace::of(later, total, false, true, false).ringSteps,
                 sameRing);
    }

    // With a StatusNotifierItem tray each tooltip change is a D-Bus signal:
    // it follows the icon there, and every second only where nothing is sent.
    void tooltipOnStatusNotifierTraysFollowsTheIcon() {
        // Runs once with the tooltip updating every second and once with it following the icon,
        // ten minutes each, and records a value only when it differs from the last one, as a host
        // would see changes.
        for (const bool follows : {false, true}) {
            Fixture f;
            f.bar->setTooltipFollowsIcon(follows);
            QStringList sent;
            for (int i = 0; i < 10 * 60; ++i) {  // 45:00 to 35:00
                f.run(1);
                if (sent.isEmpty() || sent.last() != f.bar->trayIcon()->toolTip()) {
                    sent << f.bar->trayIcon()->toolTip();
                }
            }
            // Both modes end at the same tooltip, so following the icon changes how often it is
            // updated, not where it ends.
            QCOMPARE(f.bar->title(), QStringLiteral("🔔 35:00"));
            QCOMPARE(f.bar->trayIcon()->toolTip(), QStringLiteral("🔔 35:00"));
            // Without following, each of the 600 seconds is a distinct tooltip.
            if (!follows) {
                QCOMPARE(sent.size(), 600);
                continue;
            }
            // The minute changes ten times and the ring's step about as often.
            QVERIFY2(sent.size() >= 10 && sent.size() <= 22, qPrintable(sent.join(u' ')));
            // A minute boundary is sent, while a value halfway through a minute is not.
            QVERIFY(sent.contains(QStringLiteral("🔔 44:00")));
            QVERIFY(!sent.contains(QStringLiteral("🔔 44:30")));
            // The last minute counts in seconds on the icon, so here too.
            f.run(34 * 60 - 5);  // 1:05
            // From 35:00, 34 minutes less 5 seconds leaves 1:05; the next ten seconds run from
            // 1:04 to 0:55, and only the last five, inside the final minute, must follow each
            // second.
            sent.clear();
            for (int i = 0; i < 10; ++i) {
                f.run(1);
                sent << f.bar->trayIcon()->toolTip();
            }
            QCOMPARE(sent.mid(5),
                     QStringList({"🔔 00:59", "🔔 00:58", "🔔 00:57", "🔔 00:56", "🔔 00:55"}));
        }
    }

    void menuItems_data() {
        QTest::addColumn<bool>("paired");
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("pairingLine");
        // The pairing line depends on the sync side: unpaired, paired, or paired with a count of
        // events still waiting to be sent.
        QTest::newRow("not paired") << false << 0 << "🔗 连接小程序…";
        QTest::newRow("paired, nothing pending") << true << 0 << "🔗 已连接小程序";
        QTest::newRow("paired, 12 pending") << true << 12 << "🔗 已连接 · 待同步 12";
    }
    void menuItems() {
        QFETCH(bool, paired);
        QFETCH(int, pending);
        QFETCH(QString, pairingLine);
        // Twelve pending events are written before the sync side starts, and the count in the line
        // comes from them.
        Fixture f(paired, pending);
        f.rebuildMenu();
        // Without history, autostart or a language choice, the menu has exactly these items in
        // this order; the away item carries its suffix because away detection is off by default.
        QCOMPARE(texts(f.bar->menu()),
                 QStringList({"距下次提醒: 45:00", "---", "⏸ 暂停提醒", "🔄 立即重置",
                              "🖥️ 隐藏悬浮窗", "🔕 免打扰设置", pairingLine, "⏰ 提醒间隔",
                              "---", "▣ 显示小窗", "离开时自动计为休息（此桌面无法检测离开）",
                              "全屏或勿扰时推迟提醒", "ℹ️ 关于软件", "退出"}));
        // The countdown line is information only, so it is disabled.
        QVERIFY(!f.bar->menu()->actions().first()->isEnabled());
        // The intervals are a submenu, found through actionNamed, which searches submenus too.
        const QMenu* intervals = actionNamed(f.bar->menu(), QStringLiteral("⏰ 提醒间隔"))->menu();
        QVERIFY(intervals);
        QCOMPARE(texts(intervals), QStringList({"15 分钟", "30 分钟", "45 分钟", "1 小时",
                                                "1.5 小时", "2 小时", "3 小时"}));
        // No interval is shown as checked, because none of these items is checkable.
        for (const QAction* item : intervals->actions()) {
            QVERIFY(!item->isCheckable());
        }
        // Quit carries Ctrl+Q as its shortcut.
        QCOMPARE(actionNamed(f.bar->menu(), QStringLiteral("退出"))->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Q")));
    }

    void menuReflectsState() {
        Fixture f;
        // toggle() pauses the running timer; the floating window is hidden, and a do-not-disturb
        // period is added that runs from the start of the current hour to the next.
        f.timer->toggle();
        f.timer->setShowFloatingWindow(false);
        const LocalCalendarFields now = f.clock.localFields();
        f.timer->addDNDPeriod(DNDPeriod(now.hour, 0, now.hour + 1, 0));
        // Labels are chosen when the menu is rebuilt, so the state changes above appear only after
        // this call.
        f.rebuildMenu();
        const QStringList items = texts(f.bar->menu());
        QVERIFY(items.contains(QStringLiteral("▶ 恢复提醒")));
        QVERIFY(items.contains(QStringLiteral("🖥️ 显示悬浮窗")));
        QVERIFY(items.contains(QStringLiteral("🔕 免打扰中…")));
        // The title shows do-not-disturb instead of the countdown.
        QCOMPARE(f.bar->title(), QStringLiteral("🔕 免打扰"));
    }

    // An exported menu's host may fetch it ahead and never say it closed:
    // its countdown line then stops following after half a minute, where a
    // menu of our own follows until it closes.
    void exportedMenuLineStopsFollowing() {
        // exported stands for a menu handed to the host: setTooltipFollowsIcon is what switches
        // that mode on in this fixture.
        for (const bool exported : {false, true}) {
            Fixture f;
            f.bar->setTooltipFollowsIcon(exported);
            f.rebuildMenu();
            f.run(10);
            // Ten seconds after opening, both kinds of menu still follow the countdown.
            QCOMPARE(f.bar->menu()->actions().first()->text(), QStringLiteral("距下次提醒: 44:50"));
            // At sixty seconds an exported menu froze at 44:30, thirty seconds after it was built,
            // while a menu of our own reads 44:00.
            f.run(50);
            QCOMPARE(f.bar->menu()->actions().first()->text(),
                     exported ? QStringLiteral("距下次提醒: 44:30") : QStringLiteral("距下次提醒: 44:00"));
            // Shown again, it is current again.
            f.rebuildMenu();
            // Rebuilding counts as showing it again, so the line catches up and the thirty seconds
            // start anew, which is why five seconds later it reads 43:55 in both modes.
            QCOMPARE(f.bar->menu()->actions().first()->text(), QStringLiteral("距下次提醒: 44:00"));
            f.run(5);
            QCOMPARE(f.bar->menu()->actions().first()->text(), QStringLiteral("距下次提醒: 43:55"));
        }
    }

    void menuActions() {
        Fixture f;
        // The menu must exist before its items can be triggered; rebuilding also counts as
        // opening, so the countdown line starts following.
        f.rebuildMenu();
        // The first line follows the countdown while the menu is open.
        f.run(3);
        // After three seconds the open menu's first line has followed from 45:00 to 44:57.
        QCOMPARE(f.bar->menu()->actions().first()->text(), QStringLiteral("距下次提醒: 44:57"));

        // The interval items are found inside the submenu and act at once, without the menu being
        // shown.
        actionNamed(f.bar->menu(), QStringLiteral("30 分钟"))->trigger();
        QCOMPARE(f.timer->intervalMinutes(), 30);
        // A fresh Preferences on the same file proves that 30 reached disk and not only the
        // manager.
        QCOMPARE(Preferences(f.preferences->filePath()).integer(PrefKeys::reminderInterval),
                 std::optional<qint64>(30));

        f.timer->sendReminderNow();
        // Events are processed before checking, so queued work from the reminder runs first and
        // the phase has turned to rest.
        QCoreApplication::processEvents();
        QVERIFY(f.timer->isRestPhase());
        f.rebuildMenu();
        // The rebuild picks up the rest phase before reset is triggered.
        actionNamed(f.bar->menu(), QStringLiteral("🔄 立即重置"))->trigger();
        QVERIFY(!f.timer->isRestPhase());
        // A reset starts a new work phase at the new interval: 30 × 60 = 1800 seconds, running.
        QCOMPARE(f.timer->remainingSeconds(), 1800);
        QVERIFY(f.timer->isRunning());

        // The item's text reflects the running state from the last rebuild, so the pause label is
        // still found.
        actionNamed(f.bar->menu(), QStringLiteral("⏸ 暂停提醒"))->trigger();
        QVERIFY(!f.timer->isRunning());

        actionNamed(f.bar->menu(), QStringLiteral("🖥️ 隐藏悬浮窗"))->trigger();
        QVERIFY(!f.timer->showFloatingWindow());

        // Quit calls the fixture's handler exactly once.
        actionNamed(f.bar->menu(), QStringLiteral("退出"))->trigger();
        QCOMPARE(f.quits, 1);
    }

    // With a history, "📊 久坐统计" follows "🔕 免打扰设置" and opens the
    // statistics window, once however often; without one it is not there.
    void statisticsItem() {
        Fixture f;
        // The history database lives in its own temporary directory, opened with the fixture's
        // clock.
        QTemporaryDir dir;
        HistoryStore history(dir.filePath(QStringLiteral("history.sqlite")), f.clock);
        QVERIFY(history.open());
        f.rebuildMenu();
        // Before setHistory there is no statistics item.
        QVERIFY(!texts(f.bar->menu()).contains(QStringLiteral("📊 久坐统计")));
        f.bar->setHistory(&history, f.clock);
        f.rebuildMenu();
        const QStringList items = texts(f.bar->menu());
        // With a history, the statistics item sits directly after the do-not-disturb settings
        // item.
        QCOMPARE(items.indexOf(QStringLiteral("📊 久坐统计")),
                 items.indexOf(QStringLiteral("🔕 免打扰设置")) + 1);
        StatisticsProcess* statistics = f.bar->statistics();
        // The window process runs the test binary named by VORBEL_BINARY, so the launch happens
        // for real.
        statistics->setProgram(QStringLiteral(VORBEL_BINARY));
        QSignalSpy shown(statistics, &StatisticsProcess::shown);
        actionNamed(f.bar->menu(), QStringLiteral("📊 久坐统计"))->trigger();
        // shown is awaited for up to ten seconds, because it comes from a separate process
        // starting up.
        QVERIFY(shown.wait(10000));
        const qint64 process = statistics->processId();
        QVERIFY(process > 0);
        // A second trigger reuses the running process rather than starting another, so the process
        // id is unchanged.
        actionNamed(f.bar->menu(), QStringLiteral("📊 久坐统计"))->trigger();
        QCOMPARE(statistics->processId(), process);
    }

    // "🔕 免打扰设置" opens the do-not-disturb window, once however often.
    // The item sits before "About", shows what is on disk at each opening,
    // and writes or removes the entry.
    // "离开时自动计为休息": checked by default, stored when changed; shown
    // disabled, saying why, where nothing tells when the person is away.
    void menuCountsAwayAsBreak() {
        // Away detection is off in a fresh fixture, so the item carries its explanatory suffix.
        Fixture f(false, 0);
        f.rebuildMenu();
        QAction* off = actionNamed(f.bar->menu(), QStringLiteral("离开时自动计为休息（此桌面无法检测离开）"));
        // Disabled but checked: the stored default, counting away time as rest, is still shown.
        QVERIFY(!off->isEnabled());
        QVERIFY(off->isChecked());
        // Once away can be detected, the rebuilt item loses its suffix, so it is looked up by the
        // shorter text.
        f.timer->setAwayDetectable(true);
        f.rebuildMenu();
        QAction* item = actionNamed(f.bar->menu(), QStringLiteral("离开时自动计为休息"));
        QVERIFY(item->isEnabled());
        QVERIFY(item->isCheckable());
        QVERIFY(item->isChecked());
        // Triggering a checkable item flips it, turning the setting off both in the manager and on
        // disk.
        item->trigger();
        QVERIFY(!f.timer->countAwayAsBreak());
        QCOMPARE(Preferences(f.preferences->filePath()).boolean(PrefKeys::countAwayAsBreak),
                 std::optional<bool>(false));
        // The rebuilt menu reads the new value back, unchecked.
        f.rebuildMenu();
        QVERIFY(!actionNamed(f.bar->menu(), QStringLiteral("离开时自动计为休息"))->isChecked());
    }

    // "全屏或勿扰时推迟提醒": checked by default, stored when changed. While
    // a reminder is held the title says why, and the countdown after it.
    void menuPostponesWhenBusy() {
        // Postponing is on by default, and its item is checkable and checked.
        Fixture f(false, 0);
        f.rebuildMenu();
        QAction* item = actionNamed(f.bar->menu(), QStringLiteral("全屏或勿扰时推迟提醒"));
        QVERIFY(item->isCheckable());
        QVERIFY(item->isChecked());
        // While the desktop's do-not-disturb is reported, running 2701 seconds, one past the
        // 2700-second work phase, makes the reminder due but holds it.
        f.timer->setBusy(BusyReason::DesktopDnd);
        f.run(2701);
        QCOMPARE(f.bar->trayIcon()->toolTip(), QStringLiteral("提醒已推迟（勿扰模式）"));
        // Changing the reason updates the tooltip at once, without a tick.
        f.timer->setBusy(BusyReason::FullScreen);
        QCOMPARE(f.bar->trayIcon()->toolTip(), QStringLiteral("提醒已推迟（全屏中）"));
        item->trigger();  // off: the reminder at once
        QCOMPARE(f.bar->trayIcon()->toolTip(), QStringLiteral("🔔 05:00"));
        // The new value is read back from disk through a fresh Preferences.
        QCOMPARE(Preferences(f.preferences->filePath()).boolean(PrefKeys::postponeWhenBusy),
                 std::optional<bool>(false));
        f.rebuildMenu();
        QVERIFY(!actionNamed(f.bar->menu(), QStringLiteral("全屏或勿扰时推迟提醒"))->isChecked());
    }

    void menuStartsAtLogin() {
        Fixture f(false, 0);
        // The autostart entry goes into the fixture's temporary directory, so nothing is written
        // into the real session.
        const QString entry = f.syncSide.dir.filePath(QStringLiteral("autostart/vorbel.desktop"));
        // The program path is the value expected in the entry; no program needs to exist at that
        // path.
        LoginAutostart autostart(*f.preferences, entry, QStringLiteral("/usr/bin/vorbel-test"));
        f.bar->setAutostart(&autostart);
        f.rebuildMenu();
        QStringList lines = texts(f.bar->menu());
        // With autostart set, its item comes right after the two setting items and before About
        // and Quit.
        QCOMPARE(lines.mid(lines.size() - 5),
                 QStringList({"离开时自动计为休息（此桌面无法检测离开）", "全屏或勿扰时推迟提醒",
                              "登录时自动启动", "ℹ️ 关于软件", "退出"}));
        QAction* item = actionNamed(f.bar->menu(), QStringLiteral("登录时自动启动"));
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked());
        // Checking the item writes the entry file.
        item->trigger();
        QVERIFY(QFile::exists(entry));
        QVERIFY(autostart.isEnabled());

        QFile::remove(entry);  // by hand, while the program runs
        // The mark comes from disk at each rebuild, so removing the file by hand unchecks it.
        f.rebuildMenu();
        item = actionNamed(f.bar->menu(), QStringLiteral("登录时自动启动"));
        QVERIFY(!item->isChecked());

        // A folder that cannot be made: the mark stays off.
        QDir(f.syncSide.dir.path()).rmdir(QStringLiteral("autostart"));
        // A plain file named "autostart" stands where the folder must go, so creating the entry
        // fails and the item stays unchecked.
        QFile blocker(f.syncSide.dir.filePath(QStringLiteral("autostart")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        item->trigger();
        QVERIFY(!item->isChecked());
    }

    void menuOpensTheDndWindow() {
        Fixture f;
        f.rebuildMenu();
        // The controller's do-not-disturb process is pointed at the test binary so the window
        // starts for real.
        DNDSettingsProcess* dnd = f.bar->dndSettings();
        dnd->setProgram(QStringLiteral(VORBEL_BINARY));
        QSignalSpy shown(dnd, &WindowProcess::shown);
        // The window process's shown signal is awaited for up to ten seconds.
        actionNamed(f.bar->menu(), QStringLiteral("🔕 免打扰设置"))->trigger();
        QVERIFY(shown.wait(10000));
        const qint64 process = dnd->processId();
        QVERIFY(process > 0);
        // After a rebuild, the same item is triggered a second time.
        f.rebuildMenu();
        actionNamed(f.bar->menu(), QStringLiteral("🔕 免打扰设置"))->trigger();
        // 300 ms gives a wrongly launched second process time to appear before the process ids are
        // compared.
        QTest::qWait(300);
        QCOMPARE(dnd->processId(), process);
    }

    // With the last window closed the engine goes; the next window gets a
    // fresh engine with its picture provider.
    void closedWindowsLeaveNothingBehind() {
        // Both windows are built in this process, so they share one QML engine; the QPointer
        // watches it.
        Fixture f;
        // The do-not-disturb and pairing windows as they open when they
        // cannot run in processes of their own.
        DNDSettingsWindowController dndWindow;
        dndWindow.show(*f.timer);
        QQuickView* dnd = dndWindow.window();
        QVERIFY(QTest::qWaitForWindowExposed(dnd));
        PairingWindowController pairingWindow(*f.syncSide.service);
        pairingWindow.show();
        QQuickView* pairing = pairingWindow.window();
        QVERIFY(QTest::qWaitForWindowExposed(pairing));
        QPointer<QQmlEngine> engine(dnd->engine());

        // QPointer turns null once the view is deleted, and the deletion is deferred, so
        // QTRY_VERIFY waits for it.
        QPointer<QQuickView> closed(dnd);
        dnd->close();
        QTRY_VERIFY(!closed);
        // releaseNow is called after each close; the engine survives the first because the pairing
        // window still uses it.
        QuickSetup::releaseNow();
        QVERIFY(engine);  // the pairing window still runs on it
        closed = pairing;
        pairing->close();
        QTRY_VERIFY(!closed);
        QuickSetup::releaseNow();
        // With both windows gone, releasing drops the engine itself.
        QVERIFY(!engine);

        // Showing the window again must build a new engine.
        dndWindow.show(*f.timer);
        dnd = dndWindow.window();
        QVERIFY(QTest::qWaitForWindowExposed(dnd));
        QVERIFY(dnd->engine());
        // Each Image must report Ready; a new engine without the picture provider would leave them
        // failed, and an empty list would mean nothing was checked.
        const QList<bool> ready = imagesReady(dnd->rootObject());
        QVERIFY(!ready.isEmpty());
        QVERIFY(!ready.contains(false));
        dnd->close();
    }

    // "🔗 连接小程序…" opens the pairing window, in a process of its own,
    // once however often.
    void menuOpensThePairingWindow() {
        Fixture f;
        f.rebuildMenu();
        // The same single-process check as for the do-not-disturb window, applied to pairing.
        PairingProcess* pairing = f.bar->pairingWindow();
        pairing->setProgram(QStringLiteral(VORBEL_BINARY));
        QSignalSpy shown(pairing, &WindowProcess::shown);
        actionNamed(f.bar->menu(), QStringLiteral("🔗 连接小程序…"))->trigger();
        QVERIFY(shown.wait(10000));
        const qint64 process = pairing->processId();
        QVERIFY(process > 0);
        f.rebuildMenu();
        actionNamed(f.bar->menu(), QStringLiteral("🔗 连接小程序…"))->trigger();
        // 300 ms lets a second launch appear, if there is one, before the process ids are
        // compared.
        QTest::qWait(300);
        QCOMPARE(pairing->processId(), process);
    }

    // A corrupt huge interval must not overflow when the reset turns it into
    // seconds: it saturates, like every other minutes-to-seconds step.
    void resetWithAHugeStoredInterval() {
        Fixture f;
        // Half of the largest qint64 in minutes, times 60 seconds, is beyond the qint64 range.
        f.timer->setIntervalMinutes(std::numeric_limits<qint64>::max() / 2);
        f.timer->sendReminderNow();
        QCoreApplication::processEvents();
        QVERIFY(f.timer->isRestPhase());
        f.rebuildMenu();
        actionNamed(f.bar->menu(), QStringLiteral("🔄 立即重置"))->trigger();
        QVERIFY(!f.timer->isRestPhase());
        // The reset stores the largest qint64 rather than a wrapped value. The label that follows
        // is the minutes begun: 9223372036854775807 / 60 is 153722867280912930 with 7 seconds
        // over, so one more minute, ending in 931.
        QCOMPARE(f.timer->remainingSeconds(), std::numeric_limits<qint64>::max());
        // The icon counts the minutes begun without overflowing (the
        // sanitizer build of this test catches a sum that does).
        QCOMPARE(TrayIconFace::of(std::numeric_limits<qint64>::max(),
                                  std::numeric_limits<qint64>::max(), false, true, false)
                     .label,
                 QStringLiteral("153722867280912931"));
    }

    void aboutDialog() {
        // It says what it is here, not on the platform the texts came from.
        const QString expected = QStringLiteral(
            "版本 %1\n"
            "一个小巧的 Linux 桌面托盘沃贝工具\n"
            "\n"
            "功能：\n"
            "• 菜单栏实时显示倒计时\n"
            "• 沃贝间隔（1–180 分钟）与休息间隔（1–30 分钟）\n"
            "• 支持暂停/恢复/立即提醒\n"
            "• 悬浮倒计时窗口（可拖动）\n"
            "\n"
            "微信小程序（配套）：\n"
            "• 「今日」久坐打卡；今日页可开「客户端运行情况」看 Mac 计时与在线状态\n"
            "• 「统计」按日久坐与起身，支持单日明细\n"
            "• 「我的」配对本 Mac；重算统计、清缓存与云端数据")
                                     .arg(AppInfo::shortVersion());
        // The static text is checked before any box exists; %1 is filled from
        // AppInfo::shortVersion.
        QCOMPARE(TrayController::aboutText(), expected);
        Fixture f;
        // Calling showAbout twice must give one box, so the second call only raises the first.
        f.bar->showAbout();
        f.bar->showAbout();  // raises the same box
        QMessageBox* box = nullptr;
        int shown = 0;
        // Counts the visible QMessageBox windows among the top-level widgets.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<QMessageBox*>(widget); found && found->isVisible()) {
                box = found;
                ++shown;
            }
        }
        // Exactly one box is visible, and there is no active modal widget.
        QCOMPARE(shown, 1);
        QVERIFY(box);
        // It blocks nothing: the menu and the panel stay usable meanwhile.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // The box's main text is the app name, and the long text sits in informativeText.
        QCOMPARE(box->text(), QStringLiteral("沃贝"));
        QCOMPARE(box->informativeText(), expected);
        QCOMPARE(box->buttons().first()->text(), QStringLiteral("好的"));
        QVERIFY(QTest::qWaitForWindowExposed(box));
        Screenshots::save(box->grab().toImage(), QStringLiteral("about-dialog"));
        // Clicking its only button closes the box so it does not outlive the slot.
        box->buttons().first()->click();
    }

    // Through the real tray host: right click opens the menu, left clicks
    // open and close the panel.
    void clicksOnTheTrayIcon() {
        // Without a system tray on this display, the slot is skipped rather than failed.
        if (!trayHostPresent()) {
            QSKIP("needs a tray host (run inside scripts/with-desktop)");
        }
        Fixture f;
        // The icon has a usable rectangle only once the host has embedded it, so the slot waits
        // for that.
        QTRY_VERIFY(f.trayRect().isValid() && !f.trayRect().isEmpty());
        // The pause lets the host finish drawing before the screenshot.
        QTest::qWait(300);
        Screenshots::saveScreen(QStringLiteral("tray-area"));

        // Button 3, the right button, opens the menu; its first line shows the fresh 45:00.
        clickAt(f.trayRect().center(), 3);
        QTRY_VERIFY(f.bar->menu()->isVisible());
        QCOMPARE(texts(f.bar->menu()).first(), QStringLiteral("距下次提醒: 45:00"));
        QTest::qWait(300);
        Screenshots::saveScreen(QStringLiteral("tray-menu-open"));
        // Escape closes the menu through the real X session.
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY(!f.bar->menu()->isVisible());

        // A left click opens the panel, and it must also take focus.
        clickAt(f.trayRect().center(), 1);
        QTRY_VERIFY(f.bar->panel()->isVisible());
        QTRY_VERIFY(f.bar->panel()->isActive());
        // The panel must fit on its screen, and its top must not be above the icon's bottom, which
        // places it under an icon at the top edge.
        const QRect panel = f.bar->panel()->geometry();
        const QRect screen = f.bar->panel()->screen()->geometry();
        QVERIFY(screen.contains(panel));
        QVERIFY(panel.top() >= f.trayRect().bottom());  // under the icon at the top edge
        // A separate click, not the second half of a double click.
        QTest::qWait(QApplication::doubleClickInterval() + 150);
        // Waiting past the double-click interval plus 150 ms makes this a separate click, which
        // closes the panel.
        clickAt(f.trayRect().center(), 1);
        QTRY_VERIFY(!f.bar->panel()->isVisible());
        // The pause lets the close settle before the next click, which must reopen the panel
        // rather than show the menu.
        QTest::qWait(500);
        // After the panel closed, a left click opens it again (not the menu).
        clickAt(f.trayRect().center(), 1);
        QTRY_VERIFY(f.bar->panel()->isVisible());
        QVERIFY(!f.bar->menu()->isVisible());
        // The panel must finish its entrance before its window state is read.
        QVERIFY(panelAtRest(f.bar->panel()->rootObject()));
        // Opened again after the window manager dropped its state on
        // closing, it still has no button of its own in a taskbar.
        const auto state = [&f] {
            // xprop prints the panel window's _NET_WM_STATE, read from the window manager by
            // window id.
            QProcess xprop;
            xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"),
                                                  QString::number(f.bar->panel()->winId()),
                                                  QStringLiteral("_NET_WM_STATE")});
            xprop.waitForFinished();
            return xprop.readAllStandardOutput();
        };
        // Asked of the window manager once the panel is up: it takes a moment.
        QTRY_VERIFY2(state().contains("_NET_WM_STATE_SKIP_TASKBAR") &&
                         state().contains("_NET_WM_STATE_SKIP_PAGER"),
                     state().constData());
        // The screenshot is taken once both skip flags are present.
        Screenshots::saveScreen(QStringLiteral("panel-work-phase-screen"));
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY(!f.bar->panel()->isVisible());

        // A double click opens the panel and leaves it open.
        QTest::qWait(QApplication::doubleClickInterval() + 150);
        // Two left clicks 80 ms apart form a double click; the panel opens and is still open after
        // the double-click interval has passed.
        xdotool({QStringLiteral("mousemove"), QString::number(f.trayRect().center().x()),
                 QString::number(f.trayRect().center().y()), QStringLiteral("click"),
                 QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                 QStringLiteral("80"), QStringLiteral("1")});
        QTRY_VERIFY(f.bar->panel()->isVisible());
        QTest::qWait(QApplication::doubleClickInterval() + 150);
        QVERIFY(f.bar->panel()->isVisible());

        // With the panel open, one right click closes it and opens the menu.
        QTRY_VERIFY(f.bar->panel()->isActive());
        // With the panel active, one right click must both hide the panel and open the menu.
        clickAt(f.trayRect().center(), 3);
        QTRY_VERIFY(f.bar->menu()->isVisible());
        QTRY_VERIFY(!f.bar->panel()->isVisible());
        // The menu must still be open 200 ms later, so closing the panel did not take the menu
        // with it.
        QTest::qWait(200);
        QVERIFY(f.bar->menu()->isVisible());
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        QTRY_VERIFY(!f.bar->menu()->isVisible());
    }

    // Without a tray the panel is a window, and its "⋯" opens the menu.
    // Where the panel goes when nothing says where the icon is: the right
    // end of the bar that takes space off the screen.
    void trayCorner_data() {
        // available is the screen minus the bars; expected is the thin rectangle, one pixel wide,
        // that stands in for the icon.
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("expected");
        // Every row uses the same 1280 by 800 screen, and the x of the corner is the same in each.
        const QRect screen(0, 0, 1280, 800);
        // A bar of 32 at the top leaves the free area from 32 down, so the rectangle covers the
        // bar's height from the top.
        QTest::newRow("top bar (GNOME)") << QRect(0, 32, 1280, 768) << QRect(1255, 0, 1, 32);
        // A free height of 760 means a bar of 40 at the bottom, and the rectangle sits over it.
        QTest::newRow("bottom bar") << QRect(0, 0, 1280, 760) << QRect(1255, 760, 1, 40);
        // With no bar, the rectangle is a single pixel at the top edge.
        QTest::newRow("no bar") << screen << QRect(1255, 0, 1, 1);
        // 28 at the top and 800 - 760 = 40 at the bottom: the top bar is chosen.
        QTest::newRow("bars at top and bottom") << QRect(0, 28, 1280, 732) << QRect(1255, 0, 1, 28);
    }
    void trayCorner() {
        QFETCH(QRect, available);
        QFETCH(QRect, expected);
        // trayCorner takes the full screen and the free area and returns the rectangle expected
        // for each row.
        QCOMPARE(PanelWindow::trayCorner(QRect(0, 0, 1280, 800), available), expected);
        // The panel placed there stays inside the free area, under or over the bar.
        const QPoint at = PanelWindow::placement(expected, QSize(340, 500), available);
        // A 340 by 500 panel placed from that rectangle must lie wholly inside the free area; its
        // position is printed when the check fails.
        QVERIFY2(available.contains(QRect(at, QSize(340, 500))), qPrintable(QStringLiteral("%1,%2").arg(at.x()).arg(at.y())));
        // Its right edge must reach x 1200 or more, keeping it at the right end.
        QVERIFY(at.x() + 340 >= 1200);
    }

    void panelWindowOpensTheMenu() {
        Fixture f;
        // showPanelWindow opens the panel as a plain window, the case with no tray, where the "⋯"
        // button is shown.
        f.bar->showPanelWindow();
        PanelWindow* panel = f.bar->panel();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        // The button is found by objectName and must be visible.
        QQuickItem* more = findNamed(panel->rootObject(), QStringLiteral("moreButton"));
        QVERIFY(more && more->isVisible());
        // Waiting for the panel to come to rest keeps the screenshot from catching the entrance.
        QVERIFY(panelAtRest(panel->rootObject()));
        Screenshots::save(panel->grabWindow(), QStringLiteral("panel-window-with-menu-button"));
        // The click lands on the button's centre, mapped from item coordinates to the window.
        QTest::mouseClick(panel, Qt::LeftButton, {},
                          more->mapToScene(QPointF(more->width() / 2, more->height() / 2)).toPoint());
        QTRY_VERIFY(f.bar->menu()->isVisible());
        QCOMPARE(texts(f.bar->menu()).first(), QStringLiteral("距下次提醒: 45:00"));
        // The menu is expected with its top-left at the button's bottom-left corner in screen
        // coordinates, allowing 4 pixels of difference.
        const QPoint corner = panel->mapToGlobal(
            more->mapToScene(QPointF(0, more->height())).toPoint());
        QVERIFY((f.bar->menu()->pos() - corner).manhattanLength() <= 4);
        actionNamed(f.bar->menu(), QStringLiteral("退出"))->trigger();
        QCOMPARE(f.quits, 1);
        // The menu is hidden and the panel dismissed before the panel is reopened for a tray icon.
        f.bar->menu()->hide();
        panel->dismiss();

        // The tray's panel has no such button.
        f.bar->panel()->openAt(QRect(600, 0, 24, 24));
        // Opened at a tray rectangle, the same panel hides the button.
        QVERIFY(!findNamed(f.bar->panel()->rootObject(), QStringLiteral("moreButton"))->isVisible());
        f.bar->panel()->dismiss();
    }

    void sliderChangesTheEngineOnceAtRelease_data() {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<double>("releaseAt");  // fraction of the track width, mid-step
        QTest::addColumn<qint64>("expected");
        // The expected values fit 1 + fraction × 179 for the 1 to 180 interval slider, so 60/179
        // gives 61; beyond either end the value is clamped to 1 or 180.
        QTest::newRow("interval, a third") << "intervalSlider" << 60.0 / 179 << qint64(61);
        QTest::newRow("interval, far left") << "intervalSlider" << -0.2 << qint64(1);
        QTest::newRow("interval, beyond the right") << "intervalSlider" << 1.05 << qint64(180);
        // The rest slider spans 1 to 30, so 15/29 gives 16 and the full width gives 30.
        QTest::newRow("rest, middle") << "restSlider" << 15.0 / 29 << qint64(16);
        QTest::newRow("rest, far right") << "restSlider" << 1.0 << qint64(30);
    }
    void sliderChangesTheEngineOnceAtRelease() {
        QFETCH(QString, slider);
        QFETCH(double, releaseAt);
        QFETCH(qint64, expected);
        Fixture f;
        PanelWindow* panel = f.bar->panel();
        // The panel is opened as if from an icon at that rectangle.
        panel->openAt(QRect(600, 0, 24, 24));
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QQuickItem* sliderItem = findNamed(panel->rootObject(), slider);
        QVERIFY(sliderItem);
        QQuickItem* track = findNamed(sliderItem, QStringLiteral("sliderTrack"));
        QQuickItem* value = findNamed(sliderItem, QStringLiteral("sliderValue"));
        QVERIFY(track && value);
        // A change signal is spied only for the slider under test.
        const bool interval = slider == QLatin1String("intervalSlider");
        QSignalSpy changes(f.timer.get(), interval ? &TimerManager::intervalMinutesChanged
                                                   : &TimerManager::restMinutesChanged);
        // Converts a fraction of the track's width at its vertical middle into window coordinates,
        // so fractions below 0 or above 1 land outside the track.
        const auto at = [&](double fraction) {
            return track->mapToScene(QPointF(track->width() * fraction, track->height() / 2))
                .toPoint();
        };
        // Pressing at a tenth of the width and then moving in steps of 0.2 across the track is a
        // real drag, not a click.
        QTest::mousePress(panel, Qt::LeftButton, {}, at(0.1));
        for (double x = 0.1; x <= 0.9; x += 0.2) {
            QTest::mouseMove(panel, at(x));
        }
        QTest::mouseMove(panel, at(releaseAt));
        // Nothing reaches the manager during the drag, yet the slider's value label already shows
        // the value under the pointer.
        QCOMPARE(changes.size(), 0);  // nothing yet while dragging
        QCOMPARE(value->property("text").toString(),
                 QString::number(expected) + QStringLiteral(" 分钟"));
        QTest::mouseRelease(panel, Qt::LeftButton, {}, at(releaseAt));
        // One change is expected at release, or none if the value matches the starting 45 or 5;
        // none of the rows does.
        QCOMPARE(changes.size(), expected == (interval ? 45 : 5) ? 0 : 1);
        QCOMPARE(interval ? f.timer->intervalMinutes() : f.timer->restMinutes(), expected);
        panel->dismiss();
    }

    // Without a mouse: Tab goes through the controls in order, the arrows
    // move a slider and the engine changes once, when the key is let go;
    // Space flips the switch and presses the buttons.
    void panelFromTheKeyboard() {
        Fixture f;
        PanelWindow* panel = f.bar->panel();
        panel->openAt(QRect(600, 0, 24, 24));
        // The panel must be active, not only exposed, so key events reach its focus chain.
        QVERIFY(QTest::qWaitForWindowActive(panel));
        // Returns the objectName of the item that has focus, or an empty string when nothing has
        // focus.
        const auto focused = [panel] {
            QQuickItem* item = panel->activeFocusItem();
            return item ? item->objectName() : QString();
        };
        QStringList order;
        // Five Tabs from the panel's first focus visit the five controls in this order.
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(panel, Qt::Key_Tab);
            order << focused();
        }
        QCOMPARE(order, QStringList({QStringLiteral("intervalSlider"), QStringLiteral("restSlider"),
                                     QStringLiteral("floatingToggle"), QStringLiteral("pauseButton"),
                                     QStringLiteral("remindNowButton")}));
        // Shift+Tab goes back one control, from the remind-now button to the pause button.
        QTest::keyClick(panel, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(focused(), QStringLiteral("pauseButton"));
        QVERIFY(panelAtRest(panel->rootObject()));
        Screenshots::save(panel->grabWindow(), QStringLiteral("panel-keyboard-focus"));

        // Three more steps back go from pause through the floating switch and the rest slider to
        // the interval slider.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(panel, Qt::Key_Tab, Qt::ShiftModifier);
        }
        QCOMPARE(focused(), QStringLiteral("intervalSlider"));
        QSignalSpy intervals(f.timer.get(), &TimerManager::intervalMinutesChanged);
        // Three presses without a release stand for a held key: the slider moves three steps, but
        // the manager is not told yet.
        QTest::keyPress(panel, Qt::Key_Right);  // held: the presses repeat
        QTest::keyPress(panel, Qt::Key_Right);
        QTest::keyPress(panel, Qt::Key_Right);
        QCOMPARE(intervals.size(), 0);
        // The release sends one change: 45 + 3 = 48.
        QTest::keyRelease(panel, Qt::Key_Right);
        QCOMPARE(intervals.size(), 1);
        QCOMPARE(f.timer->intervalMinutes(), 48);
        // Page Down takes ten steps at once: 48 - 10 = 38; End and Home jump to the ends, 180 and
        // 1.
        QTest::keyClick(panel, Qt::Key_PageDown);
        QCOMPARE(f.timer->intervalMinutes(), 38);
        QTest::keyClick(panel, Qt::Key_End);
        QCOMPARE(f.timer->intervalMinutes(), 180);
        QTest::keyClick(panel, Qt::Key_Home);
        QCOMPARE(f.timer->intervalMinutes(), 1);

        // Two Tabs go from the interval slider past the rest slider to the floating switch, which
        // Space turns off.
        QTest::keyClick(panel, Qt::Key_Tab);
        QTest::keyClick(panel, Qt::Key_Tab);
        QVERIFY(f.timer->showFloatingWindow());
        QTest::keyClick(panel, Qt::Key_Space);
        QVERIFY(!f.timer->showFloatingWindow());
        QTest::keyClick(panel, Qt::Key_Tab);
        QVERIFY(f.timer->isRunning());
        // One more Tab reaches the pause button, and Space presses it.
        QTest::keyClick(panel, Qt::Key_Space);
        QVERIFY(!f.timer->isRunning());
        panel->dismiss();
    }

    // What a screen reader is given (the tree Qt hands to AT-SPI): every
    // control with its role and name, and the countdown by the minute.
    void panelForScreenReaders() {
        // Accessibility is switched on before the panel exists.
        QAccessible::setActive(true);
        Fixture f;
        PanelWindow* panel = f.bar->panel();
        panel->openAt(QRect(600, 0, 24, 24));
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QStringList found;
        // Collects a "role name / description" line for each node that has a name, depth first; a
        // null child is skipped.
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            if (!node) {
                return;
            }
            const QString name = node->text(QAccessible::Name);
            const QString description = node->text(QAccessible::Description);
            if (!name.isEmpty()) {
                // The role is printed as its enum number, the same form entry() builds.
                found << QStringLiteral("%1 %2%3").arg(int(node->role())).arg(name,
                             description.isEmpty() ? QString() : QStringLiteral(" / ") + description);
            }
            for (int i = 0; i < node->childCount(); ++i) {
                walk(node->child(i));
            }
        };
        // Rebuilds the list from the panel window's accessible root on each call, so it reflects
        // the current texts.
        const auto tree = [&] {
            found.clear();
            walk(QAccessible::queryAccessibleInterface(panel));
            return found.join(QLatin1Char('\n'));
        };
        const auto entry = [](QAccessible::Role role, const QString& text) {
            return QStringLiteral("%1 %2").arg(int(role)).arg(text);
        };
        // The sliders' descriptions carry their values, and the status line names the phase and
        // the minutes begun.
        const QString start = tree();
        for (const QString& want :
             {entry(QAccessible::Slider, QStringLiteral("提醒间隔 / 45 分钟")),
              entry(QAccessible::Slider, QStringLiteral("休息间隔 / 5 分钟")),
              entry(QAccessible::CheckBox, QStringLiteral("提醒时显示悬浮窗")),
              entry(QAccessible::Button, QStringLiteral("暂停提醒")),
              entry(QAccessible::Button, QStringLiteral("现在提醒")),
              entry(QAccessible::StaticText, QStringLiteral("久坐中 / 45 分钟"))}) {
            QVERIFY2(start.contains(want), qPrintable(want + QStringLiteral(" not in:\n") + start));
        }
        // At 44:30, 2670 seconds are left, which is still 45 minutes begun.
        f.run(30);  // 44:30: still "45 分钟"
        QVERIFY(tree().contains(entry(QAccessible::StaticText, QStringLiteral("久坐中 / 45 分钟"))));
        // At 44:00 the status reads 44 minutes.
        f.run(30);
        QVERIFY(tree().contains(entry(QAccessible::StaticText, QStringLiteral("久坐中 / 44 分钟"))));
        panel->dismiss();
    }

    // Chosen in the menu, a language reaches the menu, the panel that is
    // open and the tooltip at once.
    void languageChosenInTheMenu() {
        // Accessibility must be on before the panel is built, because the English names are read
        // from its tree.
        QAccessible::setActive(true);
        Fixture f;
        // The installed translator lives here; the callback resets it before making the next, so
        // the previous one is removed before the new one is installed.
        std::unique_ptr<Translations::Installed> installed;
        // LanguageChoice stores the choice in the fixture's preferences and calls the callback
        // with the chosen language.
        LanguageChoice choice(*f.preferences, [&](const QString& language) {
            installed.reset();
            installed = std::make_unique<Translations::Installed>(language);
        });
        f.bar->setLanguageChoice(&choice);
        PanelWindow* panel = f.bar->panel();
        panel->openAt(QRect(600, 0, 24, 24));
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        f.rebuildMenu();
        // The language items live in a submenu that appears only once a LanguageChoice is set.
        QAction* english = actionNamed(f.bar->menu(), QStringLiteral("English"));
        QVERIFY(english);
        QCOMPARE(texts(actionNamed(f.bar->menu(), QStringLiteral("🌐 语言"))->menu()),
                 QStringList({"跟随系统", "中文", "English"}));
        // Following the system is the default choice.
        QVERIFY(actionNamed(f.bar->menu(), QStringLiteral("跟随系统"))->isChecked());

        // Triggering English changes the menu without a rebuild: the items, the submenu title, the
        // check mark and the countdown line all read in English.
        english->trigger();
        QVERIFY(actionNamed(f.bar->menu(), QStringLiteral("⏸ Pause reminders")));
        QVERIFY(actionNamed(f.bar->menu(), QStringLiteral("🌐 Language")));
        QVERIFY(actionNamed(f.bar->menu(), QStringLiteral("English"))->isChecked());
        QCOMPARE(f.bar->menu()->actions().first()->text(), QStringLiteral("Next reminder in: 45:00"));
        QStringList names;
        // Gathers "name / description" for each node, including empty ones, so a button without a
        // description appears as "Remind now / ".
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            names << node->text(QAccessible::Name) + QStringLiteral(" / ") +
                         node->text(QAccessible::Description);
            for (int i = 0; i < node->childCount(); ++i) {
                walk(node->child(i));
            }
        };
        const auto accessible = [&] {
            names.clear();
            walk(QAccessible::queryAccessibleInterface(panel));
            return names;
        };
        // The panel is already open and is retranslated in place; QTRY polls until its slider
        // names change, and all names are printed when the check fails.
        QTRY_VERIFY2(accessible().contains(QStringLiteral("Remind every / 45 min")),
                     qPrintable(names.join(u'\n')));
        QVERIFY(names.contains(QStringLiteral("Remind now / ")));
        QVERIFY(names.contains(QStringLiteral("Sitting / 45 min")));
        // The panel must be at rest before the screenshot.
        QVERIFY(panelAtRest(panel->rootObject()));
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        Screenshots::save(panel->grabWindow(), QStringLiteral("panel-english"));
        panel->dismiss();
        // The menu is popped up only for its screenshot and then hidden again.
        f.bar->menu()->popup(QPoint(40, 40));
        QVERIFY(QTest::qWaitForWindowExposed(f.bar->menu()));
        Screenshots::save(f.bar->menu()->grab().toImage(), QStringLiteral("menu-english"));
        f.bar->menu()->hide();

        // And back: the texts as written.
        actionNamed(f.bar->menu(), QStringLiteral("System language"))->trigger();
        // Choosing the system language brings the Chinese texts back in this run.
        QVERIFY(actionNamed(f.bar->menu(), QStringLiteral("⏸ 暂停提醒")));
    }

    // A minute of a 45-minute phase moves the end of the 110-pixel ring
    // by 7.7 pixels: while it glides there it is drawn again at most every
    // half pixel (15 times), not at each of the glide's frames; and it
    // lands where the countdown is.
    void ringIsDrawnAgainOnlyWhenItsEndMoves() {
        Fixture f;
        PanelWindow* panel = f.bar->panel();
        panel->openAt(QRect(600, 0, 24, 24));
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QQuickItem* ring = findNamed(panel->rootObject(), QStringLiteral("ringPicture"));
        QVERIFY(ring);
        // redraws is a counter on the ring item; only its increase over this minute is checked.
        const int before = ring->property("redraws").toInt();
        // Sixty seconds take the countdown to 2640 of 2700, and the ring glides to that fraction.
        f.run(60);
        // The glide is done when the drawn progress equals 2640/2700 within 1e-9.
        QTRY_VERIFY(qAbs(ring->property("progress").toReal() - 2640.0 / 2700.0) < 1e-9);
        const int redraws = ring->property("redraws").toInt() - before;
        // At least one redraw, so it moved, and at most 15, so it was not redrawn on each frame;
        // the count is printed when the check fails.
        QVERIFY2(redraws >= 1 && redraws <= 15, qPrintable(QString::number(redraws)));
        // 840 more seconds leave 1800 of 2700, two thirds of the ring.
        f.run(840);  // 30:00 left
        QVERIFY(panelAtRest(panel->rootObject()));
        // Only a 140-pixel square of the window, the ring's area, is kept for the screenshot.
        Screenshots::save(panel->grabWindow().copy(100, 60, 140, 140), QStringLiteral("panel-ring-two-thirds"));
        panel->dismiss();
    }

    void panelShowsPhaseAndNotice() {
        Fixture f;
        PanelWindow* panel = f.bar->panel();
        panel->openAt(QRect(600, 0, 24, 24));
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        QQuickItem* root = panel->rootObject();
        // The panel must finish its entrance before its items are read.
        QVERIFY(panelAtRest(root));
        // A fresh work phase shows the sitting chip and no do-not-disturb notice.
        QCOMPARE(findNamed(root, QStringLiteral("phaseChip"))->property("text").toString(),
                 QStringLiteral("久坐中"));
        QVERIFY(!findNamed(root, QStringLiteral("dndNotice"))->isVisible());
        Screenshots::save(panel->grabWindow(), QStringLiteral("panel-work-phase"));

        // "现在提醒": the popup is asked for once, the sitting period ends and
        // the rest phase starts.
        QQuickItem* remind = findNamed(root, QStringLiteral("remindNowButton"));
        // Clicking the remind-now button's centre starts the reminder.
        QTest::mouseClick(
            panel, Qt::LeftButton, {},
            remind->mapToScene(QPointF(remind->width() / 2, remind->height() / 2)).toPoint());
        QTRY_VERIFY(f.timer->isRestPhase());
        // One popup and one notification are recorded, and one manual sync is sent.
        QCOMPARE(f.reminders.popups.size(), 1);
        QCOMPARE(f.reminders.notifications, 1);
        QCOMPARE(f.sync.manual.size(), size_t(1));
        QCOMPARE(findNamed(root, QStringLiteral("phaseChip"))->property("text").toString(),
                 QStringLiteral("休息中"));
        // The rest phase counts down its 5 minutes.
        QCOMPARE(findNamed(root, QStringLiteral("countdown"))->property("text").toString(),
                 QStringLiteral("05:00"));
        // The panel is opened again before the rest-phase screenshot.
        panel->openAt(QRect(600, 0, 24, 24));
        QVERIFY(panelAtRest(root));
        Screenshots::save(panel->grabWindow(), QStringLiteral("panel-rest-phase"));

        const LocalCalendarFields now = f.clock.localFields();
        // A do-not-disturb period from the start of the current hour to the next shows the notice
        // and turns the pause button into "继续提醒".
        f.timer->addDNDPeriod(DNDPeriod(now.hour, 0, now.hour + 1, 0));
        QTRY_VERIFY(findNamed(root, QStringLiteral("dndNotice"))->isVisible());
        QCOMPARE(findNamed(root, QStringLiteral("pauseButton"))->property("text").toString(),
                 QStringLiteral("继续提醒"));
        QVERIFY(panelAtRest(root));
        Screenshots::save(panel->grabWindow(), QStringLiteral("panel-do-not-disturb"));
        // Index 0 is the period just added; removing it hides the notice again.
        f.timer->removeDNDPeriod({0});
        QTRY_VERIFY(!findNamed(root, QStringLiteral("dndNotice"))->isVisible());

        // The switch writes the setting.
        QQuickItem* toggle = findNamed(root, QStringLiteral("toggleCapsule"));
        // The click lands on the centre of the switch's capsule, not on its label.
        QTest::mouseClick(
            panel, Qt::LeftButton, {},
            toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
        // The click turns the floating window setting off in the manager.
        QVERIFY(!f.timer->showFloatingWindow());
        panel->dismiss();
    }
};

VORBEL_QUICK_TEST_MAIN(TrayTest)
#include "tst_tray.moc"
