import QtQuick

// The ring around a control that has the keyboard focus (reached with Tab).
Rectangle {
    property Item control: parent
    property real inset: -3

    anchors.fill: parent
    anchors.margins: inset
    visible: control.activeFocus
    color: "transparent"
    radius: height / 2 < 10 ? height / 2 : 10
    border.width: 2
    border.color: Theme.focusRing
}
