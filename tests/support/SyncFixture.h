#pragma once

#include <memory>

#include <QTemporaryDir>

#include "FakeClock.h"
#include "MemorySecretStore.h"
#include "TestCompanion.h"
#include "platform/Preferences.h"
#include "sync/NetworkWorker.h"
#include "sync/SyncService.h"

// Makes this process trust the test companion's certificate. Set before the
// first request of a NetworkWorker, which reads it once.
inline void trustTestCompanion(const TestCompanion& companion) {
    qputenv("SSL_CERT_FILE", companion.certificatePath().toLocal8Bit());
}

// A SyncService with its own settings file, an in-memory token store and a
// network worker, for tests against a TestCompanion.
struct SyncFixture {
    QTemporaryDir dir;
    Preferences preferences{dir.filePath(QStringLiteral("vorbel.ini"))};
    MemorySecretStore secrets;
    NetworkWorker network;
    FakeClock clock;
    std::unique_ptr<SyncService> service;

    SyncService& start() {
        service = std::make_unique<SyncService>(preferences, secrets, network, clock);
        return *service;
    }
    SyncService& startPaired(const QString& host, const QString& token = QStringLiteral("tok-1")) {
        preferences.setString(PrefKeys::syncHost, host);
        preferences.setString(PrefKeys::syncOpenid, QStringLiteral("openid-123456"));
        secrets.secret = token;
        return start();
    }
    QList<SedentaryEvent> storedQueue() const {
        return SedentaryEvent::decodeList(Preferences(preferences.filePath())
                                              .data(PrefKeys::syncPendingEvents)
                                              .value_or("[]"))
            .value_or(QList<SedentaryEvent>());
    }
};
