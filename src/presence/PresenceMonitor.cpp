#include "presence/PresenceMonitor.h"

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

bool PresenceMonitor::adopt(PresenceSource* source, const QString& name) {
    if (!source->available()) {
        delete source;
        return false;
    }
    source->setParent(this);
    connect(source, &PresenceSource::away, this, &PresenceMonitor::away);
    connect(source, &PresenceSource::back, this, &PresenceMonitor::back);
    connect(source, &PresenceSource::lost, this, [this, source, name] {
        consoleLine(PresenceTexts::lost(name));
        running_.removeAll(name);
        source->deleteLater();
        // Whatever it last said must not hold the countdown.
        emit back();
        emit detectsChanged();
    });
    running_ << name;
    source->start();
    return true;
}

void PresenceMonitor::start() {
    adopt(new LoginManagerPresence(systemBus_, clock_), PresenceTexts::loginManager);
    bool idle = adopt(new MutterIdlePresence(sessionBus_, clock_, kStillForMs),
                      PresenceTexts::gnomeIdle) ||
                adopt(new WaylandIdlePresence(clock_, kStillForMs), PresenceTexts::waylandIdle);
    for (const auto& [source, name] : std::as_const(offeredIdle_)) {
        if (idle) {
            delete source;
        } else {
            idle = adopt(source, name);
        }
    }
    offeredIdle_.clear();
    consoleLine(running_.isEmpty() ? PresenceTexts::none : PresenceTexts::using_(running_));
    emit detectsChanged();
}
