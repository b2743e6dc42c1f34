/*
 * Drives the pairing window end to end against a local test companion that answers queued HTTP
 * replies, checking the text field's key and paste rules, claim outcomes, the paired layout's
 * upload and disconnect, and keyring storage of the token. Most tests build a SyncFixture, wrap
 * its service in a PairingWindowController, open the window with the input focused, and act
 * through keys, clicks or the model. Later tests cover the line protocol between the tray and a
 * window running in its own process: RemoteCompanionLink on the window side, PairingProcess on the
 * tray side, and a real child process driven by xdotool. The companion is shared by all tests, and
 * init() clears the requests it has recorded before each one.
 */
#include <QClipboard>
#include <QQuickItem>
#include <QQuickView>
#include <QtTest>

#include "DesktopWindows.h"
#include "QuickItems.h"
#include "QuickTestMain.h"
#include "RecordingCollaborators.h"
#include "Screenshots.h"
#include "SecretStoreWait.h"
#include "SyncFixture.h"
#include "sync/PairingInput.h"
#include "timer/TimerManager.h"
#include "timer/TimerSources.h"
#include "ui/controls/WindowProcess.h"
#include "ui/pairing/CompanionLink.h"
#include "ui/pairing/PairingProcess.h"
#include "ui/pairing/PairingWindowController.h"
#include "ui/pairing/PairingWindowModel.h"

// Registers the companion's answer type with the meta-type system so it can be a QTest data column
// and be read back with QFETCH in claimAnswers.
Q_DECLARE_METATYPE(TestCompanion::Answer)

