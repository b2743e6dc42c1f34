#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

#include "sync/SyncService.h"

// The pairing with the companion as the pairing window shows and changes it,
// wherever the window runs: in the tray's process the sync service itself
// (ServiceCompanionLink); in the window's own process the service's state as
// the tray last sent it, each request asked of the tray, which answers
// (RemoteCompanionLink). The service, its queue and its uploads stay in the
// tray either way.
class CompanionLink : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPaired READ isPaired NOTIFY stateChanged)
    Q_PROPERTY(QString deviceLabel READ deviceLabel NOTIFY stateChanged)
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY stateChanged)
    Q_PROPERTY(QDateTime lastSyncAt READ lastSyncAt NOTIFY stateChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY stateChanged)
    Q_PROPERTY(bool tokenInPlainFile READ tokenInPlainFile NOTIFY stateChanged)
public:
    struct State {
        bool isPaired = false;
        QString deviceLabel;
        int pendingCount = 0;
        QDateTime lastSyncAt;
        QString lastError;
        bool tokenInPlainFile = false;
        bool operator==(const State&) const = default;
    };
    // How a request ended: nothing, or the error to show.
    using Done = std::function<void(const std::optional<QString>& error)>;

    using QObject::QObject;
    virtual State state() const = 0;
    bool isPaired() const { return state().isPaired; }
    QString deviceLabel() const { return state().deviceLabel; }
    int pendingCount() const { return state().pendingCount; }
    QDateTime lastSyncAt() const { return state().lastSyncAt; }
    QString lastError() const { return state().lastError; }
    bool tokenInPlainFile() const { return state().tokenInPlainFile; }

    // Pairs with the text as typed (the parser trims it).
    virtual void pair(const QString& text, Done done) = 0;
    // Revokes and forgets; `done` is dropped when `context` has gone.
    virtual void unpair(QObject* context, Done done) = 0;
    // Uploads what is queued now.
    virtual void flush() = 0;

signals:
    void stateChanged();
};

class ServiceCompanionLink : public CompanionLink {
    Q_OBJECT
public:
    explicit ServiceCompanionLink(SyncService& sync, QObject* parent = nullptr);
    State state() const override;
    void pair(const QString& text, Done done) override;
    void unpair(QObject* context, Done done) override;
    void flush() override;

private:
    QPointer<SyncService> sync_;
};

class RemoteCompanionLink : public CompanionLink {
    Q_OBJECT
public:
    // `send` writes one line to the tray.
    explicit RemoteCompanionLink(std::function<void(const QByteArray&)> send,
                                 QObject* parent = nullptr);
    // A line from the tray; false when it is none this program can read
    // (nothing changes then).
    bool takeLine(const QByteArray& line);
    State state() const override { return state_; }
    void pair(const QString& text, Done done) override;
    void unpair(QObject* context, Done done) override;
    void flush() override;

private:
    std::function<void(const QByteArray&)> send_;
    State state_;
    Done pairDone_;
    QPointer<QObject> unpairContext_;
    Done unpairDone_;
};
