// Fuzz target for what a companion (or whatever answers in its place) sends
// back: the pairing claim's answer and the upload's answer. The first byte
// picks the endpoint, the next two the HTTP status, the rest is the body.
#include <cstdint>
#include <cstdlib>

#include <QSet>
#include <QStringList>

#include "Require.h"
#include "sync/ClaimAnswer.h"
#include "sync/PairingStore.h"
#include "sync/Uploader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    const int status = 100 + (data[1] << 8 | data[2]) % 500;
    const QByteArray body(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));

    if (data[0] % 2 == 0) {
        const auto answer = parseClaimAnswer(status, body);
        if (const auto* grant = std::get_if<ClaimGrant>(&answer)) {
            require(PairingStore::isUsableToken(grant->deviceToken));
        } else {
            const SyncError& error = std::get<SyncError>(answer);
            require(error.kind == SyncError::Kind::Decoding ||
                    (error.kind == SyncError::Kind::Http && error.statusCode == status));
            require(!error.errorDescription().isEmpty());
        }
        return 0;
    }

    const QStringList batch{QStringLiteral("A"), QStringLiteral("B"),
                            QStringLiteral("2F1C7E0A-0000-4000-8000-000000000001")};
    const FlushOutcome outcome = Uploader::classifyUploadAnswer(status, body, batch);
    const QSet<QString> sent(batch.begin(), batch.end());
    for (const QString& id : outcome.idsToRemove) {
        require(sent.contains(id));  // never an event that was not sent
    }
    if (outcome.retryWholeBatch) {
        require(outcome.idsToRemove.isEmpty());
        require(!outcome.errorMessage.isEmpty());
    }
    return 0;
}
