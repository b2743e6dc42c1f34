/*
 * Delivers reminders as freedesktop desktop notifications over D-Bus, and falls back to an in-app
 * alert when it cannot. sendReminder picks a text. deliver() then asks the bus whether the
 * notification service has an owner, or failing that whether it can be activated, and posts only
 * if one of the two holds. Every call is asynchronous, and each step continues in a
 * QDBusPendingCallWatcher callback on this object. A posted reminder's id goes into
 * lastReminderId_, which links the server's ActionInvoked signal to postponeRequested and lets
 * withdrawReminder close the notification. tell() sends a quiet notification with no fallback.
 */
#include "reminder/NotificationManager.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

#include "platform/Console.h"
#include "platform/MainThread.h"
#include "reminder/ReminderTexts.h"

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kDbusService = QStringLiteral("org.freedesktop.DBus");
const QString kDbusPath = QStringLiteral("/org/freedesktop/DBus");
}  // namespace

namespace {
const QString kPostpone = QStringLiteral("postpone");
}  // namespace

NotificationManager::NotificationManager(const QDBusConnection& bus, QObject* parent)
    : QObject(parent), bus_(bus) {
    // From the server only (the name's owner), so no other program can put
    // a reminder off.
    bus_.connect(kService, kPath, kService, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(uint, QString)));
}

void NotificationManager::onActionInvoked(uint id, const QString& action) {
    // Only the last reminder's id counts, so actions on older notifications or on tell()
    // notifications are ignored. Id 0 never matches, since 0 means none.
    if (id != 0 && id == lastReminderId_ && action == kPostpone) {
        withdrawReminder();
        emit postponeRequested();
    }
}

void NotificationManager::withdrawReminder() {
    if (lastReminderId_ == 0) {
        return;
    }
    QDBusMessage close = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                        QStringLiteral("CloseNotification"));
    close << lastReminderId_;
    // The id is cleared before the call, so a second withdraw, or a late postpone for the same
    // notification, does nothing.
    lastReminderId_ = 0;
    bus_.asyncCall(close, callTimeoutMs_);  // gone already is as good
}

QStringList NotificationManager::messages() const {
    return ReminderTexts::messages();
}

// Five names, because showInAppAlert picks one with bounded(5); the two counts have to stay equal.
const QStringList& NotificationManager::alertSymbols() {
    static const QStringList symbols{QStringLiteral("timer"), QStringLiteral("figure.walk"),
                                     QStringLiteral("bell"), QStringLiteral("alarm"),
                                     QStringLiteral("figure.stand")};
    return symbols;
}

void NotificationManager::sendReminder() {
    // Calls made off the main thread return without sending anything.
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    deliver(ReminderTexts::pick(messages()));
}

// "Allowed to notify" here means a notification server owns the service name
// on the session bus, or the bus can start one for it.
void NotificationManager::deliver(const QString& text) {
    // Without a bus connection the alert is shown straight away.
    if (!bus_.isConnected()) {
        consoleLine(tr("通知权限未授予，使用应用内弹窗"));
        fallBack(text);
        return;
    }
    auto hasOwner = QDBusMessage::createMethodCall(kDbusService, kDbusPath, kDbusService,
                                                   QStringLiteral("NameHasOwner"));
    hasOwner << kService;
    // The watcher is parented to this object and deleted by deleteLater in the callback.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(hasOwner, callTimeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, text](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<bool> owned = *w;
                if (!owned.isError() && owned.value()) {
                    postNotification(text);
                    return;
                }
                // Otherwise, a service the bus can start by activation counts as well, since the
                // bus starts it when Notify is sent to it.
                auto activatable = QDBusMessage::createMethodCall(
                    kDbusService, kDbusPath, kDbusService, QStringLiteral("ListActivatableNames"));
                auto* next =
                    new QDBusPendingCallWatcher(bus_.asyncCall(activatable, callTimeoutMs_), this);
                connect(next, &QDBusPendingCallWatcher::finished, this,
                        [this, text](QDBusPendingCallWatcher* w2) {
                            w2->deleteLater();
                            const QDBusPendingReply<QStringList> names = *w2;
                            // An error on this call also ends in the alert.
                            if (!names.isError() && names.value().contains(kService)) {
                                postNotification(text);
                                return;
                            }
                            consoleLine(tr("通知权限未授予，使用应用内弹窗"));
                            fallBack(text);
                        });
            });
}

