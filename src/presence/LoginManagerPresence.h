#pragma once

#include <QDBusConnection>
#include <QDateTime>
#include "presence/PresenceSource.h"
#include <QString>

// The login manager (systemd-logind or elogind) on the system bus: the
// session locked and unlocked, the machine about to sleep and resumed, and
// whether a program holds off idleness (a film, a call). All of it comes as
// signals; nothing is asked again.
class Clock;

class LoginManagerPresence final : public PresenceSource {
    Q_OBJECT
public:
    LoginManagerPresence(QDBusConnection systemBus, const Clock& clock, QObject* parent = nullptr);

    // Whether a login manager answers on this bus.
    bool available() const override;
    // Subscribes to the manager's sleep signal and this session's lock
    // state (the session is found by asking the manager for "auto").
    void start() override;
    // Whether some program holds an idle inhibitor now.
    bool idleInhibited() const { return idleInhibited_; }

signals:
    void idleInhibitedChanged(bool inhibited);

private slots:
    void onPrepareForSleep(bool sleeping);
    void onLock();
    void onUnlock();
    void onSessionPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated);
    void onManagerPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                    const QStringList& invalidated);

private:
    void watchSession(const QString& path);
    void setLocked(bool locked);
    void askInhibitors();
    // From "BlockInhibited": the inhibited actions, colon-separated.
    void setInhibitedActions(const QString& actions);

    QDBusConnection bus_;
    const Clock& clock_;
    bool locked_ = false;
    bool sleeping_ = false;
    bool idleInhibited_ = false;
};
