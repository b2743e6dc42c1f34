#include "sync/NetworkWorker.h"

#include <memory>
#include <optional>

#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSemaphore>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>
#include <QTimer>

// Lives on the network thread; runs requests and calls their completion there.
class NetworkThreadObject : public QObject {
public:
    void execute(const HttpRequest& request, std::function<void(const HttpResult&)> completion) {
        if (!manager_) {
            manager_ = new QNetworkAccessManager(this);
            manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
            manager_->setAutoDeleteReplies(false);
            tls_ = QSslConfiguration::defaultConfiguration();
            tls_->setCaCertificates(NetworkWorker::trustedCertificates());
            tls_->setPeerVerifyMode(QSslSocket::VerifyPeer);
        }

        QNetworkRequest networkRequest(request.url);
        networkRequest.setSslConfiguration(*tls_);
        networkRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        // Plain answers only: the size cap then counts what is really held,
        // and a small compressed answer cannot unpack into a huge one.
        networkRequest.setRawHeader("Accept-Encoding", "identity");
        for (const auto& [name, value] : request.headers) {
            networkRequest.setRawHeader(name, value);
        }
        QNetworkReply* reply = manager_->post(networkRequest, request.body);

        auto* deadline = new QTimer(reply);
        deadline->setSingleShot(true);
        // A coarse timer may fire 5 % early: a 15 s time-out at 14.25 s.
        deadline->setTimerType(Qt::PreciseTimer);
        auto timedOut = std::make_shared<bool>(false);
        auto tooLarge = std::make_shared<bool>(false);
        connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
            *timedOut = true;
            reply->abort();
        });
        deadline->start(request.timeoutMs);
        connect(reply, &QNetworkReply::downloadProgress, reply,
                [reply, tooLarge](qint64 received, qint64) {
                    if (received > NetworkWorker::kMaxAnswerBytes) {
                        *tooLarge = true;
                        reply->abort();
                    }
                });
        connect(
            reply, &QNetworkReply::finished, reply,
            [reply, timedOut, tooLarge, completion = std::move(completion)] {
                HttpResult result;
                const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                const bool answered = status.isValid() && !*timedOut && !*tooLarge;
                // An HTTP error status is an answer, not a transport failure.
                if (answered && (reply->error() == QNetworkReply::NoError ||
                                 reply->error() >= QNetworkReply::ContentAccessDenied)) {
                    result.status = status.toInt();
                    result.body = reply->readAll();
                } else {
                    result.transportError = true;
                    result.errorString = *timedOut   ? QStringLiteral("The request timed out.")
                                         : *tooLarge ? QStringLiteral("The answer was too large.")
                                                     : reply->errorString();
                }
                reply->deleteLater();
                completion(result);
            });
    }

private:
    QNetworkAccessManager* manager_ = nullptr;
    // Made with the first request: even an empty configuration loads the
    // TLS backend and OpenSSL, which an unpaired program never needs.
    std::optional<QSslConfiguration> tls_;
};

NetworkWorker::NetworkWorker(QObject* parent) : QObject(parent) {
    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("vorbel.network"));
    worker_ = new NetworkThreadObject;
    worker_->moveToThread(thread_);
    thread_->start();
}

NetworkWorker::~NetworkWorker() {
    // Requests still running are dropped with the manager, on its own thread.
    QMetaObject::invokeMethod(
        worker_, [w = worker_] { delete w; }, Qt::BlockingQueuedConnection);
    thread_->quit();
    thread_->wait();
}

void NetworkWorker::post(const HttpRequest& request, QObject* context,
                         std::function<void(const HttpResult&)> done) {
    const quint64 id = ++lastRequestId_;
    pending_.insert(id, Pending{QPointer<QObject>(context), std::move(done)});
    QMetaObject::invokeMethod(worker_, [this, w = worker_, request, id] {
        w->execute(request, [this, id](const HttpResult& result) {
            // Back to our own thread, where the pending table and the
            // contexts live. This object outlives the network thread's work
            // (its destructor stops that first), so the hop is always safe.
            QMetaObject::invokeMethod(
                this, [this, id, result] { deliver(id, result); }, Qt::QueuedConnection);
        });
    });
}

void NetworkWorker::deliver(quint64 id, const HttpResult& result) {
    const Pending pending = pending_.take(id);
    if (pending.context && pending.done) {
        pending.done(result);
    }
}

std::optional<HttpResult> NetworkWorker::postAndWait(const HttpRequest& request, int waitMs) {
    struct Box {
        QSemaphore done;
        QMutex mutex;
        HttpResult result;
    };
    auto box = std::make_shared<Box>();
    QMetaObject::invokeMethod(worker_, [w = worker_, request, box] {
        w->execute(request, [box](const HttpResult& result) {
            {
                QMutexLocker lock(&box->mutex);
                box->result = result;
            }
            box->done.release();
        });
    });
    if (!box->done.tryAcquire(1, waitMs)) {
        return std::nullopt;
    }
    QMutexLocker lock(&box->mutex);
    return box->result;
}

std::optional<QUrl> NetworkWorker::companionUrl(const QString& host, const QString& path) {
    if (host.isEmpty()) {
        return std::nullopt;
    }
    for (const QChar c : host) {
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            return std::nullopt;
        }
    }
    const QUrl url(QStringLiteral("https://") + host + path, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        return std::nullopt;
    }
    return url;
}

QList<QSslCertificate> NetworkWorker::trustedCertificates() {
    // The default configuration's list stays empty until Qt loads the system
    // roots on demand, which an explicit list switches off: ask for them.
    QList<QSslCertificate> trusted = QSslConfiguration::systemCaCertificates();
    const QByteArray extraBundle = qgetenv("SSL_CERT_FILE");
    if (!extraBundle.isEmpty()) {
        trusted += QSslCertificate::fromPath(QString::fromLocal8Bit(extraBundle));
    }
    return trusted;
}
