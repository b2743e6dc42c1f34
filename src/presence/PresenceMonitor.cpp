#include "presence/PresenceMonitor.h"

#include "platform/Console.h"
#include "presence/LoginManagerPresence.h"
#include "presence/MutterIdlePresence.h"
#include "presence/PresenceTexts.h"

PresenceMonitor::PresenceMonitor(QDBusConnection systemBus, QDBusConnection sessionBus,
                                 const Clock& clock, QObject* parent)
    : QObject(parent),
      systemBus_(std::move(systemBus)),
      sessionBus_(std::move(sessionBus)),
      clock_(clock) {}

template <typename Source>
void PresenceMonitor::adopt(Source* source, const QString& name) {
    if (!source->available()) {
        delete source;
        return;
    }
    connect(source, &Source::away, this, &PresenceMonitor::away);
    connect(source, &Source::back, this, &PresenceMonitor::back);
    connect(source, &Source::lost, this, [this, source, name] {
        consoleLine(PresenceTexts::lost(name));
        running_.removeAll(name);
        source->deleteLater();
        // Whatever it last said must not hold the countdown.
        emit back();
        emit detectsChanged();
    });
    running_ << name;
    source->start();
}

void PresenceMonitor::start() {
    adopt(new LoginManagerPresence(systemBus_, clock_, this), PresenceTexts::loginManager);
    adopt(new MutterIdlePresence(sessionBus_, clock_, kStillForMs, this), PresenceTexts::gnomeIdle);
    consoleLine(running_.isEmpty() ? PresenceTexts::none : PresenceTexts::using_(running_));
    emit detectsChanged();
}
