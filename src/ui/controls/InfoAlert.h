#pragma once

#include <QString>

class QMessageBox;

// An informational message box in the program's style: one button, an icon
// from the symbol set, kept above other windows but modal to nothing and
// without a nested event loop, freed when closed.
namespace InfoAlert {
// Wide enough for any reminder or About line on one line at the default font.
inline constexpr int kMinimumWidth = 380;
struct Content {
    QString windowTitle;
    QString heading;
    QString text;
    QString button;
    QString symbol;
    QString accessibleDescription;
};
QMessageBox* build(const Content& content);
// Builds and shows it; returns at once.
QMessageBox* show(const Content& content);
}  // namespace InfoAlert
