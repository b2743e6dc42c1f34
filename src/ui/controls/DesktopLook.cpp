/*
 * Applies the desktop's XSettings to the Qt application: the interface font from a Pango-style
 * description, cursor blink, double-click interval, drag threshold and icon theme. The constructor
 * applies the current values at once and again on each change the XSettings object reports.
 * fontFromDescription reads the description from its end: font variations are dropped, then a size
 * is taken, then known style words, and what remains is the comma-separated family list.
 */
#include "ui/controls/DesktopLook.h"

#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QRegularExpression>
#include <QStyleHints>

namespace {
// Pango's style words, each with what it sets.
struct StyleWord {
    // The kind picks which QFont setter fontFromDescription passes the value to.
    enum Kind { Weight, Style, Stretch, Variant } kind;
    int value;
};

// A function-local static: built on the first call and shared by every later one.
const QHash<QString, StyleWord>& styleWords() {
    static const QHash<QString, StyleWord> words{
        {QStringLiteral("thin"), {StyleWord::Weight, QFont::Thin}},
        {QStringLiteral("ultra-light"), {StyleWord::Weight, QFont::ExtraLight}},
        {QStringLiteral("extra-light"), {StyleWord::Weight, QFont::ExtraLight}},
        {QStringLiteral("light"), {StyleWord::Weight, QFont::Light}},
        {QStringLiteral("semi-light"), {StyleWord::Weight, 350}},
        {QStringLiteral("demi-light"), {StyleWord::Weight, 350}},
        {QStringLiteral("book"), {StyleWord::Weight, 380}},
        {QStringLiteral("regular"), {StyleWord::Weight, QFont::Normal}},
        {QStringLiteral("normal"), {StyleWord::Weight, QFont::Normal}},
        {QStringLiteral("medium"), {StyleWord::Weight, QFont::Medium}},
        {QStringLiteral("semi-bold"), {StyleWord::Weight, QFont::DemiBold}},
        {QStringLiteral("demi-bold"), {StyleWord::Weight, QFont::DemiBold}},
        {QStringLiteral("bold"), {StyleWord::Weight, QFont::Bold}},
        {QStringLiteral("ultra-bold"), {StyleWord::Weight, QFont::ExtraBold}},
        {QStringLiteral("extra-bold"), {StyleWord::Weight, QFont::ExtraBold}},
        {QStringLiteral("heavy"), {StyleWord::Weight, QFont::Black}},
        {QStringLiteral("black"), {StyleWord::Weight, QFont::Black}},
        {QStringLiteral("ultra-heavy"), {StyleWord::Weight, QFont::Black}},
        {QStringLiteral("ultra-black"), {StyleWord::Weight, QFont::Black}},
        {QStringLiteral("extra-black"), {StyleWord::Weight, QFont::Black}},
        {QStringLiteral("roman"), {StyleWord::Style, QFont::StyleNormal}},
        {QStringLiteral("italic"), {StyleWord::Style, QFont::StyleItalic}},
        {QStringLiteral("oblique"), {StyleWord::Style, QFont::StyleOblique}},
        {QStringLiteral("small-caps"), {StyleWord::Variant, QFont::SmallCaps}},
        {QStringLiteral("ultra-condensed"), {StyleWord::Stretch, QFont::UltraCondensed}},
        {QStringLiteral("extra-condensed"), {StyleWord::Stretch, QFont::ExtraCondensed}},
        {QStringLiteral("condensed"), {StyleWord::Stretch, QFont::Condensed}},
        {QStringLiteral("semi-condensed"), {StyleWord::Stretch, QFont::SemiCondensed}},
        {QStringLiteral("semi-expanded"), {StyleWord::Stretch, QFont::SemiExpanded}},
        {QStringLiteral("expanded"), {StyleWord::Stretch, QFont::Expanded}},
        {QStringLiteral("extra-expanded"), {StyleWord::Stretch, QFont::ExtraExpanded}},
        {QStringLiteral("ultra-expanded"), {StyleWord::Stretch, QFont::UltraExpanded}},
    };
    return words;
}

// Only an Int value counts; a missing one or one of another type gives -1, which the checks in
// apply treat as not set.
int intSetting(const XSettingsValues& settings, const char* name) {
    const QVariant value = settings.value(name);
    return value.typeId() == QMetaType::Int ? value.toInt() : -1;
}
}  // namespace

