/*
 * Tests how NotificationManager delivers reminders over D-Bus in three settings. The first is the
 * desktop session's real notification server, whose results are read back through dunstctl's
 * history. The second is a private bus serving BrokenNotificationServer, which refuses, stays
 * silent or records each Notify call. The third is a connection with no server behind it, where
 * delivery falls back to the presenter's in-app alert. Each test builds a manager on a connection,
 * attaches a RecordingAlertPresenter, counts the manager's signals with QSignalSpy and often
 * captures stdout to check the console line.
 */
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDBusArgument>
#include <QtTest>

#include "OtherThread.h"
#include "PrivateBus.h"
#include "RecordingAlertPresenter.h"
#include "StdoutCapture.h"
#include "platform/Translations.h"
#include "reminder/NotificationManager.h"
#include "reminder/ReminderTexts.h"

// A notification server that refuses every request, or never answers: the
// failures a real server cannot be made to show on demand; or one that
// keeps what it was sent, to read back hints dunst does not show.
class BrokenNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Refuse answers Notify with an AccessDenied error. Silent leaves the call pending, so only
    // the caller's timeout ends it. Record answers with an id and keeps what it was sent.
    enum class Mode { Refuse, Silent, Record };
    explicit BrokenNotificationServer(Mode mode) : mode_(mode) {}
    // Counts Notify calls in every mode; the fallback tests expect exactly one, so a failed
    // request must not be retried.
    int requests = 0;
    // Overwritten by each Notify in every mode, so it holds only the latest request's hints.
    QVariantMap lastHints;
    QString lastIcon;
    QStringList lastActions;
    // Ids given to CloseNotification in arrival order, duplicates kept.
    QList<uint> closed;

public slots:
    // In Record mode the first request gets id 7 (6 + 1), the second 8, and so on; postponeAction
    // relies on these ids.
    uint Notify(const QString&, uint, const QString& icon, const QString&, const QString&,
                const QStringList& actions, const QVariantMap& hints, int) {
        ++requests;
        lastHints = hints;
        lastIcon = icon;
        lastActions = actions;
        if (mode_ == Mode::Record) {
            return 6 + uint(requests);
        }
        if (mode_ == Mode::Refuse) {
            // After sendErrorReply the returned value is not sent; the caller sees the D-Bus error
            // instead.
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("notifications are off"));
        } else {
            // The message is not kept anywhere, so no reply ever goes out and the returned 0 is
            // discarded.
            setDelayedReply(true);  // and never reply
        }
        return 0;
    }
    void CloseNotification(uint id) { closed << id; }

private:
    Mode mode_;
};

namespace {
// `server` as the session's notification server on `bus`; its connection.
QDBusConnection serve(PrivateBus& bus, BrokenNotificationServer& server) {
    const QString name = QStringLiteral("org.freedesktop.Notifications");
    // A failed registration fails the test but does not stop it. The returned connection is the
    // server's own, which postponeAction needs so that signals it sends carry the server as
    // sender.
    if (!bus.serve(name, QStringLiteral("/org/freedesktop/Notifications"), &server)) {
        QTest::qFail("the stand-in notification server could not be registered", __FILE__, __LINE__);
    }
    return bus.connect(name);
}

// Every notification dunst holds, after moving the displayed ones to its history.
QJsonArray dunstHistory() {
    // Notifications still on screen are not listed by history, so closing them first lets the ones
    // just posted be found.
    QProcess::execute(QStringLiteral("dunstctl"), {QStringLiteral("close-all")});
    QProcess history;
    history.start(QStringLiteral("dunstctl"), {QStringLiteral("history")});
    // On a timeout or unparsable output the object is empty and an empty array comes back, so the
    // callers' found checks fail rather than crash.
    history.waitForFinished(5000);
    const QJsonObject root = QJsonDocument::fromJson(history.readAllStandardOutput()).object();
    return root.value(QStringLiteral("data")).toArray().at(0).toArray();
}
// Each dunst field is an object holding its value under data; a missing key yields an empty
// string, and an id read from it becomes 0.
QString dunstField(const QJsonObject& item, const char* key) {
    return item.value(QLatin1String(key))
        .toObject()
        .value(QStringLiteral("data"))
        .toVariant()
        .toString();
}
}  // namespace

