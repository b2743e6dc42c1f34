#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {
// How long a later start waits for a copy that holds the lock but is still
// starting up to listen.
constexpr int kHandOverMs = 3000;
}  // namespace

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    if (lockFd_ >= 0) {
        ::close(lockFd_);
    }
}

QString SingleInstance::defaultSocketPath() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        folder = QDir::tempPath();
    }
    return QDir(folder).filePath(QStringLiteral("vorbel-%1.socket").arg(::getuid()));
}

bool SingleInstance::claim() {
    const QByteArray lockPath = QFile::encodeName(socketPath_ + QStringLiteral(".lock"));
    lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) {
        // No lock to be had (a read-only folder): the socket alone decides,
        // as well as it can.
        if (askRunningToShow()) {
            return false;
        }
        listen();
        return true;
    }
    // The kernel drops the lock when the process ends, however it ends: a
    // lock that is free means no copy runs, and a socket file still there
    // was left by a crash.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) == 0) {
        listen();
        return true;
    }
    ::close(lockFd_);
    lockFd_ = -1;
    // Another copy runs; it may have started a moment ago and not listen yet.
    const QDeadlineTimer deadline(kHandOverMs);
    while (!askRunningToShow() && !deadline.hasExpired()) {
        QThread::msleep(50);
    }
    return false;
}

bool SingleInstance::askRunningToShow() const {
    QLocalSocket running;
    running.connectToServer(socketPath_);
    if (!running.waitForConnected(1000)) {
        return false;
    }
    running.write("show\n");
    running.flush();
    running.waitForBytesWritten(1000);
    running.disconnectFromServer();
    return true;
}

void SingleInstance::listen() {
    QLocalServer::removeServer(socketPath_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        return;  // not fatal: the program still runs, only without the hand-over
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                if (client->readAll().contains("show")) {
                    emit activationRequested();
                }
            });
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        }
    });
}
