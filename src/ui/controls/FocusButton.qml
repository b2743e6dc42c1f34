import QtQuick
import QtQuick.Controls.Basic

// A flat button that Tab reaches, Space and Return press, and that shows a
// ring while it has the keyboard focus.
AbstractButton {
    id: button

    property color fill: "transparent"
    property real radius: 8
    property color outline: "transparent"

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    background: Rectangle {
        radius: button.radius
        color: button.fill
        border.width: button.visualFocus ? 2 : (button.outline.a > 0 ? 1 : 0)
        border.color: button.visualFocus ? Theme.focusRing : button.outline
        opacity: !button.enabled ? 0.5 : (button.down ? 0.8 : 1)
    }
}
