/*
 * Two busy sources follow the desktop's do-not-disturb switch over the session bus and report it
 * through setBusy. NotificationServerDndWatch subscribes to PropertiesChanged on the notification
 * server's object and keeps two flags, dunst's paused and Plasma's Inhibited, which it reads with
 * Get calls whenever a server runs; it is busy while either flag is set. A change of the server's
 * owner clears both flags and reads them again. XfceDndWatch follows xfconf's PropertyChanged and
 * PropertyRemoved signals for a single key in a single channel, and reads that key once at start
 * if xfconf already runs.
 */
#include "presence/DesktopDndWatch.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>

#include "presence/BusyTexts.h"

namespace {
const QString kNotifications = QStringLiteral("org.freedesktop.Notifications");
const QString kNotificationsPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kDunst = QStringLiteral("org.dunstproject.cmd0");
const QString kPaused = QStringLiteral("paused");
const QString kInhibited = QStringLiteral("Inhibited");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

const QString kXfconf = QStringLiteral("org.xfce.Xfconf");
const QString kXfconfPath = QStringLiteral("/org/xfce/Xfconf");
const QString kNotifydChannel = QStringLiteral("xfce4-notifyd");
const QString kDoNotDisturb = QStringLiteral("/do-not-disturb");

// Running now, or started on demand by the bus.
bool serviceOffered(const QDBusConnection& bus, const QString& service) {
    // A connection with no bus interface counts as not offered rather than failing.
    const QDBusConnectionInterface* names = bus.interface();
    return names && (names->isServiceRegistered(service).value() ||
                     names->activatableServiceNames().value().contains(service));
}

// Unlike serviceOffered, a service that is only activatable returns false here; both start methods
// rely on this so that their first read never launches a server.
bool running(const QDBusConnection& bus, const QString& service) {
    const QDBusConnectionInterface* names = bus.interface();
    return names && names->isServiceRegistered(service).value();
}
}  // namespace

NotificationServerDndWatch::NotificationServerDndWatch(QDBusConnection sessionBus, QObject* parent)
    : BusySource(BusyReason::DesktopDnd, BusyTexts::notificationServerDnd(), parent),
      bus_(std::move(sessionBus)) {}

bool NotificationServerDndWatch::available() const {
    return serviceOffered(bus_, kNotifications);
}

void NotificationServerDndWatch::start() {
    // The SLOT signature must match the three arguments of PropertiesChanged, or Qt does not make
    // the connection.
    bus_.connect(kNotifications, kNotificationsPath, kProperties,
                 QStringLiteral("PropertiesChanged"), this,
                 SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    // Parented to this watch, so owner changes are heard for as long as the watch lives.
    auto* owner = new QDBusServiceWatcher(kNotifications, bus_,
                                          QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owner, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &NotificationServerDndWatch::onOwnerChanged);
    // Only a server that runs can have the switch on: asking would start one
    // that is merely activatable.
    if (running(bus_, kNotifications)) {
        ask(kDunst, kPaused);
        ask(kNotifications, kInhibited);
    }
}

void NotificationServerDndWatch::onOwnerChanged(const QString&, const QString&,
                                                const QString& newOwner) {
    // The server gone (its switch with it), or a new one, whose switch is
    // as it says. Nobody is asked while none runs: that would start one.
    paused_ = false;
    inhibited_ = false;
    update();
    // An empty new owner means the name was released and nothing owns it now.
    if (!newOwner.isEmpty()) {
        ask(kDunst, kPaused);
        ask(kNotifications, kInhibited);
    }
}

void NotificationServerDndWatch::ask(const QString& interface, const QString& property) {
    // Both properties are read from the one object that owns the notifications name, with the
    // interface passed as an argument. A server lacking an interface answers with an error, which
    // is ignored, so under dunst the Get for Inhibited fails and inhibited_ stays false.
    const QDBusMessage get = QDBusMessage::createMethodCall(kNotifications, kNotificationsPath,
                                                           kProperties, QStringLiteral("Get"))
                             << interface << property;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, interface, property](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *w;
                if (!reply.isError()) {
                    // Each server answers for its own switch only.
                    onPropertiesChanged(interface, {{property, reply.value().variant()}}, {});
                }
            });
}

void NotificationServerDndWatch::onPropertiesChanged(const QString& interface,
                                                     const QVariantMap& changed,
                                                     const QStringList& invalidated) {
    // A property sent with its value wins; one only named as invalidated has no value, so it is
    // fetched again. Other interfaces change nothing, though update still runs.
    if (interface == kDunst) {
        if (changed.contains(kPaused)) {
            paused_ = changed.value(kPaused).toBool();
        } else if (invalidated.contains(kPaused)) {
            ask(kDunst, kPaused);
        }
    } else if (interface == kNotifications) {
        if (changed.contains(kInhibited)) {
            inhibited_ = changed.value(kInhibited).toBool();
        } else if (invalidated.contains(kInhibited)) {
            ask(kNotifications, kInhibited);
        }
    }
    update();
}

void NotificationServerDndWatch::update() {
    // For example, paused_ true and inhibited_ false make the watch busy; both false make it free.
    setBusy(paused_ || inhibited_);
}

XfceDndWatch::XfceDndWatch(QDBusConnection sessionBus, QObject* parent)
    : BusySource(BusyReason::DesktopDnd, BusyTexts::xfceDnd(), parent), bus_(std::move(sessionBus)) {}

bool XfceDndWatch::available() const {
    return serviceOffered(bus_, kXfconf);
}

void XfceDndWatch::start() {
    bus_.connect(kXfconf, kXfconfPath, kXfconf, QStringLiteral("PropertyChanged"), this,
                 SLOT(onPropertyChanged(QString, QString, QDBusVariant)));
    bus_.connect(kXfconf, kXfconfPath, kXfconf, QStringLiteral("PropertyRemoved"), this,
                 SLOT(onPropertyRemoved(QString, QString)));
    if (!running(bus_, kXfconf)) {
        return;  // not started: nobody has turned the switch on
    }
    // An error here, for instance because the key was never set, leaves the busy state as it is.
    const QDBusMessage get = QDBusMessage::createMethodCall(kXfconf, kXfconfPath, kXfconf,
                                                           QStringLiteral("GetProperty"))
                             << kNotifydChannel << kDoNotDisturb;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (!reply.isError()) {
            setBusy(reply.value().variant().toBool());
        }
    });
}

void XfceDndWatch::onPropertyChanged(const QString& channel, const QString& property,
                                     const QDBusVariant& value) {
    // Every channel and key comes through this same signal; all but the one do-not-disturb key are
    // ignored.
    if (channel == kNotifydChannel && property == kDoNotDisturb) {
        setBusy(value.variant().toBool());
    }
}

void XfceDndWatch::onPropertyRemoved(const QString& channel, const QString& property) {
    if (channel == kNotifydChannel && property == kDoNotDisturb) {
        setBusy(false);  // back to its default
    }
}
