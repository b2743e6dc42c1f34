#pragma once

#include <vector>

#include "reminder/ReminderTexts.h"
#include "timer/TimerCollaborators.h"

class RecordingReminders final : public ReminderDelivery {
public:
    /* Starts as the real reminder texts, so a timer sees the same messages unless a test replaces
       them. */
    QStringList texts = ReminderTexts::messages();
    QStringList popups;
    int notifications = 0;
    int withdrawn = 0;
    bool showing = false;

    QStringList messages() const override { return texts; }
    void showReminderPopup(const QString& message) override { popups << message; }
    void sendReminder() override { ++notifications; }
    bool reminderShowing() const override { return showing; }
    /* Clears showing as well as counting, so a later reminderShowing() reports false. */
    void withdrawReminder() override {
        ++withdrawn;
        showing = false;
    }
};

class RecordingSync final : public SyncReporter {
public:
    struct Period {
        QDateTime start;
        QDateTime end;
    };
    struct StateReport {
        TimerSnapshot state;
        bool force = false;
    };
    struct SyncReport {
        TimerSnapshot state;
        double timeout = 0;
    };

    std::vector<Period> sedentary;
    std::vector<Period> manual;
    std::vector<StateReport> states;
    std::vector<SyncReport> syncStates;

    void reportSedentary(const QDateTime& start, const QDateTime& end) override {
        sedentary.push_back({start, end});
    }
    void reportManual(const QDateTime& start, const QDateTime& end) override {
        manual.push_back({start, end});
    }
    void reportState(const TimerSnapshot& state, bool force) override {
        states.push_back({state, force});
    }
    /* Records the state and the timeout and reports success at once; nothing waits. */
    bool reportStateAndWait(const TimerSnapshot& state, double timeout) override {
        syncStates.push_back({state, timeout});
        return true;
    }
    QString hostName() const override { return QStringLiteral("Mac · Desk"); }

    bool paired = false;
    std::function<void(bool)> pairingObserver;
    /* The context object is not kept. The observer is called at once with the current paired
       value, and again by each setPaired. */
    void observePairing(QObject*, std::function<void(bool)> onChange) override {
        pairingObserver = onChange;
        onChange(paired);
    }
    void setPaired(bool value) {
        paired = value;
        if (pairingObserver) {
            pairingObserver(value);
        }
    }
};
