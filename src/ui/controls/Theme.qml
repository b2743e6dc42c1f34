pragma Singleton
import QtQuick

// The palette and measures of every QML window: each colour the views use is
// named here once. (What C++ paints, the tray icon and the card, takes its
// colours from Colors.h.)
QtObject {
    readonly property int spacing: 24
    readonly property int spacingCompact: 8
    readonly property int cornerRadius: 12

    readonly property color primary: "#0A84FF"
    readonly property color primaryLight: primaryAlpha(0.75)
    readonly property color buttonGradientStart: "#0071E3"
    readonly property color buttonGradientEnd: Qt.rgba(0, 0x71 / 255, 0xE3 / 255, 0.85)
    readonly property color trackActiveStart: primaryAlpha(0.6)
    readonly property color trackActiveEnd: Qt.rgba(0x64 / 255, 0xD2 / 255, 1, 0.5)
    readonly property color textPrimary: "#1A2B4A"
    readonly property color textSecondary: "#6B7FA3"
    readonly property color textTertiary: "#A0B0CC"
    readonly property color trackBackground: "#D0DFFA"
    readonly property color ringTrack: "#D8E8FF"
    readonly property color ringEnd: "#64D2FF"

    readonly property color rest: "#30B350"
    readonly property color restLight: "#8BE3A3"
    readonly property color green: "#34C759"
    readonly property color greenBright: "#30D158"
    readonly property color warning: "#FF9500"
    readonly property color warningBackground: "#FFF3E0"
    readonly property color error: "#FF3B30"
    readonly property color hint: Qt.rgba(0.58, 0.34, 0.05, 1)
    readonly property color macSecondaryText: "#6E6E73"

    // The statistics window's spans and bars, by what the time was.
    readonly property color spanSitting: "#FF9500"
    readonly property color spanRest: "#30B350"
    readonly property color spanPause: "#A0B0CC"
    readonly property color spanDnd: "#AF52DE"
    function spanColour(kind) {
        return kind === "sitting" ? spanSitting : kind === "rest" ? spanRest
             : kind === "dnd" ? spanDnd : spanPause
    }

    readonly property color panelTop: "#F5F9FF"
    readonly property color panelBottom: "#EBF3FF"
    readonly property color windowBackground: "#ECECEC"
    readonly property color fieldBackground: "#FFFFFF"
    readonly property color fieldBorder: "#C8C8C8"
    readonly property color separator: "#D8D8D8"
    readonly property color switchOff: "#C8D8F0"
    readonly property color rowEnabled: "#F0F5FF"
    readonly property color pressed: "#E8F0FF"
    readonly property color focusRing: primaryAlpha(0.55)

    // The program's blue, a shadow's black and the ink's dark blue at an
    // opacity.
    function primaryAlpha(alpha) { return Qt.rgba(0x0A / 255, 0x84 / 255, 1, alpha) }
    function shadow(alpha) { return Qt.rgba(0, 0, 0, alpha) }
    function inkAlpha(alpha) { return Qt.rgba(0x1A / 255, 0x2B / 255, 0x4A / 255, alpha) }

    readonly property string fontFamily: "Noto Sans CJK SC"
    readonly property string symbolFontFamily: "Material Icons"
}
