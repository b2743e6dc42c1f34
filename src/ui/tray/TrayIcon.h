#pragma once

#include <QIcon>
#include <QString>

// What the tray icon shows. Trays show icons, not text, so the countdown is
// drawn into the icon: the minutes over a ring of the phase's progress. Two
// equal faces give identical pixels, so the icon is only pushed to the tray
// host when the face changes (once a minute in a long phase, not every
// second).
struct TrayIconFace {
    QString label;      // minutes left (rounded up), or seconds in the last minute
    int ringSteps = 0;  // progress, in 1/kRingSteps of the circle
    bool lastMinute = false;
    bool restPhase = false;
    bool running = true;
    bool dnd = false;

    static constexpr int kRingSteps = 48;
    // From this length of a ring step on, the ring moves with the minutes.
    static constexpr qint64 kMinuteAlignedStepSeconds = 30;

    static TrayIconFace of(qint64 remainingSeconds, qint64 phaseTotalSeconds, bool restPhase,
                           bool running, bool dnd);
    QIcon render() const;
    QImage renderImage(int size) const;

    bool operator==(const TrayIconFace&) const = default;
};
