#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

class QSslCertificate;
class QThread;
class NetworkThreadObject;

struct HttpRequest {
    QUrl url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;  // sent as is; empty sends no body
    int timeoutMs = 10000;
};

struct HttpResult {
    bool transportError = false;  // no HTTP answer: refused, dropped, TLS, time-out
    QString errorString;          // what went wrong, for the user
    int status = 0;               // the HTTP status, 0 without an answer
    QByteArray body;
};

// The one place that talks HTTPS: a thread of its own with one
// QNetworkAccessManager. TLS is always verified; the bundle named by
// SSL_CERT_FILE is trusted in addition to the system's, as OpenSSL tools do.
// Redirects are not followed, so a token never travels to another host.
class NetworkWorker : public QObject {
    Q_OBJECT
public:
    explicit NetworkWorker(QObject* parent = nullptr);
    ~NetworkWorker() override;

    // The answer reaches `done` on this object's thread, and only while
    // `context` still exists.
    void post(const HttpRequest& request, QObject* context,
              std::function<void(const HttpResult&)> done);
    // Blocks the calling thread until the answer or `waitMs`; nothing when
    // the wait ran out.
    std::optional<HttpResult> postAndWait(const HttpRequest& request, int waitMs);

    // A valid https URL for the companion, or nothing: a host that would make
    // the URL carry user info, a query or a fragment, or that does not parse
    // strictly, never produces a request.
    static std::optional<QUrl> companionUrl(const QString& host, const QString& path);

    // The certificates a request trusts: the system's, plus the bundle named
    // by SSL_CERT_FILE when set.
    static QList<QSslCertificate> trustedCertificates();

    // Requests posted whose answer has not reached its callback yet.
    int inFlight() const { return int(pending_.size()); }

    // Answers larger than this are cut off and count as a transport error.
    static constexpr qint64 kMaxAnswerBytes = 4 * 1024 * 1024;

private:
    struct Pending {
        QPointer<QObject> context;
        std::function<void(const HttpResult&)> done;
    };
    void deliver(quint64 id, const HttpResult& result);

    QHash<quint64, Pending> pending_;
    quint64 lastRequestId_ = 0;
    QThread* thread_ = nullptr;
    NetworkThreadObject* worker_ = nullptr;
};
