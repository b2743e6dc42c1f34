/*
 * Tests the reminder popup and its companion alert against a real display. A single
 * ReminderWindowController member is shown, inspected through its QQuickView and QML item tree,
 * and dismissed in each test. cleanup waits until no QQuickView top-level window remains, so every
 * test starts without a popup. The helpers walk the item tree depth-first to find text items or
 * controls by class. waitForPopup flushes pending events before reading the window, so a show call
 * has taken effect first. The tests cover reuse on repeated show, freeing on dismissal, keyboard
 * handling, window-manager hints, layout at both message extremes, refusal off the main thread,
 * the single non-modal alert and the icon font's glyphs.
 */
#include <QProcess>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QtTest>

#include "OtherThread.h"
#include "QuickTestMain.h"

#include "Screenshots.h"
#include "reminder/NotificationManager.h"
#include "ui/controls/QuickSetup.h"
#include "ui/controls/SymbolIcons.h"
#include "ui/popup/ReminderAlertDialog.h"
#include "ui/popup/ReminderWindowController.h"

namespace {
// Pre-order depth-first search that returns the first QQuickText whose text property equals text
// exactly. The inherits check keeps a button or other item with a matching text property from
// being returned. It returns nullptr when nothing matches, which lets tests assert that a string
// is absent.
QQuickItem* findText(QQuickItem* root, const QString& text) {
    for (QQuickItem* child : root->childItems()) {
        if (child->property("text").toString() == text && child->inherits("QQuickText")) {
            return child;
        }
        if (QQuickItem* found = findText(child, text)) {
            return found;
        }
    }
    return nullptr;
}
// Same depth-first walk, returning the first descendant whose class inherits className. The root
// item itself is never tested.
QQuickItem* findByClass(QQuickItem* root, const char* className) {
    for (QQuickItem* child : root->childItems()) {
        if (child->inherits(className)) {
            return child;
        }
        if (QQuickItem* found = findByClass(child, className)) {
            return found;
        }
    }
    return nullptr;
}
// Counts only top-level windows that are QQuickView, so QMessageBox alerts and other widget
// windows are not counted as popups.
int popupWindowCount() {
    int count = 0;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        count += qobject_cast<QQuickView*>(window) != nullptr ? 1 : 0;
    }
    return count;
}
// Returns nullptr if the controller has no window or it is not exposed within QTest's default
// timeout, so callers must QVERIFY the result.
QQuickView* waitForPopup(const ReminderWindowController& popup) {
    QCoreApplication::processEvents();
    QQuickView* window = popup.window();
    if (!window) {
        return nullptr;
    }
    if (!QTest::qWaitForWindowExposed(window)) {
        return nullptr;
    }
    return window;
}
// Ctrl+Return is the keyboard dismissal; typingDoesNotDismiss checks that plain Return, Enter,
// Space and letters leave the popup up.
void dismissWithKeyboard(QQuickView* window) {
    QTest::keyClick(window, Qt::Key_Return, Qt::ControlModifier);
}
}  // namespace

class ReminderWindowTest : public QObject {
    Q_OBJECT