namespace {

using namespace QuickItems;

// Reads the model through the root item's "model" property, so tests see the same object the QML
// binds to.
PairingWindowModel* modelOf(QQuickView* view) {
    return qvariant_cast<PairingWindowModel*>(view->rootObject()->property("model"));
}

// Types text into the focused item as a keyboard would, one character at a time.
void typeText(QQuickView* view, const QString& text) {
    for (const QChar c : text) {
        // Key_unknown carries the character only as event text, so any character, including
        // non-ASCII ones such as the ellipsis typed later, reaches the focused item as input
        // rather than as a mapped key.
        QTest::sendKeyEvent(QTest::Click, view, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

}  // namespace

// The pairing window against the test companion on loopback: the text field's
// rules, pairing, the paired layout with upload and disconnect.
class PairingWindowTest : public QObject {
    Q_OBJECT

    TestCompanion companion;

    // The window for the fixture's service, on screen with the field focused.
    static QQuickView* open(PairingWindowController& controller) {
        controller.show();
        QQuickView* view = controller.window();
        // A null return makes the caller's QVERIFY(view) fail cleanly instead of dereferencing a
        // window that never appeared.
        if (!view || !QTest::qWaitForWindowExposed(view)) {
            return nullptr;
        }
        // Activation is needed before key clicks; QTest key events sent to an inactive window may
        // not reach the focused item.
        view->requestActivate();
        if (!QTest::qWaitForWindowActive(view)) {
            return nullptr;
        }
        // Focus is forced so that typeText and key clicks land in the field even if the window
        // gave focus elsewhere.
        if (QQuickItem* input = item(view, QStringLiteral("pairingInput"))) {
            input->forceActiveFocus();
        }
        return view;
    }

private slots:
    void initTestCase() {
        // Every test depends on the loopback companion, so the whole run stops here if it is not
        // listening.
        QVERIFY(companion.isUp());
        trustTestCompanion(companion);
        // A bare code is claimed at the companion.
        qputenv("VorbelDefaultPairingHost", ("https://" + companion.host() + "/").toUtf8());
    }
    // Each test counts requests from zero, for example the empty request list expected after a
    // rejected submit.
    void init() { companion.clearRequests(); }

    // Return, Enter and Shift+Return submit once each and never add a line.
    void lineBreakKeysSubmit_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
        // The keypad Enter key arrives with KeypadModifier, which is how the platform reports it.
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    }
    void lineBreakKeysSubmit() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        SyncFixture f;
        f.start();
        PairingWindowController controller(*f.service);
        QQuickView* view = open(controller);
        QVERIFY(view);
        // The spy counts submits from the field item itself, so one key press giving two submits
        // would show up as a count of 2.
        QSignalSpy submits(item(view, QStringLiteral("pairingField")), SIGNAL(submitted()));
        typeText(view, QStringLiteral("abc"));
        QTest::keyClick(view, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(submits.count(), 1);
        // The text is unchanged after the key, so no line break was added by any of the three
        // keys.
        QCOMPARE(modelOf(view)->inputText(), QStringLiteral("abc"));
        // "abc" cannot pair: the error shows and nothing was sent.
        QCOMPARE(text(view, QStringLiteral("errorLine")),
                 SyncError::badPairingString().errorDescription());
        // A string that fails local parsing never reaches the companion.
        QCOMPARE(companion.requests().size(), size_t(0));
    }

    // Opened, the field has the keyboard: Ctrl+V goes straight in. Tab and
    // Shift+Tab leave it for the next and previous controls and come back;
    // no tab ever enters the text.
    void fieldTakesTheKeyboardAndTabLeavesIt() {
        SyncFixture f;
        f.start();
        PairingWindowController controller(*f.service);
        controller.show();
        QQuickView* view = controller.window();
        QVERIFY(view);
        // This test waits for activation itself instead of using open(), so the focus checked next
        // comes from the window, not from forceActiveFocus.
        QVERIFY(QTest::qWaitForWindowActive(view));
        QQuickItem* input = item(view, QStringLiteral("pairingInput"));
        QTRY_VERIFY(input->hasActiveFocus());
        QGuiApplication::clipboard()->setText(QStringLiteral("VB2:a.b:123456"));
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(modelOf(view)->inputText(), QStringLiteral("VB2:a.b:123456"));

        QTest::keyClick(view, Qt::Key_Tab);
        QVERIFY(!input->hasActiveFocus());
        // Tab moves focus to some other control instead of dropping it.
        QVERIFY(view->activeFocusItem() != nullptr);
        QTest::keyClick(view, Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(input->hasActiveFocus());
        // Backtab with Shift is the other way Shift+Tab can be reported; it must also leave the
        // field.
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(!input->hasActiveFocus());
        // The text still equals the paste, proving no tab character was inserted by any of the
        // four key presses.
        QCOMPARE(modelOf(view)->inputText(), QStringLiteral("VB2:a.b:123456"));
        view->close();
    }

    // Typed text stays exactly as typed; pasted line breaks stay; emptying
    // from outside clears the field and scrolls it to the top.
    void fieldKeepsTextAsGiven() {
        SyncFixture f;
        f.start();
        PairingWindowController controller(*f.service);
        QQuickView* view = open(controller);
        QVERIFY(view);
        PairingWindowModel* model = modelOf(view);
        // Straight quotes, double dashes and the ellipsis are not replaced with typographic forms.
        typeText(view, QStringLiteral("\"VB2\"--'x'…"));
        QCOMPARE(model->inputText(), QStringLiteral("\"VB2\"--'x'…"));

        QQuickItem* input = item(view, QStringLiteral("pairingInput"));
        // The field is emptied through the item's own text property so the paste below is not
        // appended to the typed text.
        input->setProperty("text", QString());
        const QString pasted = QStringLiteral("VB2:a.b\n:123456\r\nend");
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        // The pasted CRLF comes back as a single \n while the bare \n stays, so line breaks
        // survive but are normalized.
        QCOMPARE(model->inputText(), QStringLiteral("VB2:a.b\n:123456\nend"));

        QStringList lines;
        // Forty lines make the content tall enough that a contentY of 300 can hold.
        for (int i = 0; i < 40; ++i) {
            lines << QStringLiteral("line %1").arg(i);
        }
        model->setInputText(lines.join(QLatin1Char('\n')));
        QQuickItem* field = item(view, QStringLiteral("pairingField"));
        // The field's contentItem is the flickable that scrolls the text; its contentY is the
        // scroll offset.
        QObject* flickable = field->property("contentItem").value<QObject*>();
        QVERIFY(flickable);
        flickable->setProperty("contentY", 300);
        QCOMPARE(flickable->property("contentY").toInt(), 300);
        model->setInputText(QString());
        QCOMPARE(input->property("text").toString(), QString());
        // Clearing from the model resets the scroll offset from 300 to 0 as well as the text.
        QCOMPARE(flickable->property("contentY").toInt(), 0);
        QVERIFY(item(view, QStringLiteral("placeholder"))->isVisible());
    }

    // Pasted oddities: no hang, and the button follows canAttemptPair.
    void hostilePastes_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("canConnect");
        // 1 << 20 gives 1,048,576 sevens, more than the field may hold; the check below only needs
        // the result to stay within kMaxInputLength.
        QTest::newRow("1 MiB") << QString(1 << 20, QLatin1Char('7')) << false;
        QTest::newRow("binary") << QString::fromLatin1(QByteArray("\x01\x02\xff\x7f", 4)) << false;
        // Right-to-left marks around the six digits do not stop a connect.
        QTest::newRow("right-to-left marks") << QStringLiteral("\u200F123\u200F456") << true;
        QTest::newRow("emoji only") << QStringLiteral("🙂🙂🙂") << false;
        QTest::newRow("VB2 with line breaks") << QStringLiteral("VB2:\na.b\n:123456") << true;
        // Full-width digits count as digits for canConnect.
        QTest::newRow("full-width digits") << QStringLiteral("１２３４５６") << true;
    }
    void hostilePastes() {
        QFETCH(QString, pasted);
        QFETCH(bool, canConnect);
        SyncFixture f;
        f.start();
        PairingWindowController controller(*f.service);
        QQuickView* view = open(controller);
        QVERIFY(view);
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        // A paste is cut to at most kMaxInputLength characters rather than taken whole.
        QVERIFY(modelOf(view)->inputText().size() <= PairingWindowModel::kMaxInputLength);
        QCOMPARE(modelOf(view)->canConnect(), canConnect);
        // The button's enabled state is compared with the model's canConnect for every row.
        QCOMPARE(item(view, QStringLiteral("connectButton"))->isEnabled(), canConnect);
    }

    // What the companion answers shows under the field, and the button can
    // be used again.
    void claimAnswers_data() {
        QTest::addColumn<TestCompanion::Answer>("answer");
        QTest::addColumn<QString>("error");  // empty: paired
        // A non-2xx status with a msg field shows the status and that message together.
        QTest::newRow("500") << TestCompanion::Answer{500, "{\"ok\":false,\"msg\":\"稍后再试\"}"}
                             << QStringLiteral("服务返回 500：稍后再试");
        QTest::newRow("401") << TestCompanion::Answer{401, "{\"code\":\"EXPIRED\"}"}
                             << QStringLiteral("服务返回 401：EXPIRED");
        // A 200 with a body that is not JSON is reported as a parse failure, with no status.
        QTest::newRow("garbage") << TestCompanion::Answer{200, "<html>"}
                                 << QStringLiteral("服务响应解析失败");
        // The success JSON sits as a string inside a body field; the claim still pairs, and the
        // empty error column marks this row as paired.
        QTest::newRow("wrapped success")
            << TestCompanion::Answer{200, "{\"body\":\"{\\\"ok\\\":true,\\\"deviceToken\\\":\\\"t\\\",\\\"openid\\\":\\\"o\\\"}\"}"}
            << QString();
    }
    void claimAnswers() {
        QFETCH(TestCompanion::Answer, answer);
        QFETCH(QString, error);
        SyncFixture f;
        f.start();
        PairingWindowController controller(*f.service);
        QQuickView* view = open(controller);
        QVERIFY(view);
        companion.enqueue(QStringLiteral("/claimPairingCode"), answer);
        typeText(view, QStringLiteral("123456"));
        click(view, item(view, QStringLiteral("connectButton")));
        // Polling until pairing() is false waits for the claim to end whichever way it goes.
        QTRY_VERIFY(!modelOf(view)->pairing());
        QCOMPARE(modelOf(view)->errorMsg(), error);
        // The service is paired exactly when no error is expected.
        QCOMPARE(f.service->isPaired(), error.isEmpty());
        if (error.isEmpty()) {
            // A successful claim empties the field.
            QCOMPARE(modelOf(view)->inputText(), QString());
        } else {
            QCOMPARE(text(view, QStringLiteral("errorLine")), error);
            // After a failed claim the button is enabled again for another try.
            QVERIFY(item(view, QStringLiteral("connectButton"))->isEnabled());
        }
    }

    // Pair by Return, watch the queue, upload, disconnect: the window follows
    // with its height, and the countdown keeps running while the companion
    // takes 5 s to answer the revocation.
    void pairUploadAndDisconnect() {
        SyncFixture f;
        f.start();
        QTemporaryDir timerDir;
        Preferences timerPreferences(timerDir.filePath(QStringLiteral("timer.ini")));
        RecordingReminders reminders;
        RecordingSync timerSync;
        // The timer shares the fixture's clock and gets LoopTimerSources; its countdown is read
        // later to show the event loop kept running during a slow revocation.
        TimerManager timer(f.clock, timerPreferences, reminders, timerSync,
                           std::make_unique<LoopTimerSources>());

        PairingWindowController controller(*f.service);
        QQuickView* view = open(controller);
        QVERIFY(view);
        // 380 by 452 is the unpaired size; the paired layout below is 60 px shorter, at 392.
        QCOMPARE(view->size(), QSize(380, 452));
        QCOMPARE(view->title(), QStringLiteral("连接小程序"));
        Screenshots::save(view->grabWindow(), QStringLiteral("pairing-unpaired"));

        // The third answer field delays the reply by 800 ms, leaving time to see the pairing state
        // and press Return again.
        companion.enqueue(QStringLiteral("/claimPairingCode"),
                          {200, "{\"ok\":true,\"deviceToken\":\"tok-w\",\"openid\":\"openid-window\",\"nickName\":\"小林\"}",
                           800});
        // Spaces around and inside the code are typed on purpose; the claim below is sent as
        // "123456" without them.
        typeText(view, QStringLiteral(" 123 456 "));
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY(modelOf(view)->pairing());
        QCOMPARE(text(view, QStringLiteral("connectText")), QStringLiteral("连接中..."));
        QVERIFY(!item(view, QStringLiteral("connectButton"))->isEnabled());
        Screenshots::save(view->grabWindow(), QStringLiteral("pairing-under-way"));
        // Two more Returns while the claim runs must not start further claims; exactly one is
        // counted below.
        QTest::keyClick(view, Qt::Key_Return);
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(f.service->isPaired(), 10000);
        const auto claims = companion.requests(QStringLiteral("/claimPairingCode"));
        QCOMPARE(claims.size(), size_t(1));
        // The claim body holds only the cleaned code and this machine's host name.
        QCOMPARE(claims[0].json(), QJsonObject({{"code", "123456"},
                                                {"deviceName", PairingInput::hostName()}}));
        // The window shrinks from 452 to 392 once the paired layout is shown.
        QTRY_COMPARE(view->size(), QSize(380, 392));
        QVERIFY(item(view, QStringLiteral("pairedLayout"))->isVisible());
        QCOMPARE(text(view, QStringLiteral("deviceLabel")), QStringLiteral("已连接 · 小林"));
        QCOMPARE(f.secrets.secret, std::optional<QString>(QStringLiteral("tok-w")));
        QCOMPARE(text(view, QStringLiteral("lastSyncValue")), QStringLiteral("尚未同步"));
        QVERIFY(!item(view, QStringLiteral("lastErrorRow"))->isVisible());
        QVERIFY(!item(view, QStringLiteral("plainFileNote"))->isVisible());

        // Three events, uploaded at once by the button.
        companion.setStandingAnswer(QStringLiteral("/httpReport"), {200, "{\"ok\":true}"});
        // Three one-minute events starting 600, 480 and 360 seconds ago, ending at 540, 420 and
        // 300 seconds ago.
        for (int i = 0; i < 3; ++i) {
            f.service->reportSedentary(f.clock.now().addSecs(-600 + i * 120),
                                       f.clock.now().addSecs(-540 + i * 120));
        }
        QCOMPARE(text(view, QStringLiteral("pendingValue")), QStringLiteral("3 条"));
        Screenshots::save(view->grabWindow(), QStringLiteral("pairing-paired"));
        click(view, item(view, QStringLiteral("syncNowButton")));
        // Waits up to 10 s for the upload and then checks that it carried all three events in one
        // request.
        QVERIFY(companion.waitForRequests(QStringLiteral("/httpReport"), 1, 10000));
        QCOMPARE(companion.requests(QStringLiteral("/httpReport"))
                     .front()
                     .json()
                     .value(QStringLiteral("events"))
                     .toArray()
                     .size(),
                 3);
        QTRY_COMPARE(text(view, QStringLiteral("pendingValue")), QStringLiteral("0 条"));
        // The last-sync value is the clock's current time in local time, formatted MM-dd HH:mm:ss.
        QCOMPARE(text(view, QStringLiteral("lastSyncValue")),
                 f.clock.now().toLocalTime().toString(QStringLiteral("MM-dd HH:mm:ss")));

        // A last error shows in red.
        companion.enqueue(QStringLiteral("/httpReport"), {200, "<html>portal</html>"});
        f.service->reportManual(f.clock.now().addSecs(-60), f.clock.now());
        click(view, item(view, QStringLiteral("syncNowButton")));
        QTRY_VERIFY(item(view, QStringLiteral("lastErrorRow"))->isVisible());
        QCOMPARE(text(view, QStringLiteral("lastErrorValue")),
                 QStringLiteral("服务返回 200：服务响应解析失败"));
        Screenshots::save(view->grabWindow(), QStringLiteral("pairing-paired-error"));

        // A disconnect the companion refuses says so in the paired layout,
        // and the next attempt takes the message away while it runs.
        companion.enqueue(QStringLiteral("/reportMacState"), {500, "{}"});
        click(view, item(view, QStringLiteral("disconnectButton")));
        QTRY_VERIFY(item(view, QStringLiteral("disconnectError"))->isVisible());
        QCOMPARE(text(view, QStringLiteral("disconnectError")),
                 QStringLiteral("无法通知云端撤销配对，请检查网络后重试。"));
        // A refused revocation leaves the service paired.
        QVERIFY(f.service->isPaired());
        Screenshots::save(view->grabWindow(), QStringLiteral("pairing-disconnect-failed"));

        // Disconnect while the companion waits 5 s: nothing freezes.
        companion.enqueue(QStringLiteral("/reportMacState"), {200, "{}", 5000});
        const qint64 before = timer.remainingSeconds();
        QElapsedTimer loop;
        int beats = 0;
        // A 100 ms heartbeat counts event loop turns; 30 beats means at least about 3 s of the
        // loop running during the disconnect.
        QTimer beat;
        connect(&beat, &QTimer::timeout, this, [&] { ++beats; });
        beat.start(100);
        click(view, item(view, QStringLiteral("disconnectButton")));
        QVERIFY(modelOf(view)->disconnecting());
        // Starting a new attempt hides the earlier disconnect error and disables the button until
        // it ends.
        QVERIFY(!item(view, QStringLiteral("disconnectError"))->isVisible());
        QVERIFY(!item(view, QStringLiteral("disconnectButton"))->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!f.service->isPaired(), 15000);
        // The countdown must have dropped by at least 3 s while waiting for the delayed answer.
        QVERIFY2(before - timer.remainingSeconds() >= 3,
                 qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(timer.remainingSeconds())));
        QVERIFY2(beats >= 30, qPrintable(QString::number(beats)));
        const auto revocations = companion.requests(QStringLiteral("/reportMacState"));
        // Among the recorded revocation requests, at least one carries exactly {"revoke": true}.
        QVERIFY(std::any_of(revocations.begin(), revocations.end(), [](const auto& r) {
            return r.json() == QJsonObject({{"revoke", true}});
        }));
        QTRY_COMPARE(view->size(), QSize(380, 452));
        QVERIFY(item(view, QStringLiteral("unpairedLayout"))->isVisible());
        QVERIFY(!f.secrets.secret);
        // Preferences are read fresh from their file, so these checks see what was written to
        // disk, not cached values.
        const Preferences stored(f.preferences.filePath());
        QVERIFY(!stored.contains(PrefKeys::syncHost));
        QVERIFY(!stored.contains(PrefKeys::syncPendingEvents));
        // A successful disconnect also clears the earlier error text.
        QCOMPARE(modelOf(view)->errorMsg(), QString());
    }

    // With the desktop's keyring: a pasted code pairs, the keyring holds the
    // token, and disconnecting removes it again.
    void keyringHoldsTheToken() {
        QTemporaryDir dir;
        Preferences preferences(dir.filePath(QStringLiteral("vorbel.ini")));
        // The key name includes the process id, so test runs in separate processes use separate
        // keyring entries.
        DesktopSecretStore secrets(
            QStringLiteral("com.vorbel.sync.test"),
            QStringLiteral("deviceToken-%1").arg(QCoreApplication::applicationPid()),
            dir.filePath(QStringLiteral("device-token")), 5000);
        NetworkWorker network;
        FakeClock clock;
        SyncService sync(preferences, secrets, network, clock);
        PairingWindowController controller(sync);
        QQuickView* view = open(controller);
        QVERIFY(view);
        companion.enqueue(QStringLiteral("/claimPairingCode"),
                          {200, "{\"ok\":true,\"deviceToken\":\"tok-keyring\",\"openid\":\"o\"}"});
        // The pasted code has spaces and a trailing line break; the claim below shows it sent as
        // "246810".
        QGuiApplication::clipboard()->setText(QStringLiteral(" 246 810\n"));
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(sync.isPaired(), 10000);
        QCOMPARE(companion.requests(QStringLiteral("/claimPairingCode")).front().json(),
                 QJsonObject({{"code", "246810"}, {"deviceName", PairingInput::hostName()}}));
        // Polled until the keyring returns the token.
        QTRY_COMPARE(loadSecret(secrets), std::optional<QString>(QStringLiteral("tok-keyring")));
        companion.enqueue(QStringLiteral("/reportMacState"), {200, "{}"});
        click(view, item(view, QStringLiteral("disconnectButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!sync.isPaired(), 15000);
        // After disconnecting, the keyring no longer yields any token.
        QTRY_COMPARE(loadSecret(secrets), std::nullopt);
    }

    // A revocation that fails keeps the pairing and says why.
    void failedDisconnectKeepsThePairing() {
        SyncFixture f;
        // A host under .invalid never resolves, so the revocation request cannot succeed.
        f.startPaired(QStringLiteral("unreachable.invalid:1"));
        PairingWindowController controller(*f.service);
        QQuickView* view = open(controller);
        QVERIFY(view);
        // The window opens directly at the paired height because the service starts paired.
        QCOMPARE(view->size(), QSize(380, 392));
        click(view, item(view, QStringLiteral("disconnectButton")));
        QTRY_VERIFY_WITH_TIMEOUT(!modelOf(view)->disconnecting(), 15000);
        QVERIFY(f.service->isPaired());
        QCOMPARE(modelOf(view)->errorMsg(), QStringLiteral("无法通知云端撤销配对，请检查网络后重试。"));
    }

    // Closing the window while a claim is under way: the answer still pairs.
    void closedDuringAClaim() {
        // The claim answer is delayed 500 ms so the window can be closed before it arrives.
        SyncFixture f;
        f.start();
        PairingWindowController controller(*f.service);
        QQuickView* view = open(controller);
        QVERIFY(view);
        companion.enqueue(QStringLiteral("/claimPairingCode"),
                          {200, "{\"ok\":true,\"deviceToken\":\"t2\",\"openid\":\"o2\"}", 500});
        typeText(view, QStringLiteral("654321"));
        QTest::keyClick(view, Qt::Key_Return);
        view->close();
        // The controller opens a new window while the claim from the old one is still in flight.
        controller.show();  // a fresh window meanwhile
        QTRY_VERIFY_WITH_TIMEOUT(f.service->isPaired(), 10000);
        QQuickView* fresh = controller.window();
        // A new window object is created, and its model starts with no text and no error.
        QVERIFY(fresh != view);
        QCOMPARE(modelOf(fresh)->inputText(), QString());
        QCOMPARE(modelOf(fresh)->errorMsg(), QString());
        // The new window also moves to the paired height once the claim succeeds.
        QTRY_COMPARE(fresh->size(), QSize(380, 392));
    }

    // A visible window is raised at the current height; the token's plain
    // file is mentioned only when that is where it is.
    void showAgainAndPlainFileNote() {
        SyncFixture f;
        // The fixture's secret store reports the token as kept in a plain file, which makes the
        // note visible.
        f.secrets.plainFile = true;
        f.startPaired(companion.host());
        PairingWindowController controller(*f.service);
        QQuickView* view = open(controller);
        QVERIFY(view);
        // Showing an open window again keeps the same window instead of creating another.
        controller.show();
        QCOMPARE(controller.window(), view);
        QCOMPARE(view->size(), QSize(380, 392));
        QVERIFY(item(view, QStringLiteral("plainFileNote"))->isVisible());
        // Ctrl+W hides the window.
        QTest::keyClick(view, Qt::Key_W, Qt::ControlModifier);
        QTRY_VERIFY(!view->isVisible());
    }

    void errorScreenshot() {
        SyncFixture f;
        f.start();
        PairingWindowController controller(*f.service);
        QQuickView* view = open(controller);
        QVERIFY(view);
        typeText(view, QStringLiteral("VB2:localhost:12345"));
        // Submits through the model directly instead of by a key press, then checks that an error
        // was set.
        modelOf(view)->submit();
        QVERIFY(!modelOf(view)->errorMsg().isEmpty());
        Screenshots::save(view->grabWindow(), QStringLiteral("pairing-error"));
    }
    // The window's side of the pipe: the service's state taken whole or
    // not at all, requests sent as lines, outcomes matched to them.
    void remoteLinkFromTheTray() {
        QList<QByteArray> sent;
        // The link sends each request through this callback, which here just collects the lines.
        RemoteCompanionLink link([&sent](const QByteArray& line) { sent << line; });
        QSignalSpy changed(&link, &CompanionLink::stateChanged);
        // A paired state whose last error spans two lines, so the serialized line must escape the
        // break.
        CompanionLink::State state{true, QStringLiteral("已连接 · 小林"), 3,
                                   QDateTime::fromMSecsSinceEpoch(1765000000000, Qt::UTC),
                                   QStringLiteral("服务返回 500\n第二行"), true};
        QVERIFY(link.takeLine(PairingProcess::stateLine(state)));
        QCOMPARE(link.state(), state);
        QCOMPARE(changed.count(), 1);
        // Taking an identical state again is accepted but does not emit stateChanged a second
        // time.
        QVERIFY(link.takeLine(PairingProcess::stateLine(state)));
        QCOMPARE(changed.count(), 1);
        // Not paired: no last sync.
        QVERIFY(!PairingProcess::stateLine({}).contains('\n'));
        QCOMPARE(PairingProcess::readStateLine(PairingProcess::stateLine({}))->lastSyncAt,
                 QDateTime());

        // Each malformed line is rejected: empty or non-object state, wrong field types, wrong
        // outcome arguments, an unknown command and an empty line.
        for (const QByteArray& bad :
             {QByteArray("state "), QByteArray("state []"), QByteArray("state {\"isPaired\":1}"),
              QByteArray("state {\"isPaired\":true,\"deviceLabel\":3,\"pendingCount\":0,"
                         "\"lastSyncAt\":null,\"lastError\":\"\",\"tokenInPlainFile\":false}"),
              QByteArray("paired null"), QByteArray("paired [1]"), QByteArray("paired [\"a\",\"b\"]"),
              QByteArray("unpaired {}"), QByteArray("raise"), QByteArray("")}) {
            QVERIFY2(!link.takeLine(bad), bad.constData());
        }
        // Rejected lines leave the last good state in place.
        QCOMPARE(link.state(), state);

        // Outer optional empty means the callback has not run; an empty inner value means success,
        // a string is the error.
        std::optional<std::optional<QString>> paired;
        link.pair(QStringLiteral("VB2:host\n\"quoted\""),
                  [&paired](const std::optional<QString>& error) { paired = error; });
        link.flush();
        QObject context;
        std::optional<std::optional<QString>> unpaired;
        link.unpair(&context, [&unpaired](const std::optional<QString>& error) { unpaired = error; });
        // The quote and line break in the code are escaped inside a JSON array, so each request
        // stays on one line.
        QCOMPARE(sent, QList<QByteArray>({"pair [\"VB2:host\\n\\\"quoted\\\"\"]", "flush", "unpair"}));
        for (const QByteArray& line : sent) {
            QVERIFY(!line.contains('\n'));
        }
        // The first paired outcome goes to the waiting pair callback with its error text.
        QVERIFY(link.takeLine("paired [\"服务返回 404：配对码无效\"]"));
        QCOMPARE(paired, std::optional<std::optional<QString>>(QStringLiteral("服务返回 404：配对码无效")));
        // unpaired [null] reports success, so the inner optional is empty.
        QVERIFY(link.takeLine("unpaired [null]"));
        QCOMPARE(unpaired, std::optional<std::optional<QString>>(std::optional<QString>()));
        // An outcome nobody waits for is read and dropped.
        QVERIFY(link.takeLine("paired [null]"));
    }

    // The tray's side: what the window asks is done on the service, and its
    // answers and the new state go back. A stand-in window asks for an
    // upload and to unpair, and records what it is sent.
    void trayDoesWhatTheWindowAsks() {
        SyncFixture f;
        f.startPaired(companion.host());
        companion.setStandingAnswer(QStringLiteral("/httpReport"), {200, "{\"ok\":true}"});
        companion.setStandingAnswer(QStringLiteral("/reportMacState"), {200, "{}"});
        f.service->reportSedentary(f.clock.now().addSecs(-600), f.clock.now().addSecs(-300));
        QTemporaryDir dir;
        const QString received = dir.filePath(QStringLiteral("received"));
        const QString program = dir.filePath(QStringLiteral("window"));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script acts as the window: it prints shown, flush, a pair request and unpair, then
        // copies everything the tray writes into the received file.
        script.write("#!/bin/sh\necho shown\necho flush\necho 'pair 7'\necho unpair\n"
                     "exec cat > '" + received.toUtf8() + "'\n");
        script.close();
        // The owner execute bit lets the script be started as the window program.
        script.setPermissions(script.permissions() | QFile::ExeOwner);
        {
            // The PairingProcess lives in this block, so it is destroyed before the received file
            // is read.
            PairingProcess process(*f.service);
            process.setProgram(program);
            QSignalSpy shown(&process, &WindowProcess::shown);
            process.show();
            QVERIFY(shown.wait(5000));
            // The script's flush made the tray upload the one pending event.
            QVERIFY(companion.waitForRequests(QStringLiteral("/httpReport"), 1, 10000));
            QTRY_VERIFY_WITH_TIMEOUT(!f.service->isPaired(), 10000);
            // Gives cat time to write the last lines the tray sent.
            QTest::qWait(200);
        }
        QFile file(received);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        const auto first = PairingProcess::readStateLine(lines.first());
        // The first line the tray sent is its state: paired with the single event reported above
        // pending.
        QVERIFY(first && first->isPaired && first->pendingCount == 1);
        QVERIFY(lines.contains("unpaired [null]"));
        std::optional<CompanionLink::State> last;
        // The last state line in the file reports the service as unpaired.
        for (const QByteArray& line : lines) {
            if (const auto state = PairingProcess::readStateLine(line)) {
                last = state;
            }
        }
        QVERIFY(last && !last->isPaired);
    }

    // From the tray the window runs in the program started again: a code
    // typed there pairs the tray's service, and the window takes the paired
    // layout's height; Ctrl+W closes it and its process ends. Where the
    // program cannot be started, it opens in this process.
    void ownProcess() {
        SyncFixture f;
        f.start();
        // xdotool's --shell output has a line like HEIGHT=452; skipping the 7 characters of
        // "HEIGHT=" and reading to the line end gives 452, and 0 is returned when the key is
        // missing.
        const auto heightOf = [](const QString& window) {
            QProcess geometry;
            geometry.start(QStringLiteral("xdotool"),
                           {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
            geometry.waitForFinished(5000);
            const QByteArray out = geometry.readAllStandardOutput();
            const qsizetype at = out.indexOf("HEIGHT=");
            return at < 0 ? 0 : out.mid(at + 7).split('\n').first().toInt();
        };
        {
            PairingProcess process(*f.service);
            process.setProgram(QStringLiteral(VORBEL_BINARY));
            QSignalSpy shown(&process, &WindowProcess::shown);
            QSignalSpy closed(&process, &WindowProcess::closed);
            process.show();
            QVERIFY(shown.wait(10000));
            // Finds the started process's window by its process id and title.
            const QString window = windowOfProcess(process.processId(), QStringLiteral("连接小程序"));
            QVERIFY2(!window.isEmpty(), "no window titled 连接小程序 of the started process");
            QCOMPARE(heightOf(window), 452);
            companion.enqueue(QStringLiteral("/claimPairingCode"),
                              {200, "{\"ok\":true,\"deviceToken\":\"tok-p\",\"openid\":\"o-p\",\"nickName\":\"小周\"}"});
            // --sync waits until the window is active before typing, so the digits reach it.
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                               QStringLiteral("type"), QStringLiteral("123456")});
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("key"), QStringLiteral("Return")});
            QTRY_VERIFY_WITH_TIMEOUT(f.service->isPaired(), 10000);
            QCOMPARE(f.service->deviceLabel(), QStringLiteral("已连接 · 小周"));
            // The other process's window also shrinks from 452 to 392 after pairing.
            QTRY_COMPARE(heightOf(window), 392);
            Screenshots::saveScreen(QStringLiteral("pairing-own-process"));
            QProcess::execute(QStringLiteral("xdotool"),
                              {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window,
                               QStringLiteral("key"), QStringLiteral("ctrl+w")});
            QVERIFY(closed.wait(5000));
            // After the window closes, the process has ended and its id reads 0.
            QCOMPARE(process.processId(), 0);
        }

        // A program path that does not exist makes the process fall back to a window inside this
        // process.
        PairingProcess missing(*f.service);
        QTemporaryDir dir;
        missing.setProgram(dir.filePath(QStringLiteral("no-such-program")));
        missing.show();
        QTRY_VERIFY(missing.fallback());
        QQuickView* view = missing.fallback()->window();
        QVERIFY(view && QTest::qWaitForWindowExposed(view));
        // The fallback window opens at the paired height because the service was paired above.
        QCOMPARE(view->size(), QSize(380, 392));
        view->close();
    }
};

// Supplies main() for this test class.
VORBEL_QUICK_TEST_MAIN(PairingWindowTest)
#include "tst_pairingwindow.moc"
