/*
 * Watches GNOME's Mutter idle monitor and asks GNOME's session manager about idle inhibitors, both
 * on the session bus. start subscribes to WatchFired, ties lost to the monitor's service leaving
 * the bus, listens for InhibitorRemoved, and asks for an idle watch of stillForMs_. When the idle
 * watch fires it requests a one-shot user-active watch and checks InhibitedActions; away is
 * emitted only if idleness is not inhibited, and back only when the active watch fires after an
 * away. stillButInhibited_ marks the state in between, so a removed inhibitor can run the check
 * again.
 */
#include "presence/MutterIdlePresence.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "platform/Clock.h"

namespace {
const QString kService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString kPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString kInterface = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString kSessionManager = QStringLiteral("org.gnome.SessionManager");
const QString kSessionManagerPath = QStringLiteral("/org/gnome/SessionManager");
// GsmInhibitorFlag: inhibit the session being marked as idle.
constexpr uint kInhibitIdle = 8;
}  // namespace

MutterIdlePresence::MutterIdlePresence(QDBusConnection sessionBus, const Clock& clock,
                                       qint64 stillForMs, QObject* parent)
    : PresenceSource(parent), bus_(std::move(sessionBus)), clock_(clock), stillForMs_(stillForMs) {}

bool MutterIdlePresence::available() const {
    return serviceThere(bus_, kService);
}

void MutterIdlePresence::start() {
    bus_.connect(kService, kPath, kInterface, QStringLiteral("WatchFired"), this,
                 SLOT(onWatchFired(uint)));
    loseWith(bus_, kService);
    bus_.connect(kSessionManager, kSessionManagerPath, kSessionManager,
                 QStringLiteral("InhibitorRemoved"), this, SLOT(onInhibitorRemoved()));
    // The watch length goes over the bus as an unsigned 64-bit count of milliseconds.
    addWatch(QStringLiteral("AddIdleWatch"), {QVariant::fromValue(quint64(stillForMs_))},
             &idleWatch_);
}

// The id is stored through the pointer when the reply arrives; on an error the member keeps its
// old value, 0 at first.
void MutterIdlePresence::addWatch(const QString& method, const QVariantList& arguments, uint* id) {
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [id](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (!reply.isError()) {
            *id = reply.value();
        }
    });
}

void MutterIdlePresence::onWatchFired(uint id) {
    // Unset watch ids are 0, so a 0 would otherwise match them.
    if (id == 0) {
        return;
    }
    // Acted on only when not already away or waiting on an inhibitor. Fired at 10:05:00 with 60000
    // ms: the absence is taken to have begun at 10:04:00.
    if (id == idleWatch_ && !away_ && !stillButInhibited_) {
        // Fires once, at the next input.
        addWatch(QStringLiteral("AddUserActiveWatch"), {}, &activeWatch_);
        awayUnlessInhibited(clock_.now().addMSecs(-stillForMs_));
    } else if (id == activeWatch_) {
        // The active watch is one-shot, so its id is forgotten once it fires.
        activeWatch_ = 0;
        // Any input ends the in-between state, and cancels a pending check; back is only said
        // after an away was said.
        stillButInhibited_ = false;
        if (away_) {
            away_ = false;
            emit back();
        }
    }
}

void MutterIdlePresence::awayUnlessInhibited(const QDateTime& since) {
    // Set before asking, so input that arrives before the reply clears it and the reply is then
    // ignored.
    stillButInhibited_ = true;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        kSessionManager, kSessionManagerPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    ask << kSessionManager << QStringLiteral("InhibitedActions");
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, since](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *w;
                // No session manager to ask: input is all there is to go by.
                const bool inhibited =
                    !reply.isError() && (reply.value().variant().toUInt() & kInhibitIdle) != 0;
                // The away_ test keeps two overlapping checks, such as an idle one and an
                // inhibitor-removed one, from saying away twice.
                if (inhibited || !stillButInhibited_ || away_) {
                    return;  // inhibited, or input came meanwhile
                }
                stillButInhibited_ = false;
                away_ = true;
                emit away(since);
            });
}

void MutterIdlePresence::onInhibitorRemoved() {
    // The film ended with nobody there: away from now on (the time it ran
    // was presence).
    if (stillButInhibited_ && !away_) {
        // Any inhibitor's removal triggers a new check; if others remain the reply says inhibited
        // and nothing changes.
        awayUnlessInhibited(clock_.now());
    }
}
