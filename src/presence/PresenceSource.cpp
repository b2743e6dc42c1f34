/*
 * D-Bus helpers for sources that are bus services: whether a service name is registered now, and
 * emitting lost once it leaves the bus.
 */
#include "presence/PresenceSource.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

bool PresenceSource::serviceThere(const QDBusConnection& bus, const QString& service) {
    // False when the bus is not connected, has no interface, or the query fails.
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(service).value();
}

void PresenceSource::loseWith(const QDBusConnection& bus, const QString& service) {
    // Kept so PresenceMonitor can watch for the same service to return.
    service_ = service;
    bus_ = bus;
    auto* gone =
        new QDBusServiceWatcher(service, bus, QDBusServiceWatcher::WatchForUnregistration, this);
    connect(gone, &QDBusServiceWatcher::serviceUnregistered, this, &PresenceSource::lost);
}