namespace {
// The "image-data" hint's D-Bus type, (iiibiiay).
struct DBusImage {
    NotificationImage image;
};
QDBusArgument& operator<<(QDBusArgument& argument, const DBusImage& value) {
    const NotificationImage& image = value.image;
    argument.beginStructure();
    // The fields in order are width, height, rowstride (4 bytes a pixel, so a 48-pixel-wide image
    // has 192), has alpha, bits per sample, channels and the data.
    argument << image.width << image.height << image.width * 4 << true << 8 << 4 << image.rgba;
    argument.endStructure();
    return argument;
}
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusImage&) {
    // Demarshalling is needed to register the metatype but is never used.
    return argument;  // only ever sent
}
}  // namespace
Q_DECLARE_METATYPE(DBusImage)

void NotificationManager::tell(const QString& text) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    // A word about the program itself: quiet, and on the console only when
    // no notification server takes it (no alert for it).
    auto notify =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    // Urgency 0 is low, and there are no actions and no sound hint. Errors are dropped, and
    // lastReminderId_ is left alone, so a postpone cannot apply to this notification.
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("vorbel"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(0)));
    // Notify takes app name, replaces_id, icon, summary, body, actions, hints and expire timeout,
    // in that order; -1 leaves the timeout to the server.
    notify << tr("沃贝") << uint(0) << QStringLiteral("vorbel")
           << tr("沃贝") << text << QStringList() << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notify, callTimeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, text](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                if (!reply.isError()) {
                    emit notificationPosted(reply.value(), text);
                }
            });
}

void NotificationManager::postNotification(const QString& text) {
    auto notify =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("vorbel"));
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    // The image is asked for only once, and image_ keeps it. A null image is therefore not asked
    // for again, but it is left out of the hints.
    if (!image_ && imageSource_) {
        image_ = imageSource_();
    }
    if (image_ && !image_->isNull()) {
        // The function-local static registers the type once, the first time an image is sent.
        static const QMetaType registered = qDBusRegisterMetaType<DBusImage>();
        Q_UNUSED(registered);
        hints.insert(QStringLiteral("image-data"), QVariant::fromValue(DBusImage{*image_}));
    }
    // replaces_id 0: always a new notification, never replacing an earlier
    // one. Servers that show no actions leave the button out.
    notify << tr("沃贝") << uint(0) << QStringLiteral("vorbel")
           << tr("🪑 沃贝") << text
           << QStringList{kPostpone, ReminderTexts::postponeAction()} << hints << int(-1);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(notify, callTimeoutMs_), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, text](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                // A refusal or a timeout is logged and falls back to the alert.
                if (reply.isError()) {
                    const QDBusError error = reply.error();
                    consoleLine(tr("通知发送失败：%1: %2").arg(error.name(), error.message()));
                    fallBack(text);
                    return;
                }
                consoleLine(tr("已发送提醒通知"));
                // This notification becomes the one that onActionInvoked and withdrawReminder act
                // on. An earlier reminder's id is replaced without that notification being closed.
                lastReminderId_ = reply.value();
                emit notificationPosted(reply.value(), text);
                showBounceIcon();
            });
}

void NotificationManager::fallBack(const QString& text) {
    emit fellBackToAlert(text);
    // Queued, so the alert is shown from the event loop after the signal and the current callback
    // have returned.
    QMetaObject::invokeMethod(
        this, [this, text] { showInAppAlert(text); }, Qt::QueuedConnection);
}

void NotificationManager::showInAppAlert(const std::optional<QString>& message) {
    if (!onMainThread(Q_FUNC_INFO)) {
        return;
    }
    ReminderAlert alert;
    alert.heading = tr("🧘 起来动一动");
    alert.text = message ? *message : ReminderTexts::pick(messages());
    alert.button = tr("好的");
    // bounded(5) gives 0 to 4, one index for each symbol.
    alert.symbol = alertSymbols().at(int(QRandomGenerator::global()->bounded(5)));
    alert.accessibleDescription = tr("沃贝");
    // Without a presenter the alert only goes to the console.
    if (presenter_) {
        presenter_->presentAlert(alert);
    } else {
        consoleLine(tr("%1：%2").arg(alert.heading, alert.text));
    }
}

void NotificationManager::showBounceIcon() {
    // Queued like the alert, so the window is raised after the reply callback has finished.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (presenter_) {
                presenter_->bringToFront();
            }
        },
        Qt::QueuedConnection);
}
