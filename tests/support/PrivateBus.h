#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>

// A D-Bus session bus of the test's own, with nothing on it but what the test
// puts there: for the cases that need a bus without a notification server.
// It has no service folders (support/bare-session.conf), so nothing on it can
// be started on demand.
class PrivateBus {
public:
    PrivateBus() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--config-file=" VORBEL_BARE_BUS_CONFIG),
                       QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000)) {
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
        }
    }
    ~PrivateBus() {
        for (const QString& name : names_) {
            QDBusConnection::disconnectFromBus(name);
        }
        daemon_.kill();
        daemon_.waitForFinished(2000);
    }

    bool isUp() const { return !address_.isEmpty(); }
    QString address() const { return address_; }

    // A new connection to this bus, under a name of its own.
    QDBusConnection connect(const QString& name) {
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

    // `object` at `path` as the service `service`, on a connection of its
    // own named after it (`connect(service)` gives that connection again).
    // False if the name or the path could not be had.
    bool serve(const QString& service, const QString& path, QObject* object) {
        QDBusConnection connection = connect(service);
        return connection.registerObject(path, object, QDBusConnection::ExportAllSlots) &&
               connection.registerService(service);
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};
