/*
 * Implements both CompanionLink variants. ServiceCompanionLink reads the state straight from the
 * SyncService and relays its six change signals as one stateChanged. RemoteCompanionLink holds the
 * state from the last kState line and sends each request as a line to the tray. It calls the
 * waiting callback when the matching paired or unpaired line comes back. Answers are matched only
 * by their kind, so just one waiting callback per kind is kept.
 */
#include "ui/pairing/CompanionLink.h"

#include <utility>

#include "sync/SyncService.h"
#include "ui/pairing/PairingProcess.h"

ServiceCompanionLink::ServiceCompanionLink(SyncService& sync, QObject* parent)
    : CompanionLink(parent), sync_(&sync) {
    for (auto signal : {&SyncService::isPairedChanged, &SyncService::deviceLabelChanged,
                        &SyncService::pendingCountChanged, &SyncService::lastSyncAtChanged,
                        &SyncService::lastErrorChanged, &SyncService::tokenInPlainFileChanged}) {
        connect(&sync, signal, this, &CompanionLink::stateChanged);
    }
}

CompanionLink::State ServiceCompanionLink::state() const {
    if (!sync_) {
        // A destroyed service reads as the default, unpaired state; the requests below then do
        // nothing and never call done.
        return {};
    }
    return {sync_->isPaired(),   sync_->deviceLabel(), sync_->pendingCount(),
            sync_->lastSyncAt(), sync_->lastError(),   sync_->tokenInPlainFile()};
}

void ServiceCompanionLink::pair(const QString& text, Done done) {
    if (!sync_) {
        return;
    }
    sync_->pair(text, [done = std::move(done)](const PairingOutcome& outcome) {
        // Only a SyncError outcome counts as failure; any other alternative reports success with
        // no error.
        if (const auto* error = std::get_if<SyncError>(&outcome)) {
            done(error->errorDescription());
        } else {
            done(std::nullopt);
        }
    });
}

void ServiceCompanionLink::unpair(QObject* context, Done done) {
    if (!sync_) {
        return;
    }
    sync_->unpairAsync(context, [done = std::move(done)](const SyncService::UnpairResult& result) {
        // A failed unpair reports the service's message as the error; a successful one reports
        // none.
        done(result.success ? std::nullopt : std::optional<QString>(result.message));
    });
}

void ServiceCompanionLink::flush() {
    if (sync_) {
        sync_->flush();
    }
}

RemoteCompanionLink::RemoteCompanionLink(std::function<void(const QByteArray&)> send,
                                         QObject* parent)
    : CompanionLink(parent), send_(std::move(send)) {}

bool RemoteCompanionLink::takeLine(const QByteArray& line) {
    if (const std::optional<State> state = PairingProcess::readStateLine(line)) {
        // The defaulted == compares every field, so a resent identical state emits nothing.
        if (*state != state_) {
            state_ = *state;
            emit stateChanged();
        }
        return true;
    }
    if (const auto outcome = PairingProcess::readTextLine(line, PairingProcess::kPaired)) {
        // The callback is cleared before it runs, so a repeated answer line finds nothing, and a
        // pair request made inside the callback keeps its own callback.
        if (Done done = std::exchange(pairDone_, {})) {
            done(*outcome);
        }
        return true;
    }
    if (const auto outcome = PairingProcess::readTextLine(line, PairingProcess::kUnpaired)) {
        Done done = std::exchange(unpairDone_, {});
        // The context is checked only when a callback was waiting; if the context has been
        // destroyed, the callback is dropped without running.
        if (done && std::exchange(unpairContext_, nullptr)) {
            done(*outcome);
        }
        return true;
    }
    return false;
}

void RemoteCompanionLink::pair(const QString& text, Done done) {
    // A new request replaces any callback still waiting, so only the latest one hears the answer.
    pairDone_ = std::move(done);
    send_(PairingProcess::textLine(PairingProcess::kPair, text));
}

void RemoteCompanionLink::unpair(QObject* context, Done done) {
    unpairContext_ = context;
    unpairDone_ = std::move(done);
    send_(PairingProcess::kUnpair);
}

void RemoteCompanionLink::flush() {
    send_(PairingProcess::kFlush);
}
