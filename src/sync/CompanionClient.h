#pragma once

#include <functional>
#include <optional>

#include <QByteArray>
#include <QString>

#include "sync/NetworkWorker.h"

class QObject;

// The companion service's requests as the contract shapes them: a POST to
// "https://" + host + path with a JSON body, the Bearer token when there is
// one, and a total time-out. Built in this one place for every endpoint.
class CompanionClient {
public:
    struct Call {
        QString host;
        QString path;
        QByteArray body;
        std::optional<QString> token;  // none: no Authorization header
        int timeoutMs = 10000;
    };

    explicit CompanionClient(NetworkWorker& network) : network_(network) {}

    // False, and nothing sent, when no valid https URL can be made of the
    // host. Otherwise the answer reaches `done` on the main thread while
    // `context` exists.
    bool post(const Call& call, QObject* context, std::function<void(const HttpResult&)> done);
    // Blocks the calling thread for at most `waitMs`; nothing when no request
    // could be made or no answer came in time.
    std::optional<HttpResult> postAndWait(const Call& call, int waitMs);

private:
    static std::optional<HttpRequest> makeRequest(const Call& call);

    NetworkWorker& network_;
};
