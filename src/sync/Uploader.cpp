/*
 * Uploads queued events to the paired companion one batch at a time and turns each answer into
 * queue removals and a next attempt. flush takes up to kBatchSize events from the start of
 * EventQueue, posts them as JSON through CompanionClient and marks a request in flight. The
 * callback hands the answer and the ids sent to handleAnswer. handleAnswer sorts out transport
 * errors, 401, 3xx and 5xx before asking the static classifyUploadAnswer what the body means. It
 * then removes ids and arms the single-shot timer, through which all later flushes run.
 */
#include "sync/Uploader.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/Clock.h"
#include "sync/CompanionClient.h"
#include "sync/EventQueue.h"
#include "sync/PairingStore.h"
#include "sync/SyncError.h"

namespace {

// Limit for one upload request, passed to CompanionClient with each call.
constexpr int kUploadTimeoutMs = 15000;

// A missing key and a value of any other JSON type, such as a numeric clientId, both give nullopt.
std::optional<QString> stringMember(const QJsonObject& object, const char* key) {
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

}  // namespace

Uploader::Uploader(PairingStore& pairing, EventQueue& queue, CompanionClient& client, Clock& clock,
                   QObject* parent)
    : QObject(parent), pairing_(pairing), queue_(queue), client_(client), clock_(clock) {
    // Single-shot, so each delay is armed explicitly; starting it again while active replaces the
    // pending delay rather than adding a second one.
    flushTimer_.setSingleShot(true);
    connect(&flushTimer_, &QTimer::timeout, this, &Uploader::flush);
}

void Uploader::scheduleFlush(int delayMs) {
    flushTimer_.start(delayMs);
}

// QTimer::interval() is the delay last armed, not the time still left before it fires.
std::optional<int> Uploader::pendingFlushDelayMs() const {
    return flushTimer_.isActive() ? std::optional<int>(flushTimer_.interval()) : std::nullopt;
}

void Uploader::runPendingFlushNow() {
    if (flushTimer_.isActive()) {
        flushTimer_.stop();
        flush();
    }
}

void Uploader::flush() {
    // inFlight_ keeps at most one request open; a flush arriving meanwhile is dropped, not queued,
    // and the next attempt comes from handleAnswer's scheduling.
    if (inFlight_ || queue_.size() == 0 || !pairing_.hasCredentials()) {
        return;
    }
    QJsonArray events;
    QStringList batchIds;
    for (const SedentaryEvent& event : queue_.events().mid(0, kBatchSize)) {
        events.append(event.toJson());
        batchIds << event.clientId;
    }
    CompanionClient::Call call;
    call.host = *pairing_.host();
    call.path = QStringLiteral("/httpReport");
    call.token = pairing_.token();
    call.body = QJsonDocument(QJsonObject{{QStringLiteral("events"), events}})
                    .toJson(QJsonDocument::Compact);
    call.timeoutMs = kUploadTimeoutMs;
    // batchIds is captured by value, so the answer is judged against the ids actually sent even if
    // the queue changed while the request was out.
    inFlight_ = client_.post(call, this, [this, batchIds](const HttpResult& result) {
        handleAnswer(batchIds, result);
    });
}

FlushOutcome Uploader::classifyUploadAnswer(int status, const QByteArray& body,
                                            const QStringList& batchIds) {
    FlushOutcome outcome;
    const QJsonDocument document = QJsonDocument::fromJson(body);
    // The companion always answers with a JSON object. Anything else (a
    // captive portal's page, a proxy's error, a cut-off answer) says nothing
    // about the events, so they stay for another try.
    if (!document.isObject()) {
        outcome.retryWholeBatch = true;
        outcome.errorMessage = SyncError::http(status, SyncError::decoding().errorDescription())
                                   .errorDescription();
        return outcome;
    }
    const QJsonObject object = document.object();
    const QJsonValue resultsValue = object.value(QStringLiteral("results"));
    // One array, held here: begin() and end() must come from the same one.
    const QJsonArray results = resultsValue.toArray();
    const bool resultsAreObjects =
        resultsValue.isArray() && std::all_of(results.begin(), results.end(),
                                              [](const QJsonValue& v) { return v.isObject(); });
    // An empty results array also takes this path: all_of is true on an empty range, so such an
    // answer removes nothing and asks for no retry.
    if (resultsAreObjects) {
        static const QStringList permanent{QStringLiteral("BAD_RANGE"), QStringLiteral("BAD_TYPE"),
                                           QStringLiteral("BAD_DURATION")};
        // An answer may only settle events of the batch it answers.
        const QSet<QString> sent(batchIds.begin(), batchIds.end());
        // Only the first failed item's code and message reach the user; later failures still
        // decide removal but add no text.
        bool firstFailure = true;
        for (const QJsonValue& value : results) {
            const QJsonObject item = value.toObject();
            const QString clientId = stringMember(item, "clientId").value_or(QString());
            if (clientId.isEmpty()) {
                continue;
            }
            const QJsonValue ok = item.value(QStringLiteral("ok"));
            // Only a JSON true counts as acceptance; "ok": 1 or a missing ok falls through to the
            // failure branch.
            if (ok.isBool() && ok.toBool()) {
                if (sent.contains(clientId)) {
                    outcome.idsToRemove << clientId;
                }
                continue;
            }
            const QString code = stringMember(item, "code").value_or(QStringLiteral("UNKNOWN"));
            if (firstFailure) {
                firstFailure = false;
                outcome.errorMessage =
                    tr("事件被拒（%1）：%2").arg(code, stringMember(item, "msg").value_or(code));
            }
            // Codes listed in permanent drop the event; any other code, the UNKNOWN default
            // included, keeps it queued for a later batch.
            if (permanent.contains(code) && sent.contains(clientId)) {
                outcome.idsToRemove << clientId;
            }
        }
        return outcome;
    }
    const QJsonValue ok = object.value(QStringLiteral("ok"));
    if (ok.isBool() && ok.toBool()) {
        outcome.idsToRemove = batchIds;
        return outcome;
    }
    const QString code = stringMember(object, "code").value_or(QStringLiteral("ERR"));
    outcome.retryWholeBatch = true;
    outcome.errorMessage = code + QStringLiteral(": ") + stringMember(object, "msg").value_or(code);
    return outcome;
}

void Uploader::handleAnswer(const QStringList& batchIds, const HttpResult& result) {
    // Cleared first, so every path below, early returns included, lets the next flush send.
    inFlight_ = false;
    if (result.transportError) {
        emit failed(result.errorString);
        scheduleFlush(kRetryMs);
        return;
    }
    // No retry is armed here; uploads wait until something calls flush or scheduleFlush again.
    if (result.status == 401) {
        emit unauthorized();
        return;
    }
    // Redirects are not followed (the token stays with the host it was made
    // for), so a 3xx is as unanswered as a server error.
    if (result.status >= 500 || (result.status >= 300 && result.status <= 399)) {
        scheduleFlush(kRetryMs);
        return;
    }
    // An answer for a batch that no longer belongs to a pairing changes nothing.
    if (!pairing_.hasCredentials()) {
        return;
    }
    const FlushOutcome outcome = classifyUploadAnswer(result.status, result.body, batchIds);
    if (outcome.retryWholeBatch) {
        emit failed(outcome.errorMessage);
        scheduleFlush(kRetryMs);
        return;
    }
    const int before = queue_.size();
    const int remaining =
        queue_.removeIds(QSet<QString>(outcome.idsToRemove.begin(), outcome.idsToRemove.end()));
    emit answerApplied(remaining, clock_.now(), outcome.errorMessage);
    if (remaining == 0) {
        return;
    }
    // Progress resets the backoff, so the next stall starts again at 1 s.
    if (remaining < before) {
        backoffMs_ = kNextBatchMs;
        scheduleFlush(kNextBatchMs);
    } else {
        // Nothing moved: every event was turned away for now. Asking again
        // each second would only repeat the same answer.
        scheduleFlush(backoffMs_);
        // Repeated stalls wait 1, 2, 4 ... 256 s; the doubling past that is capped, so each later
        // wait is 300 s until progress resets it.
        backoffMs_ = std::min(backoffMs_ * 2, kMaxBackoffMs);
    }
}
