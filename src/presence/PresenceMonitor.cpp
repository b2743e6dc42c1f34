/*
 * Owns the presence sources and merges what they say into one away/back stream. start adopts the
 * login manager, then the first idle source available: GNOME's monitor, else Wayland's idle
 * notifications, else an offered source; unused offered sources are deleted. Login signals pass
 * straight through; an idle away is held while the login manager reports an inhibitor or a busy
 * state is set, and released as away from now once both clear. A lost source is dropped, its state
 * reset and back emitted, and if it has a maker and a bus service a new one is adopted when that
 * service registers again.
 */
#include "presence/PresenceMonitor.h"

#include <QDBusServiceWatcher>

#include "platform/Clock.h"
#include "platform/Console.h"
#include "presence/LoginManagerPresence.h"
#include "presence/MutterIdlePresence.h"
#include "presence/PresenceSource.h"
#include "presence/PresenceTexts.h"
#include "presence/WaylandIdlePresence.h"

PresenceMonitor::PresenceMonitor(QDBusConnection systemBus, QDBusConnection sessionBus,
                                 const Clock& clock, QObject* parent)
    : QObject(parent),
      systemBus_(std::move(systemBus)),
      sessionBus_(std::move(sessionBus)),
      clock_(clock) {}

void PresenceMonitor::offerIdleSource(PresenceSource* source, const QString& name) {
    // Parented so an offered source is freed with the monitor even if start never runs.
    source->setParent(this);
    offeredIdle_.append({source, name});
}

bool PresenceMonitor::adopt(PresenceSource* source, const QString& name, Kind kind,
                            const Make& make) {
    // An unavailable source is deleted here; the caller must not use the pointer after false.
    if (!source->available()) {
        delete source;
        return false;
    }
    source->setParent(this);
    if (kind == Kind::Idle) {
        connect(source, &PresenceSource::away, this, &PresenceMonitor::onIdleAway);
        connect(source, &PresenceSource::back, this, &PresenceMonitor::onIdleBack);
    } else {
        connect(source, &PresenceSource::away, this, &PresenceMonitor::away);
        connect(source, &PresenceSource::back, this, &PresenceMonitor::back);
        // Only the login manager reports the inhibitor state that holds idle absences.
        if (auto* login = qobject_cast<LoginManagerPresence*>(source)) {
            connect(login, &LoginManagerPresence::idleInhibitedChanged, this,
                    &PresenceMonitor::onIdleInhibitedChanged);
        }
    }
    // name, kind and make are copied so they outlive the source for the later re-adoption.
    connect(source, &PresenceSource::lost, this, [this, source, name, kind, make] {
        consoleLine(PresenceTexts::lost(name));
        running_.removeAll(name);
        // Called before deleteLater, as it reads the lost source's service and bus; deleteLater
        // because the source is emitting this signal.
        awaitReturn(source, name, kind, make);
        source->deleteLater();
        if (kind == Kind::Idle) {
            // An away held for the idle source is dropped with it.
            idleAwayHeld_ = false;
        } else {
            // No one left to say when the inhibitor goes: input alone decides.
            idleInhibited_ = false;
        }
        // Whatever it last said must not hold the countdown.
        emit back();
        emit detectsChanged();
    });
    running_ << name;
    source->start();
    return true;
}

void PresenceMonitor::awaitReturn(PresenceSource* lost, const QString& name, Kind kind,
                                  const Make& make) {
    // Sources with no maker (Wayland's idle one, offered ones) or no service are not taken up
    // again.
    if (!make || lost->service().isEmpty()) {
        return;
    }
    auto* watcher = new QDBusServiceWatcher(lost->service(), lost->bus(),
                                            QDBusServiceWatcher::WatchForRegistration, this);
    connect(watcher, &QDBusServiceWatcher::serviceRegistered, this,
            [this, watcher, name, kind, make] {
                watcher->deleteLater();
                // A new source is made from scratch and adopted like the first; on success the
                // console and detectsChanged say so.
                if (adopt(make(), name, kind, make)) {
                    consoleLine(PresenceTexts::returned(name));
                    emit detectsChanged();
                }
            });
}

void PresenceMonitor::onIdleAway(const QDateTime& since) {
    // An away while a film holds an inhibitor is held, not said; releaseHeldAway may say it later.
    if (idleInhibited_ || busyPresent_) {
        idleAwayHeld_ = true;
    } else {
        emit away(since);
    }
}

void PresenceMonitor::onIdleBack() {
    if (idleAwayHeld_) {
        // The held away was never said, so its back is dropped too, keeping away and back paired.
        idleAwayHeld_ = false;  // never passed on
    } else {
        emit back();
    }
}

void PresenceMonitor::onIdleInhibitedChanged(bool inhibited) {
    idleInhibited_ = inhibited;
    releaseHeldAway();
}

void PresenceMonitor::setPresentWhileBusy(bool present) {
    busyPresent_ = present;
    releaseHeldAway();
}

void PresenceMonitor::releaseHeldAway() {
    // All three must hold: nothing inhibits, nothing busy, and an away waits.
    if (!idleInhibited_ && !busyPresent_ && idleAwayHeld_) {
        // The film or the call ended with nobody there: away from now on
        // (the time it ran was presence).
        idleAwayHeld_ = false;
        emit away(clock_.now());
    }
}

void PresenceMonitor::start() {
    const Make login = [this] { return new LoginManagerPresence(systemBus_, clock_); };
    const Make mutter = [this] { return new MutterIdlePresence(sessionBus_, clock_, kStillForMs); };
    adopt(login(), PresenceTexts::loginManager(), Kind::Login, login);
    // Short-circuit: Wayland's idle source is only tried if GNOME's is not adopted.
    bool idle = adopt(mutter(), PresenceTexts::gnomeIdle(), Kind::Idle, mutter) ||
                adopt(new WaylandIdlePresence(clock_, kStillForMs), PresenceTexts::waylandIdle(),
                      Kind::Idle);
    // Offered sources are adopted in order only while no idle source runs; the rest are deleted.
    for (const auto& [source, name] : std::as_const(offeredIdle_)) {
        if (idle) {
            delete source;
        } else {
            idle = adopt(source, name, Kind::Idle);
        }
    }
    offeredIdle_.clear();
    // One console line names every running source, or says none is.
    consoleLine(running_.isEmpty() ? PresenceTexts::none() : PresenceTexts::using_(running_));
    emit detectsChanged();
}
