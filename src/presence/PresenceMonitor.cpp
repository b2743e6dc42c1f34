#include "presence/PresenceMonitor.h"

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
    source->setParent(this);
    offeredIdle_.append({source, name});
}

bool PresenceMonitor::adopt(PresenceSource* source, const QString& name, Kind kind) {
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
        if (auto* login = qobject_cast<LoginManagerPresence*>(source)) {
            connect(login, &LoginManagerPresence::idleInhibitedChanged, this,
                    &PresenceMonitor::onIdleInhibitedChanged);
        }
    }
    connect(source, &PresenceSource::lost, this, [this, source, name, kind] {
        consoleLine(PresenceTexts::lost(name));
        running_.removeAll(name);
        source->deleteLater();
        if (kind == Kind::Idle) {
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

void PresenceMonitor::onIdleAway(const QDateTime& since) {
    if (idleInhibited_) {
        idleAwayHeld_ = true;
    } else {
        emit away(since);
    }
}

void PresenceMonitor::onIdleBack() {
    if (idleAwayHeld_) {
        idleAwayHeld_ = false;  // never passed on
    } else {
        emit back();
    }
}

void PresenceMonitor::onIdleInhibitedChanged(bool inhibited) {
    idleInhibited_ = inhibited;
    if (!inhibited && idleAwayHeld_) {
        // The film ended with nobody there: away from now on (the time it
        // ran was presence).
        idleAwayHeld_ = false;
        emit away(clock_.now());
    }
}

void PresenceMonitor::start() {
    adopt(new LoginManagerPresence(systemBus_, clock_), PresenceTexts::loginManager, Kind::Login);
    bool idle = adopt(new MutterIdlePresence(sessionBus_, clock_, kStillForMs),
                      PresenceTexts::gnomeIdle, Kind::Idle) ||
                adopt(new WaylandIdlePresence(clock_, kStillForMs), PresenceTexts::waylandIdle,
                      Kind::Idle);
    for (const auto& [source, name] : std::as_const(offeredIdle_)) {
        if (idle) {
            delete source;
        } else {
            idle = adopt(source, name, Kind::Idle);
        }
    }
    offeredIdle_.clear();
    consoleLine(running_.isEmpty() ? PresenceTexts::none : PresenceTexts::using_(running_));
    emit detectsChanged();
}
