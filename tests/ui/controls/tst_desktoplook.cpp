/*
 * Checks that desktop settings reach Qt without GTK. An XSETTINGS property parser is fed byte
 * blobs built in either byte order, including truncated or inconsistent ones. A font-description
 * parser is fed GNOME-style font strings. On a live GNOME session, the loaded libraries and the
 * application's font, scale, cursor blink and icon theme are checked before and after gsettings
 * changes them. Property builds the blobs, mappedLibraries and setInterface serve the live test,
 * and main keeps the desktop look object alive for the whole run so changes made during
 * gnomeSettings still reach Qt.
 */
#include <QtTest>

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QProcess>
#include <QScreen>
#include <QStyleHints>
#include <QtEndian>

#include "app/GraphicalSession.h"
#include "platform/XSettings.h"
#include "ui/controls/DesktopLook.h"

namespace {
// An XSETTINGS property as a settings daemon writes it, in either byte order.
class Property {
public:
    // The header is one byte-order byte (1 for big-endian, 0 for little), three zero bytes, a
    // serial and the number of settings; count is written as given, so a row can claim more
    // settings than it appends.
    explicit Property(bool bigEndian, quint32 count) : big_(bigEndian) {
        data_.append(char(bigEndian ? 1 : 0));
        data_.append(3, '\0');
        card32(7);  // serial
        card32(count);
    }
    // An integer setting is type 0 with one CARD32 value; a negative value goes out as its
    // two's-complement bits, so -1 becomes 0xffffffff.
    Property& integer(const QByteArray& name, qint32 value) {
        header(0, name);
        card32(quint32(value));
        return *this;
    }
    // A string is type 1: its byte length, then the bytes padded to a multiple of four; an empty
    // value adds nothing after the length.
    Property& string(const QByteArray& name, const QByteArray& value) {
        header(1, name);
        card32(quint32(value.size()));
        padded(value);
        return *this;
    }
    // A colour is type 2 with four 16-bit channels written red, blue, green, alpha, the order the
    // XSETTINGS layout uses, so the green and blue arguments swap places on the wire.
    Property& color(const QByteArray& name, quint16 r, quint16 g, quint16 b, quint16 a) {
        header(2, name);
        card16(r);
        card16(b);
        card16(g);
        card16(a);
        return *this;
    }
    // Appends bytes as they are, for hand-made settings that break the layout.
    Property& raw(const QByteArray& bytes) {
        data_.append(bytes);
        return *this;
    }
    QByteArray bytes() const { return data_; }

private:
    // Each setting starts with its type byte, a zero byte, the name's length, the padded name and
    // a last-change serial.
    void header(char type, const QByteArray& name) {
        data_.append(type);
        data_.append('\0');
        card16(quint16(name.size()));
        padded(name);
        card32(1);  // last change
    }
    // Pads to the next multiple of four: a 6-byte name such as Net/Bg gets 2 zero bytes, a 12-byte
    // one such as Gtk/FontName gets none.
    void padded(const QByteArray& bytes) {
        data_.append(bytes);
        data_.append((4 - bytes.size() % 4) % 4, '\0');
    }
    // Writes in the byte order chosen in the constructor, so one builder yields either form.
    void card16(quint16 value) {
        char out[2];
        big_ ? qToBigEndian(value, out) : qToLittleEndian(value, out);
        data_.append(out, 2);
    }
    void card32(quint32 value) {
        char out[4];
        big_ ? qToBigEndian(value, out) : qToLittleEndian(value, out);
        data_.append(out, 4);
    }
    bool big_;
    QByteArray data_;
};

// Lists each distinct file path in this process's memory map whose line mentions .so; a library
// mapped in several segments appears once, and an unreadable map yields an empty list.
QStringList mappedLibraries() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList libraries;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // The path is everything from the first slash onward, the last field of a map line.
        const qsizetype path = line.indexOf('/');
        if (path >= 0 && line.contains(".so")) {
            const QString file = QString::fromUtf8(line.mid(path));
            if (!libraries.contains(file)) {
                libraries.append(file);
            }
        }
    }
    return libraries;
}

