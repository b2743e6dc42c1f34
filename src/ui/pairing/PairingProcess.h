#pragma once

#include <QByteArray>

#include <optional>

#include "ui/controls/WindowProcess.h"
#include "ui/pairing/CompanionLink.h"

class PairingWindowController;
class SyncService;

// The pairing window in a process of its own. The sync service stays here:
// the window gets its state as a line (kState, at its start and after every
// change) and asks for pairing, an upload or unpairing in lines of its own;
// the outcome of a pairing or an unpairing goes back as a line. Texts travel
// as JSON strings, so a server's message with a line break in it stays one
// line.
class PairingProcess : public WindowProcess {
    Q_OBJECT
public:
    static constexpr char kOption[] = "--pairing-window";
    // tray → window
    static constexpr char kState[] = "state ";          // {"isPaired":…,…}
    static constexpr char kPaired[] = "paired ";        // null, or the error as a string
    static constexpr char kUnpaired[] = "unpaired ";    // the same
    // window → tray
    static constexpr char kPair[] = "pair ";            // the text typed, as a string
    static constexpr char kUnpair[] = "unpair";
    static constexpr char kFlush[] = "flush";

    static QByteArray stateLine(const CompanionLink::State& state);
    static std::optional<CompanionLink::State> readStateLine(const QByteArray& line);
    // A line of `verb` followed by a JSON string or null.
    static QByteArray textLine(const char* verb, const std::optional<QString>& text);
    // The string or null after `verb`; nothing when the line is not one.
    static std::optional<std::optional<QString>> readTextLine(const QByteArray& line,
                                                              const char* verb);

    explicit PairingProcess(SyncService& sync, QObject* parent = nullptr);
    ~PairingProcess() override;

    // Starts the window, or brings the one that is up forward.
    void show();
    // The window opened in this process because the program could not be
    // started (null while it never had to be).
    PairingWindowController* fallback() const { return fallback_; }

protected:
    void started() override;
    bool takeLine(const QByteArray& line) override;
    void openHere() override;

private:
    void sendState();

    ServiceCompanionLink* link_;
    PairingWindowController* fallback_ = nullptr;
};