DesktopLook::DesktopLook(QObject* parent) : QObject(parent) {
    connect(&settings_, &XSettings::changed, this, [this] { apply(settings_.values()); });
    apply(settings_.values());
}

std::optional<QFont> DesktopLook::fontFromDescription(const QString& description) {
    // Split on runs of whitespace with empty parts dropped, so extra spaces make no empty words.
    QStringList words = description.split(QRegularExpression(QStringLiteral("\\s+")),
                                          Qt::SkipEmptyParts);
    // Font variations ("@wght=300") come last and mean nothing to QFont.
    while (!words.isEmpty() && words.last().startsWith(u'@')) {
        words.removeLast();
    }
    QFont font;
    if (!words.isEmpty()) {
        // The size is the last word; a "px" ending means pixels, otherwise points. "Cantarell 11"
        // gives 11 points and leaves the word "Cantarell".
        QString size = words.last();
        const bool pixels = size.endsWith(QStringLiteral("px"));
        if (pixels) {
            size.chop(2);
        }
        bool number = false;
        const double value = size.toDouble(&number);
        // A last word that is not a number keeps the default size and stays, to be read as a style
        // word or part of a family.
        if (number) {
            // Beyond these no interface font is meant.
            if (value < 1 || value > 200) {
                return std::nullopt;
            }
            if (pixels) {
                font.setPixelSize(qRound(value));
            } else {
                font.setPointSizeF(value);
            }
            words.removeLast();
        }
    }
    // Style words are taken from the end, lower-cased, until one is not known; "Noto Sans Bold
    // Italic 10" ends up italic, bold and of family "Noto Sans", while in "Bold Sans 10" the word
    // "Bold" stays in the family name.
    while (!words.isEmpty()) {
        const auto word = styleWords().constFind(words.last().toLower());
        if (word == styleWords().constEnd()) {
            break;
        }
        switch (word->kind) {
        case StyleWord::Weight:
            font.setWeight(QFont::Weight(word->value));
            break;
        case StyleWord::Style:
            font.setStyle(QFont::Style(word->value));
            break;
        case StyleWord::Stretch:
            font.setStretch(word->value);
            break;
        case StyleWord::Variant:
            // Small caps is the only word of this kind in the table.
            font.setCapitalization(QFont::SmallCaps);
            break;
        }
        words.removeLast();
    }
    QStringList families;
    // The remaining words are joined again with single spaces and split at commas, so "DejaVu
    // Sans, Noto Sans" gives two families in order.
    for (const QString& family : words.join(u' ').split(u',')) {
        if (!family.trimmed().isEmpty()) {
            families.append(family.trimmed());
        }
    }
    // A description with nothing left for a family, such as "Bold 12", gives no font at all.
    if (families.isEmpty()) {
        return std::nullopt;
    }
    font.setFamilies(families);
    return font;
}

void DesktopLook::apply(const XSettingsValues& settings) {
    // A missing key converts to an empty string, which gives no font; the application font is set
    // only when the parsed one differs from it.
    if (const auto font = fontFromDescription(settings.value("Gtk/FontName").toString());
        font && *font != QGuiApplication::font()) {
        QGuiApplication::setFont(*font);
    }
    QStyleHints* hints = QGuiApplication::styleHints();
    const int blink = intSetting(settings, "Net/CursorBlink");
    const int blinkTime = intSetting(settings, "Net/CursorBlinkTime");
    // A blink setting of 0 turns flashing off whatever the blink time says; with neither setting
    // present, Qt's current value stays.
    if (blink == 0) {
        hints->setCursorFlashTime(0);
    } else if (blinkTime > 0) {
        hints->setCursorFlashTime(blinkTime);
    }
    // Missing or non-positive values leave Qt's current interval and distance as they are.
    if (const int doubleClick = intSetting(settings, "Net/DoubleClickTime"); doubleClick > 0) {
        hints->setMouseDoubleClickInterval(doubleClick);
    }
    if (const int drag = intSetting(settings, "Net/DndDragThreshold"); drag > 0) {
        hints->setStartDragDistance(drag);
    }
    // An empty name or the theme already in use is left alone.
    if (const QString icons = settings.value("Net/IconThemeName").toString();
        !icons.isEmpty() && icons != QIcon::themeName()) {
        QIcon::setThemeName(icons);
    }
}
