/*
 * Loads GIO at run time on GNOME and reads the show-banners setting through GSettings. The watch
 * is busy while banners are off. The constructor resolves every function it needs and creates the
 * settings object only if the schema exists and has the key, which is what available() tests.
 * start connects the change handler once and then reads the value. The destructor releases the
 * settings object.
 */
#include "presence/GnomeDndWatch.h"

#include "platform/CurrentDesktop.h"
#include "presence/BusyTexts.h"

namespace {
constexpr char kSchema[] = "org.gnome.desktop.notifications";
constexpr char kShowBanners[] = "show-banners";

// GSettings' "changed::show-banners" handler.
void changed(void*, const char*, void* watch) {
    // GLib passes the settings object, the key and the user data; only the user data, this watch,
    // is used.
    static_cast<GnomeDndWatch*>(watch)->read();
}
}  // namespace

GnomeDndWatch::GnomeDndWatch(QObject* parent)
    : BusySource(BusyReason::DesktopDnd, BusyTexts::gnomeDnd(), parent),
      gio_(QStringLiteral("gio-2.0"), 0) {
    if (!currentDesktopIs("GNOME") || !gio_.load()) {
        return;
    }
    using SourceDefault = void* (*)();
    using Lookup = void* (*)(void*, const char*, int);
    using HasKey = int (*)(void*, const char*);
    using New = void* (*)(const char*);
    auto sourceDefault =
        reinterpret_cast<SourceDefault>(gio_.resolve("g_settings_schema_source_get_default"));
    auto lookup = reinterpret_cast<Lookup>(gio_.resolve("g_settings_schema_source_lookup"));
    auto hasKey = reinterpret_cast<HasKey>(gio_.resolve("g_settings_schema_has_key"));
    auto schemaUnref = reinterpret_cast<void (*)(void*)>(gio_.resolve("g_settings_schema_unref"));
    auto settingsNew = reinterpret_cast<New>(gio_.resolve("g_settings_new"));
    getBoolean_ = reinterpret_cast<int (*)(void*, const char*)>(gio_.resolve("g_settings_get_boolean"));
    unref_ = reinterpret_cast<void (*)(void*)>(gio_.resolve("g_object_unref"));
    if (!sourceDefault || !lookup || !hasKey || !schemaUnref || !settingsNew || !getBoolean_ ||
        !unref_ || !gio_.resolve("g_signal_connect_data")) {
        return;
    }
    // g_settings_new aborts the program on an unknown schema: look first.
    void* source = sourceDefault();
    // The last argument 1 asks GLib to search the parent schema sources as well.
    void* schema = source ? lookup(source, kSchema, 1) : nullptr;
    if (!schema) {
        return;
    }
    const bool known = hasKey(schema, kShowBanners);
    // The schema is needed only for the key check, so it is released before the settings object is
    // made.
    schemaUnref(schema);
    if (known) {
        settings_ = settingsNew(kSchema);
    }
}

GnomeDndWatch::~GnomeDndWatch() {
    if (settings_) {
        unref_(settings_);  // disconnects the handler with it
    }
}

void GnomeDndWatch::start() {
    // started_ stops a second start from connecting a second handler.
    if (!settings_ || started_) {
        return;
    }
    started_ = true;
    using Connect = unsigned long (*)(void*, const char*, void (*)(), void*, void*, int);
    auto connectData = reinterpret_cast<Connect>(gio_.resolve("g_signal_connect_data"));
    // Passing a null destroy notifier and zero flags means nothing is freed on disconnect and the
    // handler runs before the default one.
    connectData(settings_, "changed::show-banners", reinterpret_cast<void (*)()>(&changed), this,
                nullptr, 0);
    read();
}

void GnomeDndWatch::read() {
    // g_settings_get_boolean returns 0 when banners are hidden, which counts as busy; a non-zero
    // value counts as free.
    setBusy(getBoolean_(settings_, kShowBanners) == 0);
}
