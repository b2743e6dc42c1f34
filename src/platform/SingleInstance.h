#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running copy per user session. The first start holds a lock on a file
// beside the socket for as long as it runs and listens on the socket; a later
// start finds the lock taken, tells the running copy to show itself and
// exits, so there is never a second countdown, however many start at once.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `socketPath` defaults to a per-user socket in $XDG_RUNTIME_DIR; the
    // lock is `socketPath` + ".lock".
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultSocketPath();

    // True when this process is the first; otherwise the running one has been
    // asked to show itself.
    bool claim();

signals:
    // A later start asked the running program to show itself.
    void activationRequested();

private:
    bool askRunningToShow() const;
    void listen();

    QString socketPath_;
    int lockFd_ = -1;
    QLocalServer* server_ = nullptr;
};
