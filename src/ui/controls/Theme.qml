pragma Singleton
import QtQuick

// The shared palette and measures of the program's panels.
QtObject {
    readonly property int spacing: 24
    readonly property int spacingCompact: 8
    readonly property int cornerRadius: 12

    readonly property color primary: "#0A84FF"
    readonly property color primaryLight: Qt.rgba(0x0A / 255, 0x84 / 255, 1, 0.75)
    readonly property color buttonGradientStart: "#0071E3"
    readonly property color buttonGradientEnd: Qt.rgba(0, 0x71 / 255, 0xE3 / 255, 0.85)
    readonly property color trackActiveStart: Qt.rgba(0x0A / 255, 0x84 / 255, 1, 0.6)
    readonly property color trackActiveEnd: Qt.rgba(0x64 / 255, 0xD2 / 255, 1, 0.5)
    readonly property color textPrimary: "#1A2B4A"
    readonly property color textSecondary: "#6B7FA3"
    readonly property color textTertiary: "#A0B0CC"
    readonly property color trackBackground: "#D0DFFA"
    readonly property color ringTrack: "#D8E8FF"

    readonly property string fontFamily: "Noto Sans CJK SC"
    readonly property string symbolFontFamily: "Material Icons"
}
