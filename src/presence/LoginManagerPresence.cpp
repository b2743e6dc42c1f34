/*
 * Follows systemd-logind on the system bus to learn three things: the system going to sleep and
 * waking, the caller's session locking and unlocking, and whether an inhibitor blocks "idle".
 * Sleep and lock each lead to away with the clock's time, and back is emitted only once neither
 * holds. The idle inhibitor is reported separately through idleInhibitedChanged. start subscribes
 * to the manager's signals, reads the inhibitors, and then asks for the session path; the
 * session's own signals are subscribed only when that answer arrives.
 */
#include "presence/LoginManagerPresence.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "platform/Clock.h"

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kSession = QStringLiteral("org.freedesktop.login1.Session");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kBlockInhibited = QStringLiteral("BlockInhibited");
}  // namespace

LoginManagerPresence::LoginManagerPresence(QDBusConnection systemBus, const Clock& clock,
                                           QObject* parent)
    : PresenceSource(parent), bus_(std::move(systemBus)), clock_(clock) {}

bool LoginManagerPresence::available() const {
    return serviceThere(bus_, kService);
}

void LoginManagerPresence::start() {
    bus_.connect(kService, kManagerPath, kManager, QStringLiteral("PrepareForSleep"), this,
                 SLOT(onPrepareForSleep(bool)));
    loseWith(bus_, kService);
    bus_.connect(kService, kManagerPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onManagerPropertiesChanged(QString, QVariantMap, QStringList)));
    askInhibitors();
    // "auto" is the caller's own session; its signals come from its real path.
    const QDBusMessage ask = QDBusMessage::createMethodCall(kService, kManagerPath, kManager,
                                                            QStringLiteral("GetSession"))
                             << QStringLiteral("auto");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *w;
        if (!reply.isError()) {
            // If GetSession fails, lock state goes unfollowed, while sleep and inhibitors are
            // still tracked.
            watchSession(reply.value().path());
        }
    });
}

void LoginManagerPresence::watchSession(const QString& path) {
    bus_.connect(kService, path, kSession, QStringLiteral("Lock"), this, SLOT(onLock()));
    bus_.connect(kService, path, kSession, QStringLiteral("Unlock"), this, SLOT(onUnlock()));
    bus_.connect(kService, path, kProperties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onSessionPropertiesChanged(QString, QVariantMap, QStringList)));
}

void LoginManagerPresence::onPrepareForSleep(bool sleeping) {
    // Repeated reports of the same state are dropped, so a second PrepareForSleep(true) emits
    // nothing.
    if (sleeping == sleeping_) {
        return;
    }
    sleeping_ = sleeping;
    if (locked_) {
        return;  // away since the lock, and back only at the unlock
    }
    if (sleeping) {
        emit away(clock_.now());
    } else {
        // Whoever woke the computer is at it; behind a lock screen, the
        // unlock says so.
        emit back();
    }
}

void LoginManagerPresence::onLock() {
    setLocked(true);
}

void LoginManagerPresence::onUnlock() {
    setLocked(false);
}

void LoginManagerPresence::onSessionPropertiesChanged(const QString& interface,
                                                      const QVariantMap& changed,
                                                      const QStringList&) {
    const auto hint = changed.constFind(QStringLiteral("LockedHint"));
    // The Lock and Unlock signals and LockedHint can both report the same lock; setLocked drops
    // repeats, so away is emitted once.
    if (interface == kSession && hint != changed.constEnd()) {
        setLocked(hint->toBool());
    }
}

void LoginManagerPresence::setLocked(bool locked) {
    if (locked == locked_) {
        return;
    }
    locked_ = locked;
    // For example, a sleep with no lock emits away. A lock that arrives while asleep only sets
    // locked_. On resume, onPrepareForSleep sees locked_ and stays silent, so back is emitted only
    // at the unlock.
    if (sleeping_) {
        return;  // the sleep already made it an absence; the resume ends it
    }
    if (locked) {
        emit away(clock_.now());
    } else {
        emit back();
    }
}

void LoginManagerPresence::askInhibitors() {
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(kService, kManagerPath, kProperties, QStringLiteral("Get"))
        << kManager << kBlockInhibited;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (!reply.isError()) {
            setInhibitedActions(reply.value().variant().toString());
        }
    });
}

void LoginManagerPresence::onManagerPropertiesChanged(const QString& interface,
                                                      const QVariantMap& changed,
                                                      const QStringList& invalidated) {
    if (interface != kManager) {
        return;
    }
    const auto actions = changed.constFind(kBlockInhibited);
    if (actions != changed.constEnd()) {
        setInhibitedActions(actions->toString());
    } else if (invalidated.contains(kBlockInhibited)) {
        askInhibitors();
    }
}

void LoginManagerPresence::setInhibitedActions(const QString& actions) {
    // BlockInhibited is a colon-separated list. For example, "sleep:idle" splits into sleep and
    // idle and counts as inhibited, while an empty string splits into one empty item and does not.
    // A signal is emitted only when the result changes.
    const bool inhibited = actions.split(QLatin1Char(':')).contains(QStringLiteral("idle"));
    if (inhibited != idleInhibited_) {
        idleInhibited_ = inhibited;
        emit idleInhibitedChanged(inhibited);
    }
}
