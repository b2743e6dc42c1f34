/*
 * Helpers that block a test until a secret store answers a load or save, spinning the event loop
 * for up to 15 seconds.
 */
#pragma once

#include <QtTest>

#include "platform/SecretStore.h"

// A secret store's answers come through the event loop; these wait for them.
inline std::optional<QString> loadSecret(SecretStore& store) {
    std::optional<std::optional<QString>> answer;
    QObject context;
    store.load(&context, [&answer](std::optional<QString> secret) { answer = secret; });
    // On timeout the string "(no answer)" comes back, so a test can tell a silent store from one
    // that answered with no secret.
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, 15000)) {
        return QStringLiteral("(no answer)");
    }
    return *answer;
}

inline std::optional<SecretStore::SaveResult> saveSecret(SecretStore& store,
                                                         const QString& secret) {
    std::optional<SecretStore::SaveResult> answer;
    QObject context;
    store.save(secret, &context, [&answer](SecretStore::SaveResult r) { answer = r; });
    (void)QTest::qWaitFor([&] { return answer.has_value(); }, 15000);
    return answer;
}
