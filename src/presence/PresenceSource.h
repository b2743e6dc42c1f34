#pragma once

#include <QDBusConnection>
#include <QDateTime>
#include <QObject>
#include <QString>

// One way of telling whether the person is at the computer.
class PresenceSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Whether this session offers it.
    virtual bool available() const = 0;
    // Starts listening; says `away` and `back` from then on.
    virtual void start() = 0;

signals:
    // The person left at `since`: the last input, or a lock or a suspend.
    void away(const QDateTime& since);
    void back();
    // No longer there (its service gone); it says nothing more.
    void lost();

public:
    // The bus service it is lost with (empty for one that is none), for
    // whoever waits for that service to come back.
    QString service() const { return service_; }
    QDBusConnection bus() const { return bus_; }

protected:
    // For sources that are a service on a bus: whether it is there, and
    // `lost` once it leaves.
    static bool serviceThere(const QDBusConnection& bus, const QString& service);
    void loseWith(const QDBusConnection& bus, const QString& service);

private:
    QString service_;
    QDBusConnection bus_{QString()};
};
