#pragma once

#include "platform/SecretStore.h"

// A secret store that lives in memory and counts how often it is asked.
class MemorySecretStore final : public SecretStore {
public:
    std::optional<QString> secret;
    int loads = 0;

    std::optional<QString> load() override {
        ++loads;
        return secret;
    }
    bool save(const QString& value) override {
        secret = value;
        return true;
    }
    void remove() override {
        secret.reset();
    }
};
