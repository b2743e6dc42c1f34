#pragma once

#include <QByteArray>
#include <QList>

#include "timer/DNDPeriod.h"
#include "ui/controls/WindowProcess.h"

class DNDSettingsWindowController;
class TimerDNDPeriods;
class TimerManager;

// The do-not-disturb window in a process of its own. The timer stays here:
// the window gets the periods and whether one applies now as a line
// (kPeriods, at its start and after every change), and asks for each change
// in a line of its own (kAdd, kToggle, kRemove); the change made, the new
// list goes back to it.
class DNDSettingsProcess : public WindowProcess {
    Q_OBJECT
public:
    static constexpr char kOption[] = "--dnd-window";
    // "periods {"active":false,"periods":[...]}" (the stored form of each)
    static constexpr char kPeriods[] = "periods ";
    // "add {...}": one period; "toggle ID", "remove ID": by its id.
    static constexpr char kAdd[] = "add ";
    static constexpr char kToggle[] = "toggle ";
    static constexpr char kRemove[] = "remove ";

    static QByteArray periodsLine(const QList<DNDPeriod>& periods, bool active);
    // Reads a kPeriods line; nothing when it is not one or does not parse.
    struct Periods {
        QList<DNDPeriod> periods;
        bool active = false;
    };
    static std::optional<Periods> readPeriodsLine(const QByteArray& line);

    explicit DNDSettingsProcess(TimerManager& timerManager, QObject* parent = nullptr);
    ~DNDSettingsProcess() override;

    // Starts the window, or brings the one that is up forward.
    void show();
    // The window opened in this process because the program could not be
    // started (null while it never had to be).
    DNDSettingsWindowController* fallback() const { return fallback_; }

protected:
    void started() override;
    bool takeLine(const QByteArray& line) override;
    void openHere() override;

private:
    void sendPeriods();

    TimerDNDPeriods* periods_;
    DNDSettingsWindowController* fallback_ = nullptr;
};
