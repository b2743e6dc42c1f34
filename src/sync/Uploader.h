#pragma once

#include <optional>

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimer>

struct HttpResult;
class Clock;
class CompanionClient;
class EventQueue;
class PairingStore;

// What an upload answer means for the queue.
struct FlushOutcome {
    QStringList idsToRemove;
    bool retryWholeBatch = false;
    QString errorMessage;  // empty: none
};

// Sends the queue to "/httpReport" in batches of 50, one request at a time,
// and applies each answer: events the companion accepted or rejected for good
// leave the queue, everything else stays for a later try.
//
// Retries: 60 s after a failed request, an error status or an answer that is
// no acceptance; after an answer that removed nothing while events remain,
// 1 s doubling up to 5 min, back to 1 s once something moves again.
class Uploader : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatchSize = 50;
    static constexpr int kRetryMs = 60 * 1000;
    static constexpr int kNextBatchMs = 1000;
    static constexpr int kMaxBackoffMs = 5 * 60 * 1000;

    Uploader(PairingStore& pairing, EventQueue& queue, CompanionClient& client, Clock& clock,
             QObject* parent = nullptr);

    // Starts one upload now if paired, idle and something is queued.
    void flush();
    // (Re)arms the one-shot flush; only the last one armed fires.
    void scheduleFlush(int delayMs);
    // A new event is news: a stalled queue is tried again soon.
    void resetBackoff() { backoffMs_ = kNextBatchMs; }

    std::optional<int> pendingFlushDelayMs() const;
    void runPendingFlushNow();

    // The meaning of an answer with this status below 500 (and not 3xx).
    // Only ids of the batch that was sent are ever removed.
    static FlushOutcome classifyUploadAnswer(int status, const QByteArray& body,
                                             const QStringList& batchIds);

signals:
    // An answer was applied: the queue holds `remaining`, `error` (empty:
    // none) is the news for the user.
    void answerApplied(int remaining, const QDateTime& at, const QString& error);
    // A failure worth showing; the queue is unchanged.
    void failed(const QString& error);
    // The companion answered 401.
    void unauthorized();

private:
    void handleAnswer(const QStringList& batchIds, const HttpResult& result);

    PairingStore& pairing_;
    EventQueue& queue_;
    CompanionClient& client_;
    Clock& clock_;
    bool inFlight_ = false;
    int backoffMs_ = kNextBatchMs;
    QTimer flushTimer_;
};
