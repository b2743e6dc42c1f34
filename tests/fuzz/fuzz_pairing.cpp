// Fuzz target for what the user pastes to pair: the pairing string parser, the
// host normaliser, and the URL the companion host would make. Built for
// libFuzzer by scripts/fuzz; in the normal build a small driver replays the
// seed corpus so the target keeps compiling and its invariants keep holding.
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "Require.h"
#include "sync/NetworkWorker.h"
#include "sync/PairingInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const auto parsed = PairingInput::parsePairingString(text);
    require(PairingInput::canAttemptPair(text) == parsed.has_value());
    if (parsed) {
        require(parsed->host.contains(QLatin1Char('.')));
        require(!parsed->host.contains(QLatin1Char(':')));
        require(parsed->code.toUcs4().size() == 6);
        for (const QChar c : parsed->host + parsed->code) {
            require(!c.isSpace());
        }
        if (const auto url = NetworkWorker::companionUrl(parsed->host, QStringLiteral("/x"))) {
            require(url->scheme() == QLatin1String("https"));
            require(url->userInfo().isEmpty() && !url->hasQuery() && !url->hasFragment());
        }
    }

    const QString host = PairingInput::normalizeHttpHost(text);
    require(!host.endsWith(QLatin1Char('/')));
    if (const auto url = NetworkWorker::companionUrl(host, QStringLiteral("/claimPairingCode"))) {
        require(url->isValid() && !url->host().isEmpty());
        require(url->userInfo().isEmpty() && !url->hasQuery() && !url->hasFragment());
    }
    return 0;
}
