/*
 * Builds the companion's POST requests from a Call and passes them to the network worker, either
 * with a callback or blocking for the answer. Both paths go through makeRequest, so a host that
 * yields no valid URL stops either one before anything is sent.
 */
#include "sync/CompanionClient.h"

std::optional<HttpRequest> CompanionClient::makeRequest(const Call& call) {
    const auto url = NetworkWorker::companionUrl(call.host, call.path);
    if (!url) {
        return std::nullopt;
    }
    HttpRequest request;
    request.url = *url;
    request.headers = {{"Content-Type", "application/json"}};
    if (call.token) {
        // The header value is "Bearer " followed by the token in UTF-8; "abc" gives "Bearer abc".
        request.headers.append({"Authorization", "Bearer " + call.token->toUtf8()});
    }
    request.body = call.body;
    request.timeoutMs = call.timeoutMs;
    return request;
}

bool CompanionClient::post(const Call& call, QObject* context,
                           std::function<void(const HttpResult&)> done) {
    const auto request = makeRequest(call);
    if (!request) {
        return false;
    }
    network_.post(*request, context, std::move(done));
    return true;
}

std::optional<HttpResult> CompanionClient::postAndWait(const Call& call, int waitMs) {
    const auto request = makeRequest(call);
    if (!request) {
        return std::nullopt;
    }
    return network_.postAndWait(*request, waitMs);
}
