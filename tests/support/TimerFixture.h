#pragma once

#include <memory>

#include <QDir>
#include <QTemporaryDir>

#include "FakeClock.h"
#include "ManualTimerSources.h"
#include "RecordingCollaborators.h"
#include "platform/Preferences.h"
#include "timer/TimerManager.h"

// A TimerManager on a fake clock, a private settings file, manual timer
// sources and recording collaborators.
struct TimerFixture {
    QTemporaryDir dir;
    FakeClock clock;
    std::unique_ptr<Preferences> preferences;
    RecordingReminders reminders;
    RecordingSync sync;
    ManualTimerSources* sources = nullptr;  // owned by the manager
    HistoryLog* history = nullptr;          // none unless a test sets one
    std::unique_ptr<TimerManager> manager;

    TimerFixture() { preferences = std::make_unique<Preferences>(settingsPath()); }

    QString settingsPath() const { return dir.filePath(QStringLiteral("vorbel.ini")); }

    TimerManager& create() {
        auto owned = std::make_unique<ManualTimerSources>();
        sources = owned.get();
        manager =
            std::make_unique<TimerManager>(clock, *preferences, reminders, sync, std::move(owned),
                                           history);
        return *manager;
    }

    // n beats, one second of fake time apart.
    void run(int seconds) {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1);
            sources->fireTick();
        }
    }

    // What a fresh process would read back from the settings file.
    std::unique_ptr<Preferences> reread() const {
        return std::make_unique<Preferences>(settingsPath());
    }
};
