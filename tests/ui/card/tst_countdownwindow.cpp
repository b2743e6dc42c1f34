#include <QProcess>
#include <QScreen>
#include <QtTest>

#include "QuickTestMain.h"
#include "Screenshots.h"
#include "TimerFixture.h"
#include "ui/card/CountdownFloatingView.h"
#include "ui/card/CountdownWindowController.h"

namespace {

int cardWindows() {
    int count = 0;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        count += window->title() == QStringLiteral("沃贝倒计时") ? 1 : 0;
    }
    return count;
}

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QRect primaryArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

}  // namespace

// The floating countdown card: its rules on the fake engine, and the real
// window in the private desktop.
class CountdownWindowTest : public QObject {
    Q_OBJECT

    // The card for a fresh engine, shown and on screen.
    static CountdownFloatingView* shown(TimerFixture&, CountdownWindowController& controller) {
        QCoreApplication::processEvents();
        CountdownFloatingView* view = controller.window();
        if (!view || !QTest::qWaitForWindowExposed(view)) {
            return nullptr;
        }
        return view;
    }

    // Pixels of the card that differ on screen from its own picture, in
    // device pixels (the screen shows the premultiplied colour; the rounded
    // edge is left out).
    static int differingFromScreen(CountdownFloatingView& view) {
        const QImage card = view.snapshot();
        const QImage screen =
            view.screen()->grabWindow(0, view.x(), view.y(), view.width(), view.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        if (screen.size() != card.size()) {
            return -1;
        }
        const qreal ratio = card.devicePixelRatio();
        const QRect inside = QTransform::fromScale(ratio, ratio)
                                 .mapRect(CountdownFloatingView::cardRect().adjusted(14, 14, -14, -14))
                                 .toRect();
        int count = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x) {
                const QRgb want = card.pixel(x, y);
                const QRgb got = screen.pixel(x, y);
                count += std::abs(qRed(want) - qRed(got)) > 3 ||
                         std::abs(qGreen(want) - qGreen(got)) > 3 ||
                         std::abs(qBlue(want) - qBlue(got)) > 3;
            }
        }
        return count;
    }

