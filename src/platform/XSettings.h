#pragma once

#include <optional>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QVariant>

class SelectionWatch;

// The X11 desktop's settings as its settings daemon publishes them
// (freedesktop's XSETTINGS: gsd-xsettings on GNOME, xfsettingsd on Xfce, and
// so on): the interface font ("Gtk/FontName"), the cursor's blinking
// ("Net/CursorBlink", "Net/CursorBlinkTime"), the icon theme
// ("Net/IconThemeName") and more. They are what GTK reads on X11; reading
// them directly gives the program the desktop's look without loading GTK.
// Integers come as int, strings as QString, colours as QColor.
using XSettingsValues = QHash<QByteArray, QVariant>;

class XSettings final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Reads the settings of the display Qt is connected to and follows them.
    // Off X11, or with no settings daemon running, values() is empty until
    // one starts.
    explicit XSettings(QObject* parent = nullptr);
    ~XSettings() override;

    const XSettingsValues& values() const { return values_; }

    // The settings in the property's wire format; nothing when it is not
    // one (short, or counts that run past its end).
    static std::optional<XSettingsValues> parse(const QByteArray& data);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // values() changed: a setting was changed, or the daemon came or went.
    void changed();

private:
    void read();

    quint32 selection_ = 0;
    quint32 property_ = 0;
    quint32 owner_ = 0;
    SelectionWatch* ownerWatch_ = nullptr;
    XSettingsValues values_;
    bool filtering_ = false;
};
