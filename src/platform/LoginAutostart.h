#pragma once

#include <QString>

class Preferences;

// Starting at login through an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/vorbel.desktop). The entry on disk is the only
// record of the choice: the desktop's own settings and a user deleting the
// file by hand are respected, and the menu shows whatever is there.
class LoginAutostart {
public:
    explicit LoginAutostart(Preferences& preferences, QString entryPath = defaultEntryPath(),
                            QString programPath = {});

    static QString defaultEntryPath();

    // An entry is there and not switched off (Hidden, X-GNOME-Autostart-enabled).
    bool isEnabled() const;
    // Writes or removes the entry; false, said once on the console, when
    // that failed (what is on disk is then unchanged).
    bool setEnabled(bool enabled);
    // The very first start turns it on, once, when there is no entry at all;
    // later starts, and an entry already there, are left to the user.
    // True when it did turn it on just now.
    bool applyFirstStart();
    // What the user is told then.
    static QString firstStartText();

    // What the entry runs: the program by name when that name finds this
    // very program on the PATH (installed), else its full path (a build tree).
    QString program() const;
    // That program as the entry's Exec value, quoted where needed.
    QString execLine() const;
    static QString entryText(const QString& program);

private:
    Preferences& preferences_;
    QString entryPath_;
    QString programPath_;
};
