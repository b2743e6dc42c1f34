import QtQuick

// The secondary button: its outline belongs to the caller; behind the label a
// pale fill shows while pressed, easing out over 0.15 s.
Item {
    id: root

    property alias text: label.text
    property color outline: Theme.primary
    property real textOpacity: 1.0
    signal clicked()

    implicitWidth: 90
    implicitHeight: 26
    activeFocusOnTab: true
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: root.clicked()

    Rectangle {
        anchors.fill: parent
        radius: Theme.cornerRadius
        color: mouse.pressed ? Theme.pressed : "transparent"
        border.width: 1
        border.color: root.outline
        Behavior on color { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }
    }
    Text {
        id: label
        anchors.centerIn: parent
        color: Theme.textPrimary
        opacity: root.textOpacity
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: Font.Medium
    }
    FocusRing { radius: Theme.cornerRadius + 3 }
    MouseArea {
        id: mouse
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
