#pragma once

#include <optional>

#include <QFont>
#include <QObject>
#include <QString>

#include "platform/XSettings.h"

// The desktop's interface settings, given to Qt where the program runs
// without Qt's GTK platform theme (which would load GTK to read the same
// settings): the interface font, the cursor's blinking, the double-click
// time, the drag distance and the icon theme, at start and whenever the
// desktop changes them. The text scaling needs nothing here: Qt's X11 platform
// follows the desktop's Xft.dpi itself.
class DesktopLook final : public QObject {
    Q_OBJECT
public:
    explicit DesktopLook(QObject* parent = nullptr);

    // Gives Qt what `settings` say; a setting that is missing or out of range
    // leaves Qt's own value.
    static void apply(const XSettingsValues& settings);
    // A font as GTK and Pango write it: "Cantarell 11",
    // "DejaVu Sans Bold Italic 12", "Noto Sans CJK SC, Sans 10.5", "Sans 14px".
    // Nothing for a description without a family or with a size out of reason.
    static std::optional<QFont> fontFromDescription(const QString& description);

private:
    XSettings settings_;
};
