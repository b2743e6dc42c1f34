#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QString>
#include <QVariantMap>

#include "presence/BusySource.h"

// The desktop's own do-not-disturb switch where it is a D-Bus property that
// says when it changes:
// - the notification server's: dunst's "paused" (org.dunstproject.cmd0) and
//   KDE Plasma's "Inhibited" (org.freedesktop.Notifications), whichever
//   server answers;
// - Xfce's: xfconf's /do-not-disturb in the xfce4-notifyd channel.
class NotificationServerDndWatch final : public BusySource {
    Q_OBJECT
public:
    explicit NotificationServerDndWatch(QDBusConnection sessionBus, QObject* parent = nullptr);
    bool available() const override;
    void start() override;

private slots:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);
    void onOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    void ask(const QString& interface, const QString& property);
    void update();

    QDBusConnection bus_;
    bool paused_ = false;     // dunst
    bool inhibited_ = false;  // KDE Plasma
};

class XfceDndWatch final : public BusySource {
    Q_OBJECT
public:
    explicit XfceDndWatch(QDBusConnection sessionBus, QObject* parent = nullptr);
    bool available() const override;
    void start() override;

private slots:
    void onPropertyChanged(const QString& channel, const QString& property,
                           const QDBusVariant& value);
    void onPropertyRemoved(const QString& channel, const QString& property);

private:
    QDBusConnection bus_;
};