// True only when gsettings ran and exited with status 0; QProcess::execute returns a negative code
// when the program cannot start or crashes.
bool gsettings(const QStringList& arguments) {
    return QProcess::execute(QStringLiteral("gsettings"), arguments) == 0;
}
// Values are in GVariant text form, so string values carry their own single quotes.
bool setInterface(const QString& key, const QString& value) {
    return gsettings({QStringLiteral("set"), QStringLiteral("org.gnome.desktop.interface"), key,
                      value});
}
}  // namespace

// The desktop's settings where the program keeps Qt's GTK theme out: read
// from XSETTINGS, as GTK reads them, and given to Qt.
class DesktopLookTest : public QObject {
    Q_OBJECT
private slots:
    void wireFormat_data() {
        QTest::addColumn<QByteArray>("property");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QVariantMap>("expected");
        // Expected values: the integer as an int and the colour as a 16-bit-per-channel QColor.
        const QVariantMap three{{QStringLiteral("Gtk/FontName"), QStringLiteral("Cantarell 11")},
                                {QStringLiteral("Net/CursorBlinkTime"), 1200},
                                {QStringLiteral("Net/Bg"), QColor::fromRgba64(0xffff, 0x8000, 0, 0xffff)}};
        // The first two cases are added once per byte order, so both decoders are checked against
        // the same values.
        for (const bool big : {false, true}) {
            const char* order = big ? "big-endian" : "little-endian";
            QTest::addRow("%s: a string, an integer, a colour", order)
                << Property(big, 3)
                       .string("Gtk/FontName", "Cantarell 11")
                       .integer("Net/CursorBlinkTime", 1200)
                       .color("Net/Bg", 0xffff, 0x8000, 0, 0xffff)
                       .bytes()
                << true << three;
            QTest::addRow("%s: a negative integer, an empty string", order)
                << Property(big, 2).integer("Xft/DPI", -1).string("Net/ThemeName", "").bytes()
                << true
                << QVariantMap{{QStringLiteral("Xft/DPI"), -1},
                               {QStringLiteral("Net/ThemeName"), QString()}};
        }
        // A header with a zero count and nothing after it is a valid, empty property.
        QTest::newRow("none at all") << Property(false, 0).bytes() << true << QVariantMap{};
        QTest::newRow("UTF-8 in a string")
            << Property(false, 1).string("Gtk/FontName", "思源黑体 10").bytes() << true
            << QVariantMap{{QStringLiteral("Gtk/FontName"), QStringLiteral("思源黑体 10")}};
        // What another program may have written: never read past the end.
        QTest::newRow("empty") << QByteArray() << false << QVariantMap{};
        // Byte 0 set to 2, which is neither 0 nor 1.
        QTest::newRow("an unknown byte order")
            << Property(false, 0).bytes().replace(0, 1, "\x02") << false << QVariantMap{};
        QTest::newRow("more settings counted than written")
            << Property(false, 2).integer("Net/CursorBlink", 1).bytes() << false << QVariantMap{};
        // The count claims 0xffffffff settings while only one follows, so the parser has to reject
        // it from the bytes actually present.
        QTest::newRow("a count near 2^32")
            << Property(false, 0xffffffff).integer("Net/CursorBlink", 1).bytes() << false
            << QVariantMap{};
        // A name length of 0xffff with only four name bytes behind it.
        QTest::newRow("a name longer than the property")
            << Property(false, 1).raw(QByteArray("\x00\x00\xff\xff" "abcd", 8)).bytes() << false
            << QVariantMap{};
        // A well-formed four-byte name and last-change serial, then a string length of 0xfffffff0
        // with only two bytes after it; 4+4+4+4+2 gives the 18 bytes.
        QTest::newRow("a string longer than the property")
            << Property(false, 1)
                   .raw(QByteArray("\x01\x00\x04\x00" "Name" "\x01\x00\x00\x00" "\xf0\xff\xff\xff"
                                   "ab",
                                   18))
                   .bytes()
            << false << QVariantMap{};
        // Drops the last two bytes of the integer value.
        QTest::newRow("a value cut short")
            << Property(false, 1).integer("Net/CursorBlink", 1).bytes().chopped(2) << false
            << QVariantMap{};
        // Type byte 7, beyond the three known types, with a one-byte name, its padding and a zero
        // serial.
        QTest::newRow("an unknown type")
            << Property(false, 1).raw(QByteArray("\x07\x00\x01\x00" "x\0\0\0" "\0\0\0\0", 12)).bytes()
            << false << QVariantMap{};
    }
    void wireFormat() {
        QFETCH(QByteArray, property);
        QFETCH(bool, valid);
        QFETCH(QVariantMap, expected);
        // parse yields no value for a rejected property; only an accepted one is compared in full.
        const auto parsed = XSettings::parse(property);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QVariantMap got;
            // Keys are decoded as UTF-8 so the map compares with the expected QString keys.
            for (auto it = parsed->cbegin(); it != parsed->cend(); ++it) {
                got.insert(QString::fromUtf8(it.key()), it.value());
            }
            QCOMPARE(got, expected);
        }
    }

    void fontDescriptions_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("families");
        QTest::addColumn<double>("points");  // 0: in pixels
        QTest::addColumn<int>("pixels");     // 0: in points
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        const int normal = QFont::Normal;
        QTest::newRow("GNOME's default") << "Cantarell 11" << true << QStringList{"Cantarell"}
                                         << 11.0 << 0 << normal << false;
        QTest::newRow("a family of several words")
            << "Noto Sans CJK SC 10" << true << QStringList{"Noto Sans CJK SC"} << 10.0 << 0
            << normal << false;
        QTest::newRow("styles before the size")
            << "DejaVu Sans Bold Italic 12" << true << QStringList{"DejaVu Sans"} << 12.0 << 0
            << int(QFont::Bold) << true;
        QTest::newRow("a hyphenated weight, any case")
            << "Inter Semi-Bold 9.5" << true << QStringList{"Inter"} << 9.5 << 0
            << int(QFont::DemiBold) << false;
        QTest::newRow("a family list") << "Cantarell, Noto Sans CJK SC 11" << true
                                       << QStringList{"Cantarell", "Noto Sans CJK SC"} << 11.0
                                       << 0 << normal << false;
        QTest::newRow("pixels") << "Sans 14px" << true << QStringList{"Sans"} << 0.0 << 14
                                << normal << false;
        QTest::newRow("variations after the size")
            << "Source Sans 3 Light 11 @wght=300" << true << QStringList{"Source Sans 3"} << 11.0
            << 0 << int(QFont::Light) << false;
        // The size Qt already has, kept.
        QTest::newRow("no size") << "Cantarell" << true << QStringList{"Cantarell"} << -1.0 << 0
                                 << normal << false;
        // An empty description, one with no family, and sizes of 4000 or 0 all give no font.
        QTest::newRow("nothing") << "" << false << QStringList{} << 0.0 << 0 << normal << false;
        QTest::newRow("styles only") << "Bold 11" << false << QStringList{} << 0.0 << 0 << normal
                                     << false;
        QTest::newRow("a size out of reason") << "Sans 4000" << false << QStringList{} << 0.0 << 0
                                              << normal << false;
        QTest::newRow("a size of nothing") << "Sans 0" << false << QStringList{} << 0.0 << 0
                                           << normal << false;
    }
    void fontDescriptions() {
        QFETCH(QString, description);
        QFETCH(bool, valid);
        QFETCH(QStringList, families);
        QFETCH(double, points);
        QFETCH(int, pixels);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        const auto font = DesktopLook::fontFromDescription(description);
        QCOMPARE(font.has_value(), valid);
        if (!valid) {
            return;
        }
        QCOMPARE(font->families(), families);
        // A positive points value checks the point size, otherwise a positive pixels value checks
        // the pixel size; the no-size row, with -1 points and 0 pixels, falls through to the
        // default QFont point size.
        if (points > 0) {
            QCOMPARE(font->pointSizeF(), points);
        } else if (pixels > 0) {
            QCOMPARE(font->pixelSize(), pixels);
        } else {
            QCOMPARE(font->pointSizeF(), QFont().pointSizeF());
        }
        QCOMPARE(font->weight(), weight);
        QCOMPARE(font->italic(), italic);
    }

    // On GNOME, with the settings daemon a session runs: no GTK and no Mesa
    // in the process, and what GNOME's settings say reaches Qt at start
    // (set before it: DejaVu Serif 13, text scaling 1.25, a 900 ms cursor
    // blink) and when changed.
    void gnomeSettings() {
        // Only an XDG_CURRENT_DESKTOP of exactly GNOME runs the rest; a colon list such as
        // ubuntu:GNOME skips.
        if (!currentDesktopIsGnome()) {
            QSKIP("runs on the GNOME desktop (scripts/with-desktop --gnome)");
        }
        // XSETTINGS is an X11 mechanism, so the test requires the xcb platform.
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        const QStringList libraries = mappedLibraries();
        for (const QString& library : libraries) {
            // Matches on the file name alone; contains also catches a name that ends in _dri.so.
            const QString name = library.section(u'/', -1);
            for (const char* banned : {"libgtk-3", "libgdk-3", "libqgtk3", "libGLX_mesa",
                                       "libEGL_mesa", "libglapi", "libgallium", "_dri.so",
                                       "libGL.so", "libcairo", "libpango"}) {
                QVERIFY2(!name.startsWith(QLatin1String(banned)) &&
                             !name.contains(QLatin1String(banned)),
                         qPrintable(library));
            }
        }

        // The settings arrive after start, so the first check waits for them; the others are read
        // once the font is there.
        QTRY_COMPARE(QGuiApplication::font().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(QGuiApplication::font().pointSizeF(), 13.0);
        QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.25);
        QCOMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 900);

        // Each change is made through gsettings and waited for with QTRY, since it reaches the
        // application asynchronously.
        QVERIFY(setInterface(QStringLiteral("font-name"), QStringLiteral("'Cantarell Bold 15'")));
        QVERIFY(setInterface(QStringLiteral("text-scaling-factor"), QStringLiteral("1.5")));
        // Blinking switched off shows up as a cursor flash time of 0.
        QVERIFY(setInterface(QStringLiteral("cursor-blink"), QStringLiteral("false")));
        QVERIFY(setInterface(QStringLiteral("icon-theme"), QStringLiteral("'HighContrast'")));
        QTRY_COMPARE(QGuiApplication::font().family(), QStringLiteral("Cantarell"));
        QCOMPARE(QGuiApplication::font().pointSizeF(), 15.0);
        QCOMPARE(QGuiApplication::font().weight(), QFont::Bold);
        QTRY_COMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5);
        QTRY_COMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 0);
        QTRY_COMPARE(QIcon::themeName(), QStringLiteral("HighContrast"));
        // With blinking on again, the new blink time of 1500 ms applies.
        QVERIFY(setInterface(QStringLiteral("cursor-blink"), QStringLiteral("true")));
        QVERIFY(setInterface(QStringLiteral("cursor-blink-time"), QStringLiteral("1500")));
        QTRY_COMPARE(QGuiApplication::styleHints()->cursorFlashTime(), 1500);
    }

private:
    static bool currentDesktopIsGnome() {
        return qgetenv("XDG_CURRENT_DESKTOP") == "GNOME";
    }
};

// The application object is made as the program makes it, with the same
// platform options and the desktop's look, before the tests run.
int main(int argc, char* argv[]) {
    // GuiArguments supplies the same platform options the program uses; both the application and
    // qExec take its count and values.
    GuiArguments arguments(argc, argv);
    QApplication app(arguments.count(), arguments.values());
    // Held until qExec returns, so the desktop look keeps applying changes throughout the tests.
    const std::unique_ptr<DesktopLook> look = arguments.followDesktopLook();
    DesktopLookTest test;
    return QTest::qExec(&test, arguments.count(), arguments.values());
}

#include "tst_desktoplook.moc"
