#include "presence/MutterIdlePresence.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "platform/Clock.h"

namespace {
const QString kService = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString kPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString kInterface = QStringLiteral("org.gnome.Mutter.IdleMonitor");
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
    addWatch(QStringLiteral("AddIdleWatch"), {QVariant::fromValue(quint64(stillForMs_))},
             &idleWatch_);
}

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
    if (id == 0) {
        return;
    }
    if (id == idleWatch_ && !away_) {
        away_ = true;
        emit away(clock_.now().addMSecs(-stillForMs_));
        // Fires once, at the next input.
        addWatch(QStringLiteral("AddUserActiveWatch"), {}, &activeWatch_);
    } else if (id == activeWatch_ && away_) {
        away_ = false;
        activeWatch_ = 0;
        emit back();
    }
}
