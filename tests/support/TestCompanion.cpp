/*
 * Runs the scripted HTTPS companion. The constructor makes a short-lived self-signed certificate
 * with the openssl tool, registers the recording endpoints and two control endpoints, then serves
 * on a loopback port from its own thread. Each request is recorded under the mutex and waiters are
 * woken before an answer is chosen. The path's queued answers come first, then its standing
 * answer, then the default. The destructor raises the stop flag before stopping the server, so
 * delayed answers end early.
 */
#include "TestCompanion.h"

#include <httplib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace {
const char* const kEndpoints[] = {"/claimPairingCode", "/httpReport", "/reportMacState"};
}

QJsonObject TestCompanion::Request::json() const {
    return QJsonDocument::fromJson(body).object();
}

TestCompanion::TestCompanion() {
    const QString cert = dir_.filePath(QStringLiteral("cert.pem"));
    const QString key = dir_.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"),
                   QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert});
    // If the certificate cannot be made, the constructor returns with no server and port 0, so
    // isUp() is false and host() names port 0.
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0) {
        return;
    }

    server_ = std::make_unique<httplib::SSLServer>(cert.toLocal8Bit().constData(),
                                                   key.toLocal8Bit().constData());
    if (!server_->is_valid()) {
        return;
    }
    for (const char* path : kEndpoints) {
        server_->Post(path, [this](const httplib::Request& req, httplib::Response& res) {
            Request recorded;
            recorded.path = QString::fromStdString(req.path);
            recorded.authorization = QString::fromStdString(req.get_header_value("Authorization"));
            recorded.contentType = QString::fromStdString(req.get_header_value("Content-Type"));
            recorded.body = QByteArray::fromStdString(req.body);
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(recorded);
            }
            // Woken here, before the answer and any delay, so waitForRequests sees the request
            // even while its answer is still held back.
            changed_.notify_all();

            const Answer answer = nextAnswer(req.path);
            // A delay that ends because the companion is stopping answers 503 instead of the
            // scripted answer.
            if (answer.delayMs > 0 && !waitOrStop(answer.delayMs)) {
                res.status = 503;
                return;
            }
            res.status = answer.status;
            if (answer.drop) {
                // With the default body "{}", the half is one byte, while the content length still
                // claims two, so the client sees a cut-off answer.
                const std::string half = answer.body.left(answer.body.size() / 2).toStdString();
                res.set_content_provider(
                    size_t(answer.body.size()), "application/json",
                    [half](size_t, size_t, httplib::DataSink& sink) {
                        sink.write(half.data(), half.size());
                        return false;  // abandon the answer: the connection closes
                    });
                return;
            }
            res.set_content(answer.body.toStdString(), "application/json");
        });
    }
    server_->Post("/__script", [this](const httplib::Request& req, httplib::Response& res) {
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(req.body)).object();
        Answer answer;
        answer.status = o.value(QStringLiteral("status")).toInt(200);
        const QJsonValue body = o.value(QStringLiteral("body"));
        // A string body is sent as is. Anything else, a missing body included, is turned into a
        // compact object, so a missing body becomes {}.
        answer.body = body.isString()
                          ? body.toString().toUtf8()
                          : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
        answer.delayMs = o.value(QStringLiteral("delayMs")).toInt();
        answer.drop = o.value(QStringLiteral("drop")).toBool();
        // Missing fields fall back to status 200, no delay, no drop and one use.
        enqueue(o.value(QStringLiteral("path")).toString(), answer,
                o.value(QStringLiteral("times")).toInt(1));
        res.set_content("{}", "application/json");
    });
    server_->Post("/__requests", [this](const httplib::Request&, httplib::Response& res) {
        QJsonArray list;
        // The record sent back leaves out the content type.
        for (const Request& r : requests()) {
            list.append(QJsonObject{{QStringLiteral("path"), r.path},
                                    {QStringLiteral("authorization"), r.authorization},
                                    {QStringLiteral("body"), QString::fromUtf8(r.body)}});
        }
        res.set_content(QJsonDocument(list).toJson(QJsonDocument::Compact).toStdString(),
                        "application/json");
    });

    // A failed bind leaves port 0, so isUp() turns false; the server object stays but never
    // listens.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
        port_ = 0;
        return;
    }
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Polls for up to about five seconds so that a test's first request finds the server
    // listening; if it never starts, the constructor returns anyway.
    for (int i = 0; i < 5000 && !server_->is_running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TestCompanion::~TestCompanion() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that waitOrStop's predicate cannot miss it between its check and
        // its wait.
        stopping_ = true;
    }
    changed_.notify_all();
    if (server_) {
        server_->stop();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

QString TestCompanion::host() const {
    return QStringLiteral("127.0.0.1:%1").arg(port_);
}

QString TestCompanion::certificatePath() const {
    return dir_.filePath(QStringLiteral("cert.pem"));
}

void TestCompanion::enqueue(const QString& path, const Answer& answer, int times) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < times; ++i) {
        queued_[path.toStdString()].push_back(answer);
    }
}

void TestCompanion::setStandingAnswer(const QString& path, const Answer& answer) {
    std::lock_guard lock(mutex_);
    standing_[path.toStdString()] = answer;
}

TestCompanion::Answer TestCompanion::nextAnswer(const std::string& path) {
    std::lock_guard lock(mutex_);
    // operator[] adds an empty queue for an unseen path; that path then simply falls through to
    // the standing answer.
    auto& queue = queued_[path];
    if (!queue.empty()) {
        Answer answer = queue.front();
        queue.pop_front();
        return answer;
    }
    const auto standing = standing_.find(path);
    return standing != standing_.end() ? standing->second : Answer{};
}

bool TestCompanion::waitOrStop(int delayMs) {
    std::unique_lock lock(mutex_);
    // wait_for with a predicate returns true when stopping_ was raised, so the result is true only
    // when the full delay ran out.
    return !changed_.wait_for(lock, std::chrono::milliseconds(delayMs),
                              [this] { return stopping_; });
}

std::vector<TestCompanion::Request> TestCompanion::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<TestCompanion::Request> TestCompanion::requests(const QString& path) const {
    std::vector<Request> matching;
    for (const Request& r : requests()) {
        if (r.path == path) {
            matching.push_back(r);
        }
    }
    return matching;
}

bool TestCompanion::waitForRequests(const QString& path, size_t n, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    // Counts requests since the last clearRequests. Each handler's notify_all re-runs this check,
    // and the result is false if the timeout passes first.
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
        size_t count = 0;
        for (const Request& r : requests_) {
            count += r.path == path ? 1 : 0;
        }
        return count >= n;
    });
}

void TestCompanion::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}
