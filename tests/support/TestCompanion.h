#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

namespace httplib {
class SSLServer;
}

// A real HTTPS server on 127.0.0.1 standing in for the companion service: the
// four endpoints answer what the test scripted (any status and body, a delay,
// a connection dropped mid-answer), and every request is recorded.
//
// The certificate is made per run; point SSL_CERT_FILE at certificatePath()
// so the client trusts it.
//
// Besides the C++ calls, two control endpoints serve tests that drive it as a
// separate program: POST /__script with {"path", "status", "body", "delayMs",
// "drop", "times"} queues an answer, POST /__requests returns the record.
class TestCompanion {
public:
    struct Answer {
        int status = 200;
        QByteArray body = "{}";
        int delayMs = 0;
        bool drop = false;  // send half the answer, then close the connection
    };
    struct Request {
        QString path;
        QString authorization;
        QString contentType;
        QByteArray body;
        QJsonObject json() const;
    };

    TestCompanion();
    ~TestCompanion();
    TestCompanion(const TestCompanion&) = delete;
    TestCompanion& operator=(const TestCompanion&) = delete;

    bool isUp() const { return port_ > 0; }
    int port() const { return port_; }
    // "127.0.0.1:port", as a pairing host.
    QString host() const;
    QString certificatePath() const;

    // Answers for a path are used in order; when none is queued the path's
    // standing answer is used.
    void enqueue(const QString& path, const Answer& answer, int times = 1);
    void setStandingAnswer(const QString& path, const Answer& answer);

    std::vector<Request> requests() const;
    std::vector<Request> requests(const QString& path) const;
    // Waits (without spinning an event loop) until n requests to the path arrived.
    bool waitForRequests(const QString& path, size_t n, int timeoutMs) const;
    void clearRequests();

private:
    Answer nextAnswer(const std::string& path);
    bool waitOrStop(int delayMs);

    QTemporaryDir dir_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::string, std::deque<Answer>> queued_;
    std::map<std::string, Answer> standing_;
    std::vector<Request> requests_;
};
