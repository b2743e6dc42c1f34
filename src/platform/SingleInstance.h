#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One running copy per user session. The first start listens on a local
// socket; a later start tells it to show itself and then exits, so there is
// never a second countdown.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `socketPath` defaults to a per-user socket in $XDG_RUNTIME_DIR.
    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);

    static QString defaultSocketPath();

    // True when this process is the first; otherwise the running one has been
    // asked to show itself.
    bool claim();

signals:
    // A later start asked the running program to show itself.
    void activationRequested();

private:
    QString socketPath_;
    QLocalServer* server_ = nullptr;
};