class NotificationsTest : public QObject {
    Q_OBJECT

private slots:
    // Against the real notification server of the desktop session.
    void postsOneNewNotificationPerReminder() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface()->isServiceRegistered(
                                      QStringLiteral("org.freedesktop.Notifications"))) {
            QSKIP("needs a notification server (run inside scripts/with-desktop)");
        }
        NotificationManager manager(bus);
        RecordingAlertPresenter presenter;
        manager.setPresenter(&presenter);
        QSignalSpy posted(&manager, &NotificationManager::notificationPosted);

        StdoutCapture capture;
        manager.sendReminder();
        // QTRY waits for the asynchronous reply. notificationPosted carries the server's id first
        // and the body second.
        QTRY_COMPARE(posted.size(), 1);
        manager.sendReminder();
        QTRY_COMPARE(posted.size(), 2);
        QTRY_COMPARE(presenter.broughtToFront, 2);
        const QByteArray console = capture.text();

        const quint32 firstId = posted[0][0].toUInt();
        const quint32 secondId = posted[1][0].toUInt();
        // Two reminders must be two notifications; an equal id would mean the second replaced the
        // first.
        QVERIFY(firstId != secondId);
        QCOMPARE(console.count("已发送提醒通知"), 2);
        // No fallback alert while the server answers.
        QVERIFY(presenter.alerts.isEmpty());

        int found = 0;
        for (const QJsonValue& value : dunstHistory()) {
            const QJsonObject item = value.toObject();
            const quint32 id = dunstField(item, "id").toUInt();
            // The history is shared with everything else in the session: entries for other ids map
            // to -1 and are skipped.
            const int index = id == firstId ? 0 : id == secondId ? 1 : -1;
            if (index < 0) {
                continue;
            }
            ++found;
            QCOMPARE(dunstField(item, "summary"), QStringLiteral("🪑 沃贝"));
            QCOMPARE(dunstField(item, "body"), posted[index][1].toString());
            QVERIFY(ReminderTexts::messages().contains(dunstField(item, "body")));
        }
        QCOMPARE(found, 2);
    }

    // In English: what dunst shows, and the button's label as the server
    // is sent it.
    void inEnglish() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected() || !bus.interface()->isServiceRegistered(
                                      QStringLiteral("org.freedesktop.Notifications"))) {
            QSKIP("needs a notification server (run inside scripts/with-desktop)");
        }
        const Translations::Installed english(QStringLiteral("en"));
        const QStringList messages{"Stand up, walk about and loosen your neck",
                                   "Drink a glass of water and rest your eyes",
                                   "Get up and stretch: sitting too long does you no good",
                                   "Take a few steps and relax",
                                   "Breathe deeply and move your shoulders and neck"};
        NotificationManager manager(bus);
        RecordingAlertPresenter presenter;
        manager.setPresenter(&presenter);
        QSignalSpy posted(&manager, &NotificationManager::notificationPosted);
        manager.sendReminder();
        QTRY_COMPARE(posted.size(), 1);
        bool found = false;
        for (const QJsonValue& value : dunstHistory()) {
            const QJsonObject item = value.toObject();
            if (dunstField(item, "id").toUInt() != posted[0][0].toUInt()) {
                continue;
            }
            found = true;
            QCOMPARE(dunstField(item, "appname"), QStringLiteral("Vorbel"));
            QCOMPARE(dunstField(item, "summary"), QStringLiteral("🪑 Vorbel"));
            QVERIFY2(messages.contains(dunstField(item, "body")),
                     qPrintable(dunstField(item, "body")));
        }
        QVERIFY(found);

        // The real server does not show the button labels, so a recording server on a private bus
        // reads them back.
        PrivateBus privateBus;
        QVERIFY(privateBus.isUp());
        BrokenNotificationServer server{BrokenNotificationServer::Mode::Record};
        serve(privateBus, server);
        NotificationManager recorded(privateBus.connect(QStringLiteral("client")));
        QSignalSpy recordedPosted(&recorded, &NotificationManager::notificationPosted);
        recorded.sendReminder();
        QTRY_COMPARE(recordedPosted.size(), 1);
        // Actions go out as key and label pairs, so index 1 is the postpone button's label.
        QCOMPARE(server.lastActions.value(1), QStringLiteral("Remind me in 5 minutes"));
    }

    void withoutServerTheAlertCarriesTheText_data() {
        QTest::addColumn<QString>("bus");
        QTest::newRow("bus without a server") << "private";
        QTest::newRow("no bus at all") << "none";
    }
    void withoutServerTheAlertCarriesTheText() {
        QFETCH(QString, bus);
        PrivateBus privateBus;
        // A connection by a name never opened. The "none" row keeps it, so the manager has no bus
        // at all.
        QDBusConnection connection(QStringLiteral("not-connected"));
        if (bus == QLatin1String("private")) {
            QVERIFY(privateBus.isUp());
            connection = privateBus.connect(QStringLiteral("client"));
            QVERIFY(connection.isConnected());
        }
        NotificationManager manager(connection);
        RecordingAlertPresenter presenter;
        manager.setPresenter(&presenter);
        QSignalSpy fell(&manager, &NotificationManager::fellBackToAlert);
        QSignalSpy posted(&manager, &NotificationManager::notificationPosted);

        StdoutCapture capture;
        manager.sendReminder();
        QTRY_COMPARE(presenter.alerts.size(), 1);
        // fellBackToAlert fires once and carries the same text the alert shows.
        QCOMPARE(fell.size(), 1);
        const ReminderAlert alert = presenter.alerts.first();
        QCOMPARE(alert.text, fell[0][0].toString());
        QVERIFY(ReminderTexts::messages().contains(alert.text));
        QCOMPARE(alert.heading, QStringLiteral("🧘 起来动一动"));
        QCOMPARE(alert.button, QStringLiteral("好的"));
        QCOMPARE(alert.accessibleDescription, QStringLiteral("沃贝"));
        QVERIFY(NotificationManager::alertSymbols().contains(alert.symbol));
        QCOMPARE(posted.size(), 0);
        // The console line comes exactly once per fallback.
        QCOMPARE(capture.text().count("通知权限未授予，使用应用内弹窗"), 1);
    }

    void failedRequestFallsBackOnce_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("server refuses") << int(BrokenNotificationServer::Mode::Refuse);
        QTest::newRow("server never answers") << int(BrokenNotificationServer::Mode::Silent);
    }
    void failedRequestFallsBackOnce() {
        QFETCH(int, mode);
        const QByteArray consoleStart("通知发送失败：");
        PrivateBus privateBus;
        QVERIFY(privateBus.isUp());
        BrokenNotificationServer server{BrokenNotificationServer::Mode(mode)};
        serve(privateBus, server);

        NotificationManager manager(privateBus.connect(QStringLiteral("client")));
        // Shortened so the Silent row times out and falls back well within QTRY's wait. The 700 ms
        // wait below outlasts it, so a late outcome would have time to show.
        manager.setCallTimeout(500);
        RecordingAlertPresenter presenter;
        manager.setPresenter(&presenter);
        QSignalSpy posted(&manager, &NotificationManager::notificationPosted);

        StdoutCapture capture;
        manager.sendReminder();
        QTRY_COMPARE(presenter.alerts.size(), 1);
        QTest::qWait(700);  // a late answer must not bring a second alert
        QCOMPARE(presenter.alerts.size(), 1);
        // Only one request reaches the server: a failure is not retried.
        QCOMPARE(server.requests, 1);
        QCOMPARE(posted.size(), 0);
        QCOMPARE(presenter.broughtToFront, 0);
        const QByteArray console = capture.text();
        const QList<QByteArray> lines = console.split('\n');
        // The failure line is found by its prefix; if it is missing, the whole capture is shown in
        // the failure message.
        const auto failure = std::find_if(lines.begin(), lines.end(), [&](const QByteArray& l) {
            return l.startsWith(consoleStart);
        });
        QVERIFY2(failure != lines.end(), console.constData());
        QVERIFY(failure->size() > consoleStart.size());  // the error is named
    }

    // The icon goes by name, and as the picture itself when a source gives
    // one (a build that was never installed has no icon to name).
    void notificationCarriesTheIcon() {
        PrivateBus privateBus;
        QVERIFY(privateBus.isUp());
        BrokenNotificationServer server{BrokenNotificationServer::Mode::Record};
        serve(privateBus, server);
        NotificationManager manager(privateBus.connect(QStringLiteral("client")));
        QSignalSpy posted(&manager, &NotificationManager::notificationPosted);

        manager.sendReminder();
        QTRY_COMPARE(posted.size(), 1);
        // With no image source, only the icon name is sent and there is no image-data hint.
        QCOMPARE(server.lastIcon, QStringLiteral("vorbel"));
        QVERIFY(!server.lastHints.contains(QStringLiteral("image-data")));

        int asked = 0;
        // The lambda counts its calls. Two reminders must ask it once, so the picture is made once
        // and reused.
        manager.setImageSource([&asked] {
            ++asked;
            // Width 2 by height 1 in eight bytes, so four bytes per pixel.
            return NotificationImage{2, 1, QByteArray("\xff\x00\x00\xff\x00\x00\xff\x80", 8)};
        });
        manager.sendReminder();
        manager.sendReminder();
        QTRY_COMPARE(posted.size(), 3);
        QCOMPARE(asked, 1);  // made once
        // The hint is a D-Bus structure in the image-data order of the notification spec: width,
        // height, rowstride, has-alpha, bits per sample, channels, data.
        const QDBusArgument image =
            server.lastHints.value(QStringLiteral("image-data")).value<QDBusArgument>();
        int width = 0, height = 0, rowstride = 0, bits = 0, channels = 0;
        bool alpha = false;
        QByteArray data;
        image.beginStructure();
        image >> width >> height >> rowstride >> alpha >> bits >> channels >> data;
        image.endStructure();
        // Worked: 2 pixels times 4 channels gives a rowstride of 8 bytes, with 8 bits per sample.
        QCOMPARE(QList<int>({width, height, rowstride, bits, channels}), QList<int>({2, 1, 8, 8, 4}));
        QVERIFY(alpha);
        QCOMPARE(data, QByteArray("\xff\x00\x00\xff\x00\x00\xff\x80", 8));
    }

    // "5 分钟后再提醒" on the reminder's notification: offered on each, and
    // taken from the server only, for the last reminder only; the
    // notification is closed after it.
    void postponeAction() {
        PrivateBus privateBus;
        QVERIFY(privateBus.isUp());
        BrokenNotificationServer server{BrokenNotificationServer::Mode::Record};
        const QDBusConnection serverBus = serve(privateBus, server);
        NotificationManager manager(privateBus.connect(QStringLiteral("client")));
        QSignalSpy posted(&manager, &NotificationManager::notificationPosted);
        QSignalSpy postpone(&manager, &NotificationManager::postponeRequested);
        // ActionInvoked is sent as a broadcast from the given connection, so the manager itself
        // must check who sent it and for which id.
        const auto invoke = [](QDBusConnection from, uint id, const QString& action) {
            QDBusMessage signal = QDBusMessage::createSignal(
                QStringLiteral("/org/freedesktop/Notifications"),
                QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
            signal << id << action;
            from.send(signal);
        };

        manager.sendReminder();
        manager.sendReminder();
        QTRY_COMPARE(posted.size(), 2);  // ids 7 and 8
        QCOMPARE(server.lastActions, QStringList({"postpone", "5 分钟后再提醒"}));
        // Three invocations the manager must ignore: the right id and action from a connection
        // other than the server's, an earlier reminder's id, and the default action.
        invoke(privateBus.connect(QStringLiteral("intruder")), 8, QStringLiteral("postpone"));
        invoke(serverBus, 7, QStringLiteral("postpone"));  // an earlier reminder's
        invoke(serverBus, 8, QStringLiteral("default"));
        // Signals arrive asynchronously, so a fixed wait lets any wrongly accepted one show up
        // before the count is checked.
        QTest::qWait(300);
        QCOMPARE(postpone.size(), 0);
        invoke(serverBus, 8, QStringLiteral("postpone"));
        QTRY_COMPARE(postpone.size(), 1);
        // Taking the postpone closes that notification on the server.
        QTRY_COMPARE(server.closed, QList<uint>{8});
        invoke(serverBus, 8, QStringLiteral("postpone"));  // once is enough
        QTest::qWait(300);
        QCOMPARE(postpone.size(), 1);
    }

    void inAppAlertText() {
        // A connection that was never opened; showing the in-app alert works without a bus.
        NotificationManager manager(QDBusConnection(QStringLiteral("unused")));
        RecordingAlertPresenter presenter;
        manager.setPresenter(&presenter);
        // An explicit text, even an empty one, is shown as given. Only the call with no argument
        // picks one of the reminder messages.
        manager.showInAppAlert(QStringLiteral("自定义的提醒"));
        manager.showInAppAlert(QString());
        manager.showInAppAlert();
        QCOMPARE(presenter.alerts.size(), 3);
        QCOMPARE(presenter.alerts[0].text, QStringLiteral("自定义的提醒"));
        QCOMPARE(presenter.alerts[1].text, QString());
        QVERIFY(ReminderTexts::messages().contains(presenter.alerts[2].text));
    }

    // Delivery belongs to the main thread: a call from another thread is
    // said on the console and ignored, on the main thread it goes through.
    void sendReminderOnlyFromTheMainThread() {
        NotificationManager manager(QDBusConnection(QStringLiteral("unused")));
        RecordingAlertPresenter presenter;
        manager.setPresenter(&presenter);
        // Registered before the call, so QtTest neither fails on the critical message nor lets it
        // go missing: an expected message that never comes also fails the test.
        expectRefusedOffMainThread(QStringLiteral("NotificationManager::sendReminder"));
        QVERIFY(runOnAnotherThread([&manager] { manager.sendReminder(); }));
        // Runs any events the refused call might have queued before the count is checked.
        QCoreApplication::processEvents();
        QCOMPARE(presenter.alerts.size(), 0);
        manager.sendReminder();
        QTRY_COMPARE(presenter.alerts.size(), 1);
    }
};

// Uses a QCoreApplication: these tests need D-Bus and an event loop, not a GUI.
QTEST_GUILESS_MAIN(NotificationsTest)
#include "tst_notifications.moc"
