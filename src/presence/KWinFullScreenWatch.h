#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QTemporaryFile>
#include <QTimer>

#include "presence/BusySource.h"

// Whether the active window is full screen, on KDE Plasma: KWin offers
// other programs no window list, but runs scripts it is handed over D-Bus,
// and a script of a few lines follows the active window and its full-screen
// state and calls back on every change (events only). Only KWin's calls
// count; the script is unloaded when the watch ends, and loaded again if
// KWin restarts. The script's first word says it runs; an error in it, or
// silence, says on the console that full screen goes unseen here.
class KWinFullScreenWatch final : public BusySource, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vorbel.FullScreen")
public:
    explicit KWinFullScreenWatch(QDBusConnection sessionBus, QObject* parent = nullptr);
    ~KWinFullScreenWatch() override;

    bool available() const override;
    void start() override;
    // What KWin is handed to run, calling back to `busName`.
    static QString script(const QString& busName);

public slots:
    // KWin's script calls it.
    Q_SCRIPTABLE void setFullScreen(bool fullScreen);
    Q_SCRIPTABLE void scriptFailed(const QString& error);

private:
    void loadScript();
    void unloadScript();
    QString pluginName() const;
    bool fromKWin() const;
    void scriptNotRunning(const QString& why);

    QDBusConnection bus_;
    QTemporaryFile script_;
    QString kwinOwner_;
    bool registered_ = false;
    QTimer firstWord_;
};
