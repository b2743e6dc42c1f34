#pragma once

#include <QCoreApplication>
#include <QString>

// Why the person should not be interrupted now, as far as the desktop
// tells: a full-screen window (a presentation, a film, a shared screen),
// the desktop's own do-not-disturb, or a call.
enum class BusyReason { None, FullScreen, InCall, DesktopDnd };

// What the tray's tooltip and the panel say while a reminder waits.
class BusyReasonTexts {
    Q_DECLARE_TR_FUNCTIONS(BusyReasonTexts)

public:
    static QString reminderHeld(BusyReason reason) {
        switch (reason) {
            case BusyReason::FullScreen:
                return tr("提醒已推迟（全屏中）");
            case BusyReason::InCall:
                return tr("提醒已推迟（通话中）");
            case BusyReason::DesktopDnd:
                return tr("提醒已推迟（勿扰模式）");
            case BusyReason::None:
                break;
        }
        return {};
    }
};
