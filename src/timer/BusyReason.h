#pragma once

#include <QString>

// Why the person should not be interrupted now, as far as the desktop
// tells: a full-screen window (a presentation, a film, a shared screen),
// the desktop's own do-not-disturb, or a call.
enum class BusyReason { None, FullScreen, InCall, DesktopDnd };

// What the tray's tooltip and the panel say while a reminder waits.
namespace BusyTexts {
inline QString reminderHeld(BusyReason reason) {
    switch (reason) {
    case BusyReason::FullScreen:
        return QStringLiteral("提醒已推迟（全屏中）");
    case BusyReason::InCall:
        return QStringLiteral("提醒已推迟（通话中）");
    case BusyReason::DesktopDnd:
        return QStringLiteral("提醒已推迟（勿扰模式）");
    case BusyReason::None:
        break;
    }
    return {};
}
}  // namespace BusyTexts