    ReminderWindowController popup;

private slots:
    // QSKIP here skips the whole class, because the offscreen platform gives no exposure,
    // window-manager placement or X11 properties to check.
    void initTestCase() {
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            QSKIP("needs a display (run inside scripts/with-desktop)");
        }
    }

    // Runs after every test, including one that returned early on a failed check, so a popup left
    // open cannot leak into the next test. QTRY_COMPARE waits until the view is destroyed, not
    // merely hidden, because popupWindowCount counts existing windows.
    void cleanup() {
        popup.dismiss();
        QTRY_COMPARE(popupWindowCount(), 0);
    }

    void secondCallOnlyRaisesTheFirstPopup() {
        popup.show(QStringLiteral("第一条"));
        popup.show(QStringLiteral("第二条"));
        QQuickView* window = waitForPopup(popup);
        QVERIFY(window);
        QCoreApplication::processEvents();
        QCOMPARE(popupWindowCount(), 1);
        QCOMPARE(window->title(), QStringLiteral("沃贝"));
        QCOMPARE(window->size(), QSize(280, 180));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(window->flags() & Qt::WindowStaysOnTopHint);
        QVERIFY(findText(window->rootObject(), QStringLiteral("第一条")));
        QVERIFY(!findText(window->rootObject(), QStringLiteral("第二条")));
        const QRect screen = window->screen()->availableGeometry();
        // manhattanLength sums the absolute offsets, so a centre 15 px right and 20 px down gives
        // 35 and passes, while 30 and 20 gives 50 and fails.
        QVERIFY((window->geometry().center() - screen.center()).manhattanLength() < 40);
        QVERIFY(findText(window->rootObject(), QStringLiteral("起来动一动")));
        QVERIFY(findText(window->rootObject(), QStringLiteral("⏰")));
        Screenshots::save(window->grabWindow(), QStringLiteral("reminder-popup"));
        Screenshots::saveScreen(QStringLiteral("reminder-popup-screen"));
    }

    void buttonDismissesAndTheNextCallBuildsAFreshPopup() {
        popup.show(QStringLiteral("旧的"));
        // QPointer clears itself when the view is deleted, which later lets the test tell deletion
        // apart from hiding.
        QPointer<QQuickView> first = waitForPopup(popup);
        QVERIFY(first);
        QQuickItem* button = findByClass(first->rootObject(), "QQuickButton");
        QVERIFY(button);
        // The button's centre is mapped into scene coordinates, which for the root of a QQuickView
        // are the window's own coordinates, as mouseClick expects.
        const QPointF centre =
            button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
        QTest::mouseClick(first.data(), Qt::LeftButton, {}, centre.toPoint());
        QTRY_VERIFY(popup.window() == nullptr);
        QTRY_VERIFY(first.isNull());  // freed, not just hidden

        popup.show(QStringLiteral("新的"));
        QQuickView* second = waitForPopup(popup);
        QVERIFY(second);
        QVERIFY(findText(second->rootObject(), QStringLiteral("新的")));
        dismissWithKeyboard(second);  // Ctrl+Return works as the button does
        QTRY_VERIFY(popup.window() == nullptr);
    }

    // A dialog to the window manager: no minimise or maximise for a window
    // that cannot be resized.
    void popupIsADialog() {
        popup.show(QStringLiteral("对话框"));
        QQuickView* window = waitForPopup(popup);
        QVERIFY(window);
        QProcess xprop;
        // xprop reads the X11 properties of the native window by its id. waitForFinished gives it
        // up to 5000 ms.
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window->winId()),
                                              QStringLiteral("_NET_WM_WINDOW_TYPE"),
                                              QStringLiteral("_MOTIF_WM_HINTS"),
                                              QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
        QVERIFY(xprop.waitForFinished(5000));
        const QString properties = QString::fromUtf8(xprop.readAllStandardOutput());
        // On failure, QVERIFY2 prints the whole xprop output for diagnosis.
        QVERIFY2(properties.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_DIALOG")),
                 qPrintable(properties));
        QVERIFY2(!properties.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE")),
                 qPrintable(properties));
        dismissWithKeyboard(window);
        QTRY_VERIFY(popup.window() == nullptr);
    }

    // The alert does not cover the popup it accompanies.
    void alertLeavesThePopupVisible() {
        popup.show(QStringLiteral("站起来走走，活动一下颈椎"));
        QQuickView* shown = waitForPopup(popup);
        QVERIFY(shown);
        ReminderAlertDialog presenter(popup);
        presenter.presentAlert({QStringLiteral("🧘 起来动一动"),
                                QStringLiteral("站起来走走，活动一下颈椎"), QStringLiteral("好的"),
                                QStringLiteral("figure.walk"), QStringLiteral("沃贝")});
        QMessageBox* box = nullptr;
        // The lambda runs again on each QTRY retry, and the assignment keeps the visible
        // QMessageBox it found for the checks that follow.
        QTRY_VERIFY((box = [] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* found = qobject_cast<QMessageBox*>(widget); found && found->isVisible()) {
                    return found;
                }
            }
            return static_cast<QMessageBox*>(nullptr);
        }()) != nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        // The extra 200 ms lets the window manager finish placing the alert before the frame
        // geometries are compared.
        QTest::qWait(200);
        QVERIFY2(!box->frameGeometry().intersects(shown->frameGeometry()),
                 qPrintable(QStringLiteral("alert %1,%2 %3x%4 popup %5,%6 %7x%8")
                                .arg(box->frameGeometry().x()).arg(box->frameGeometry().y())
                                .arg(box->frameGeometry().width()).arg(box->frameGeometry().height())
                                .arg(shown->frameGeometry().x()).arg(shown->frameGeometry().y())
                                .arg(shown->frameGeometry().width()).arg(shown->frameGeometry().height())));
        Screenshots::saveScreen(QStringLiteral("reminder-alert-with-popup"));
        // The alert is closed before the popup is dismissed, so cleanup starts from an empty
        // screen.
        box->buttons().first()->click();
        popup.dismiss();
        QTRY_VERIFY(popup.window() == nullptr);
    }

    // Someone typing when the popup appears does not dismiss it unseen:
    // Space, Return and letters leave it up; Ctrl+Return dismisses it.
    void typingDoesNotDismiss() {
        popup.show(QStringLiteral("打字时"));
        QQuickView* window = waitForPopup(popup);
        QVERIFY(window);
        // Activating the popup makes the keys reach it the way a person's typing would.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter, Qt::Key_A}) {
            QTest::keyClick(window, key);
        }
        // The pause gives any queued dismissal time to run before the test asserts that the popup
        // is still shown.
        QTest::qWait(100);
        QVERIFY(popup.window() != nullptr);
        QVERIFY(window->isVisible());
        dismissWithKeyboard(window);
        QTRY_VERIFY(popup.window() == nullptr);
    }

    void closeButtonHidesAndTheSameWindowComesBack() {
        popup.show(QStringLiteral("留着的"));
        QQuickView* window = waitForPopup(popup);
        QVERIFY(window);
        // Closing the window directly hides it but keeps the view alive, unlike the button, which
        // frees it.
        window->close();
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(popup.window() != nullptr);

        // show on a hidden but existing popup re-shows the same view with its original text; the
        // new message is dropped.
        popup.show(QStringLiteral("不会出现"));
        QCoreApplication::processEvents();
        QCOMPARE(popup.window(), window);
        QTRY_VERIFY(window->isVisible());
        QVERIFY(findText(window->rootObject(), QStringLiteral("留着的")));
        QVERIFY(!findText(window->rootObject(), QStringLiteral("不会出现")));
        QCOMPARE(popupWindowCount(), 1);
    }

    void messageLengths_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString();
        // 40 repeats of a 10-character sentence make a 400-character body that must still fit
        // between the header and the button.
        QTest::newRow("very long") << QString(QStringLiteral("久坐伤身，起来走走。")).repeated(40);
    }
    void messageLengths() {
        QFETCH(QString, message);
        popup.show(message);
        QQuickView* window = waitForPopup(popup);
        QVERIFY(window);
        QQuickItem* root = window->rootObject();
        QQuickItem* header = findText(root, QStringLiteral("起来动一动"));
        QQuickItem* button = findByClass(root, "QQuickButton");
        QVERIFY(header && button);
        QVERIFY(header->isVisible() && button->isVisible());
        // Rects mapped to scene coordinates can be compared with the fixed 180 px window height
        // checked in secondCallOnlyRaisesTheFirstPopup.
        const QRectF buttonRect = button->mapRectToScene(button->boundingRect());
        const QRectF headerRect = header->mapRectToScene(header->boundingRect());
        QVERIFY(headerRect.top() >= 0);
        QVERIFY(buttonRect.bottom() <= 180);
        QVERIFY(headerRect.bottom() < buttonRect.top());
        // An empty message has no body item to find, so only the header and button layout is
        // checked for it.
        if (!message.isEmpty()) {
            QQuickItem* body = findText(root, message);
            QVERIFY(body);
            const QRectF bodyRect = body->mapRectToScene(body->boundingRect());
            QVERIFY(bodyRect.top() > headerRect.bottom());
            QVERIFY(bodyRect.bottom() < buttonRect.top());
            Screenshots::save(window->grabWindow(), QStringLiteral("reminder-popup-long-text"));
        } else {
            Screenshots::save(window->grabWindow(), QStringLiteral("reminder-popup-empty-text"));
        }
    }

    // The popup is the main thread's: a call from another thread is a
    // fault, said on the console and ignored rather than racing the window.
    void showFromAnotherThreadIsRefused() {
        expectRefusedOffMainThread(QStringLiteral("ReminderWindowController::show"));
        QVERIFY(runOnAnotherThread([this] { popup.show(QStringLiteral("来自别的线程")); }));
        // Processing events lets anything posted from the other thread run before the test asserts
        // that no window appeared.
        QCoreApplication::processEvents();
        QVERIFY(popup.window() == nullptr);
        QCOMPARE(popupWindowCount(), 0);
    }

    // One alert however many reminders come, and it blocks nothing: no
    // modal widget, so the tray, its menu and the quit path stay usable.
    void alertDialog() {
        ReminderAlert alert{QStringLiteral("🧘 起来动一动"),
                            QStringLiteral("喝杯水，休息一下眼睛"), QStringLiteral("好的"),
                            QStringLiteral("figure.walk"), QStringLiteral("沃贝")};
        ReminderAlertDialog presenter(popup);
        // Three presentations with events flushed between them must still leave exactly one
        // visible box.
        for (int i = 0; i < 3; ++i) {
            presenter.presentAlert(alert);  // returns at once
            QCoreApplication::processEvents();
        }
        const auto boxes = [] {
            QList<QMessageBox*> found;
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) {
                    found << box;
                }
            }
            return found;
        };
        QTRY_COMPARE(boxes().size(), 1);
        // No active modal widget shows the alert does not block input to other windows.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        auto* box = boxes().first();
        // Wide enough for the text on one line.
        QVERIFY2(box->width() >= 380, qPrintable(QString::number(box->width())));
        QVERIFY(box->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QCOMPARE(box->windowTitle(), QStringLiteral("沃贝"));
        QCOMPARE(box->text(), alert.heading);
        QCOMPARE(box->informativeText(), alert.text);
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->buttons().first()->text(), QStringLiteral("好的"));
        QVERIFY(!box->iconPixmap().isNull());
        auto* iconLabel = box->findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"));
        QVERIFY(iconLabel);
        QCOMPARE(iconLabel->accessibleDescription(), QStringLiteral("沃贝"));
        Screenshots::save(box->grab().toImage(), QStringLiteral("reminder-alert"));
        Screenshots::saveScreen(QStringLiteral("reminder-alert-screen"));
        // Clicking the button deletes the box, so the guard tracks the deletion without touching a
        // dangling pointer.
        QPointer<QMessageBox> guard(box);
        box->buttons().first()->click();
        QTRY_VERIFY(guard.isNull());  // freed on close
    }

    void symbolIconsComeFromTheIconFont() {
        // QFontInfo reports the family actually resolved, so equality shows the icon font is
        // installed rather than substituted.
        QCOMPARE(QFontInfo(QFont(QString::fromLatin1(SymbolIcons::fontFamily))).family(),
                 QString::fromLatin1(SymbolIcons::fontFamily));
        QFont font(QString::fromLatin1(SymbolIcons::fontFamily));
        // At 64 px, a single square glyph advances about 64 px, within the 70 px limit, whereas a
        // name drawn letter by letter, such as the 11 characters of figure.walk, would far exceed
        // it.
        font.setPixelSize(64);
        const QFontMetrics metrics(font);
        for (const QString& symbol : NotificationManager::alertSymbols()) {
            const QString glyph = SymbolIcons::ligature(symbol);
            QVERIFY2(!glyph.isEmpty(), qPrintable(symbol));
            // A ligature collapses into one square glyph; an unknown one would
            // be drawn as its letters.
            QVERIFY2(metrics.horizontalAdvance(glyph) <= 70, qPrintable(symbol));
            const QImage image = SymbolIcons::pixmap(symbol, 64, Qt::black).toImage();
            // Counts pixels with alpha above 128; more than 200 of the pixmap's pixels must be
            // inked, so a blank or nearly blank image fails.
            int inked = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
                }
            }
            QVERIFY2(inked > 200, qPrintable(symbol));
        }
        // A symbol name unknown to the font yields a null pixmap rather than drawn letters.
        QVERIFY(SymbolIcons::pixmap(QStringLiteral("no.such.symbol"), 64, Qt::black).isNull());
    }
};

VORBEL_QUICK_TEST_MAIN(ReminderWindowTest)
#include "tst_reminderwindow.moc"
