#pragma once

#include <QPointer>

#include "platform/SecretStore.h"

// A secret store that lives in memory. It answers at once, unless the test
// holds its answers back (`deferred`) to see what happens meanwhile, or makes
// it refuse saves as a locked keyring would.
class MemorySecretStore final : public SecretStore {
public:
    std::optional<QString> secret;
    bool deferred = false;
    bool refuseSaves = false;
    bool plainFile = false;  // as a desktop without a Secret Service would
    int saves = 0;
    int loads = 0;

    void load(QObject* context, std::function<void(std::optional<QString>)> done) override {
        ++loads;
        answer(context, [this, done] { done(secret); });
    }
    void save(const QString& value, QObject* context,
              std::function<void(SaveResult)> done) override {
        ++saves;
        answer(context, [this, value, done] {
            if (refuseSaves) {
                done(SaveResult::Failed);
                return;
            }
            secret = value;
            done(SaveResult::Stored);
        });
    }
    void remove() override { secret.reset(); }
    bool keptInPlainFile() const override { return plainFile && secret.has_value(); }

    // Delivers the answers held back so far.
    void release() {
        const auto held = std::move(held_);
        held_.clear();
        for (const auto& [context, call] : held) {
            if (context) {
                call();
            }
        }
    }

private:
    void answer(QObject* context, std::function<void()> call) {
        if (deferred) {
            held_.append({QPointer<QObject>(context), std::move(call)});
        } else {
            call();
        }
    }
    QList<QPair<QPointer<QObject>, std::function<void()>>> held_;
};
