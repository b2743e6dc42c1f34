import QtQuick

// The filled call-to-action button: shrinks to 97 % while pressed, with a
// smaller shadow, easing out over 0.15 s.
Item {
    id: root

    property alias text: label.text
    property color fillStart: Theme.buttonGradientStart
    property color fillEnd: Theme.buttonGradientEnd
    signal clicked()

    activeFocusOnTab: true
    Keys.onSpacePressed: root.clicked()
    Keys.onReturnPressed: root.clicked()
    Keys.onEnterPressed: root.clicked()
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: root.clicked()

    implicitHeight: label.implicitHeight + 22
    implicitWidth: label.implicitWidth + 40
    scale: mouse.pressed ? 0.97 : 1.0
    Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }

    // A soft shadow from two translucent rounded rectangles (no shader effects).
    Rectangle {
        x: 0; width: parent.width; height: parent.height
        y: mouse.pressed ? 1 : 2
        radius: Theme.cornerRadius
        color: Theme.shadow(mouse.pressed ? 0.10 : 0.14)
        Behavior on y { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
    }
    Rectangle {
        anchors.fill: parent
        radius: Theme.cornerRadius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: root.fillStart }
            GradientStop { position: 1; color: root.fillEnd }
        }
    }
    Text {
        id: label
        anchors.centerIn: parent
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.DemiBold
    }
    FocusRing { radius: Theme.cornerRadius + 3 }
    MouseArea {
        id: mouse
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