private slots:
    void placement_data() {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("position");
        QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080) << QPoint(100, 160);
        QTest::newRow("below a top panel") << QRect(0, 32, 1920, 1048) << QPoint(100, 160);
        QTest::newRow("1280 x 800: kept on screen") << QRect(0, 0, 1280, 800) << QPoint(100, 0);
        QTest::newRow("second screen") << QRect(1920, 0, 1280, 1024) << QPoint(2020, 104);
        QTest::newRow("smaller than the window") << QRect(0, 0, 150, 100) << QPoint(0, 0);
    }
    void placement() {
        QFETCH(QRect, area);
        QFETCH(QPoint, position);
        QCOMPARE(CountdownWindowController::initialPosition(area), position);
    }

    void keptOnScreen() {
        const QRect area(0, 0, 1920, 1080);
        QCOMPARE(CountdownWindowController::keptOnScreen({5000, 5000}, area), QPoint(1720, 960));
        QCOMPARE(CountdownWindowController::keptOnScreen({-50, -50}, area), QPoint(0, 0));
        QCOMPARE(CountdownWindowController::keptOnScreen({300, 200}, area), QPoint(300, 200));
    }

    // A second monitor comes (the card stays where it is, and can be moved
    // onto it) and goes again with the card on it: the card comes back
    // onto the screen that is left, whole.
    void screenAddedAndRemoved() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs the X11 desktop (run inside scripts/with-desktop)");
        }
        TimerFixture f;
        TimerManager& tm = f.create();
        CountdownWindowController controller(tm);
        CountdownFloatingView* view = shown(f, controller);
        QVERIFY(view);
        const QPoint home = view->position();
        const int screensBefore = int(QGuiApplication::screens().size());
        const QRect primary = QGuiApplication::primaryScreen()->geometry();
        const QString right = QStringLiteral("640/100x480/100+%1+0").arg(primary.right() + 1);
        run(QStringLiteral("xrandr"),
            {QStringLiteral("--setmonitor"), QStringLiteral("vorbel-test"), right,
             QStringLiteral("none")});
        const bool added = QTest::qWaitFor(
            [&] { return QGuiApplication::screens().size() == screensBefore + 1; }, 5000);
        if (!added) {
            run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("vorbel-test")});
            QSKIP("this X server's monitors are not seen as screens");
        }
        QCOMPARE(view->position(), home);
        QVERIFY(view->isVisible());

        const QPoint onSecond(primary.right() + 1 + 300, 200);
        view->setPosition(onSecond);
        QTRY_COMPARE(view->position(), onSecond);
        run(QStringLiteral("xrandr"), {QStringLiteral("--delmonitor"), QStringLiteral("vorbel-test")});
        QTRY_COMPARE(int(QGuiApplication::screens().size()), screensBefore);
        // Moved back just enough to lie whole on the remaining screen.
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QTRY_VERIFY(area.contains(QRect(view->position(), view->size())));
        QCOMPARE(view->position(), QPoint(area.right() + 1 - view->width(), 200));
        QVERIFY(view->isVisible());
        QCOMPARE(cardWindows(), 1);
    }

    // Off at start: nothing; off again: still nothing; on: the card at its
    // place; moved, off and on: back where it was moved to.
    void followsTheSetting() {
        TimerFixture f;
        f.preferences->setBoolean(PrefKeys::showFloatingWindow, false);
        TimerManager& tm = f.create();
        CountdownWindowController controller(tm);
        QCoreApplication::processEvents();
        QVERIFY(!controller.window());
        tm.setShowFloatingWindow(false);
        QCoreApplication::processEvents();
        QVERIFY(!controller.window());

        tm.setShowFloatingWindow(true);
        QVERIFY(!controller.window());  // the value arrives through the event loop
        CountdownFloatingView* view = shown(f, controller);
        QVERIFY(view);
        QCOMPARE(view->position(), CountdownWindowController::initialPosition(primaryArea()));
        QCOMPARE(view->size(), QSize(200, 120));
        const Qt::WindowFlags flags = view->flags();
        QVERIFY(flags & Qt::Tool);
        QVERIFY(flags & Qt::FramelessWindowHint);
        QVERIFY(flags & Qt::WindowStaysOnTopHint);
        QVERIFY(flags & Qt::WindowDoesNotAcceptFocus);

        view->setPosition(300, 200);
        QTRY_COMPARE(view->position(), QPoint(300, 200));
        tm.setShowFloatingWindow(false);
        QTRY_VERIFY(!view->isVisible());
        tm.setShowFloatingWindow(true);
        QTRY_VERIFY(view->isVisible());
        QCOMPARE(controller.window(), view);
        QTRY_COMPARE(view->position(), QPoint(300, 200));
    }

    void manyQuickChangesLeaveOneWindow() {
        TimerFixture f;
        TimerManager& tm = f.create();
        CountdownWindowController controller(tm);
        for (int i = 0; i < 100; ++i) {
            tm.setShowFloatingWindow(i % 2 == 1);
        }
        tm.setShowFloatingWindow(false);
        QTest::qWait(200);
        QVERIFY(cardWindows() <= 1);
        QVERIFY(!controller.window() || !controller.window()->isVisible());
        tm.setShowFloatingWindow(true);
        QTRY_VERIFY(controller.window() && controller.window()->isVisible());
        QCOMPARE(cardWindows(), 1);
    }

    void texts_data() {
        QTest::addColumn<bool>("rest");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("restMinutes");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("length");
        QTest::newRow("work 45") << false << 45 << 5 << "⏳ 久坐"
                                 << "45:00"
                                 << "提醒 45 分钟";
        QTest::newRow("work 5") << false << 5 << 5 << "⏳ 久坐"
                                << "05:00"
                                << "提醒 5 分钟";
        QTest::newRow("rest 5") << true << 45 << 5 << "🌿 休息中"
                                << "05:00"
                                << "休息 5 分钟";
        QTest::newRow("rest 30") << true << 45 << 30 << "🌿 休息中"
                                 << "30:00"
                                 << "休息 30 分钟";
    }
    void texts() {
        QFETCH(bool, rest);
        QFETCH(int, interval);
        QFETCH(int, restMinutes);
        QFETCH(QString, label);
        QFETCH(QString, digits);
        QFETCH(QString, length);
        TimerFixture f;
        f.preferences->setInteger(PrefKeys::reminderInterval, interval);
        f.preferences->setInteger(PrefKeys::restIntervalMinutes, restMinutes);
        TimerManager& tm = f.create();
        if (rest) {
            tm.sendReminderNow();
            QCoreApplication::processEvents();
        }
        CountdownWindowController controller(tm);
        CountdownFloatingView* view = shown(f, controller);
        QVERIFY(view);
        QCOMPARE(view->phaseLabel(), label);
        QCOMPARE(view->digits(), digits);
        QCOMPARE(view->phaseLength(), length);
        f.run(1);
        QVERIFY(view->digits() != digits);  // it counts down
        // One second's change repaints the changed digit, not the card.
        f.run(1);
        const QRect painted = view->lastPaintedRegion().boundingRect();
        QVERIFY(painted.height() <= 40 && painted.width() <= 30);
        QVERIFY(painted.top() > 30 && painted.left() > 100);
        Screenshots::save(view->snapshot(), QStringLiteral("card-") + QString::fromUtf8(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    }

    // In the private desktop: on every desktop, above a window that is
    // raised, never taking the focus, dragged by its body; shaped without a
    // compositor and translucent with one.
    // What the screen shows is what the card paints, at first and after a
    // second's change of the digits (its pixels go to the X server straight,
    // not through Qt's backing store).
    void screenShowsTheCard() {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            QSKIP("needs the X11 desktop (run inside scripts/with-desktop)");
        }
        TimerFixture f;
        TimerManager& tm = f.create();
        CountdownWindowController controller(tm);
        CountdownFloatingView* view = shown(f, controller);
        QVERIFY(view);
        const auto differing = [view] { return differingFromScreen(*view); };
        QTRY_COMPARE(differing(), 0);
        f.run(1);
        QCOMPARE(view->digits(), QStringLiteral("44:59"));
        QTRY_COMPARE(differing(), 0);
    }

    // At twice the scale (ctest's tst_countdownwindow_2x) every part of the
    // card is drawn at twice the pixels, not only the digits. A part drawn at
    // 1× and enlarged has each aligned 2 × 2 block of device pixels in one
    // colour; drawn at 2×, the text and the rounded edge split many of them.
    void sharpAtDoubleScale() {
        TimerFixture f;
        TimerManager& tm = f.create();
        CountdownWindowController controller(tm);
        CountdownFloatingView* view = shown(f, controller);
        QVERIFY(view);
        if (view->devicePixelRatio() != 2.0) {
            QSKIP("needs QT_SCALE_FACTOR=2 (run as tst_countdownwindow_2x)");
        }
        const QImage card = view->snapshot();
        QCOMPARE(card.size(), QSize(400, 240));
        // Blocks split inside `logical` (window coordinates).
        const auto splitBlocks = [&card](const QRect& logical) {
            int split = 0;
            for (int y = logical.top() * 2; y < (logical.bottom() + 1) * 2; y += 2) {
                for (int x = logical.left() * 2; x < (logical.right() + 1) * 2; x += 2) {
                    const QRgb corner = card.pixel(x, y);
                    split += card.pixel(x + 1, y) != corner || card.pixel(x, y + 1) != corner ||
                             card.pixel(x + 1, y + 1) != corner;
                }
            }
            return split;
        };
        const QRect inCard = CountdownFloatingView::cardRect().toRect();
        const struct {
            const char* part;
            QRect area;
        } parts[] = {
            {"phase line", QRect(inCard.left(), inCard.top() + 6, inCard.width(), 20)},
            {"length line", QRect(inCard.left(), inCard.bottom() - 22, inCard.width(), 18)},
            {"rounded corner", QRect(inCard.topLeft(), QSize(8, 8))},
            {"digits", QRect(inCard.left(), inCard.top() + 32, inCard.width(), 20)},
        };
        for (const auto& part : parts) {
            QVERIFY2(splitBlocks(part.area) >= 10, part.part);
        }
        Screenshots::save(card, QStringLiteral("card-2x"));
        // And the screen shows those pixels.
        QTRY_COMPARE(differingFromScreen(*view), 0);
        f.run(1);
        QTRY_COMPARE(differingFromScreen(*view), 0);
    }

    void onTheDesktop() {
        TimerFixture f;
        f.preferences->setBoolean(PrefKeys::showFloatingWindow, false);
        TimerManager& tm = f.create();
        CountdownWindowController controller(tm);

        QWindow typing;
        typing.setTitle(QStringLiteral("typing here"));
        typing.resize(400, 300);
        typing.setPosition(50, 50);
        typing.show();
        typing.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&typing));

        tm.setShowFloatingWindow(true);
        CountdownFloatingView* view = shown(f, controller);
        QVERIFY(view);
        QTest::qWait(300);
        QCOMPARE(QGuiApplication::focusWindow(), &typing);
        const QString card = QString::number(view->winId());
        const QString state = run(QStringLiteral("xprop"), {QStringLiteral("-id"), card,
                                                            QStringLiteral("_NET_WM_STATE"),
                                                            QStringLiteral("_NET_WM_DESKTOP")});
        QVERIFY2(state.contains(QStringLiteral("4294967295")), qPrintable(state));
        // Part of the tray's item: no button in a taskbar, no place in a pager.
        QVERIFY2(state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")) &&
                     state.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")),
                 qPrintable(state));
        // On another desktop the card is there and the other window is not.
        const auto viewable = [](WId id) {
            return run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)})
                .contains(QStringLiteral("IsViewable"));
        };
        run(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), QStringLiteral("1")});
        QTRY_VERIFY(!viewable(typing.winId()));
        QVERIFY(viewable(view->winId()));
        run(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), QStringLiteral("0")});
        QTRY_VERIFY(viewable(typing.winId()));
        typing.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&typing));

        // Raised over the card's place, the other window still stays below.
        typing.setPosition(view->position());
        typing.raise();
        QTest::qWait(300);
        const QString stacking = run(QStringLiteral("xprop"),
                                     {QStringLiteral("-root"),
                                      QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        const QString typingId = QStringLiteral("0x%1").arg(typing.winId(), 0, 16);
        const QString cardId = QStringLiteral("0x%1").arg(view->winId(), 0, 16);
        QVERIFY2(stacking.indexOf(typingId) >= 0 && stacking.indexOf(cardId) > stacking.indexOf(typingId),
                 qPrintable(stacking));
        typing.setPosition(600, 50);

        // Without a compositor the window is the card's shape, and every
        // pixel the shape lets through is the card's own, opaque colour: no
        // edge antialiased against nothing, which shows as a dark fringe.
        QVERIFY(!CountdownWindowController::compositorRunning());
        QVERIFY(!view->mask().isEmpty());
        QVERIFY(!view->composited());
        {
            const QImage picture = view->snapshot();
            int faint = 0;
            for (const QRect& band : view->mask()) {
                for (int y = band.top(); y <= band.bottom(); ++y) {
                    for (int x = band.left(); x <= band.right(); ++x) {
                        faint += qAlpha(picture.pixel(x, y)) < 230 ? 1 : 0;
                    }
                }
            }
            QCOMPARE(faint, 0);
        }
        QTest::qWait(200);
        Screenshots::saveScreen(QStringLiteral("card-no-compositor"));

        // Dragged by its body.
        const QPoint before = view->position();
        const QPoint grab = view->mapToGlobal(QPoint(100, 60));
        const auto xdotool = [](const QStringList& args) {
            QProcess::execute(QStringLiteral("xdotool"), args);
        };
        xdotool({QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y())});
        xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
        QTest::qWait(200);
        for (int step = 1; step <= 5; ++step) {
            xdotool({QStringLiteral("mousemove"), QString::number(grab.x() + step * 30),
                     QString::number(grab.y() + step * 20)});
            QTest::qWait(50);
        }
        xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        QTRY_VERIFY_WITH_TIMEOUT((view->position() - before).manhattanLength() > 100, 3000);
        QCOMPARE(QGuiApplication::focusWindow(), &typing);

        // A compositor starts: at once (no periodic look) translucent, with
        // its shadow and no shape.
        QProcess compositor;
        compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY(compositor.waitForStarted(5000));
        QTRY_VERIFY_WITH_TIMEOUT(view->composited(), 3000);
        QVERIFY(CountdownWindowController::compositorRunning());
        QVERIFY(view->mask().isEmpty());
        QTest::qWait(300);
        Screenshots::saveScreen(QStringLiteral("card-compositor"));
        // And when it goes, the card is cut to its shape again at once.
        compositor.kill();
        compositor.waitForFinished(3000);
        QTRY_VERIFY_WITH_TIMEOUT(!view->composited(), 3000);
        QVERIFY(!view->mask().isEmpty());
        Screenshots::saveScreen(QStringLiteral("card-compositor-gone"));
    }
};

VORBEL_QUICK_TEST_MAIN(CountdownWindowTest)
#include "tst_countdownwindow.moc"
