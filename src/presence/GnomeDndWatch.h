#pragma once

#include <QLibrary>

#include "presence/BusySource.h"

// GNOME's do-not-disturb switch: the org.gnome.desktop.notifications
// setting show-banners, off while it is on, through GSettings, which says
// when it changes. GIO is loaded on GNOME only (where the desktop's own
// theme support has loaded it already), so other desktops pay nothing.
class GnomeDndWatch final : public BusySource {
    Q_OBJECT
public:
    explicit GnomeDndWatch(QObject* parent = nullptr);
    ~GnomeDndWatch() override;

    bool available() const override { return settings_ != nullptr; }
    void start() override;

    void read();  // for GSettings' change callback

private:
    QLibrary gio_;
    void* settings_ = nullptr;
    int (*getBoolean_)(void*, const char*) = nullptr;
    void (*unref_)(void*) = nullptr;
    bool started_ = false;
};
