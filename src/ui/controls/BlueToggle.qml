import QtQuick

// A switch drawn by the program: a 36 x 20 capsule with a white knob that
// slides to the trailing end when on.
Item {
    id: root

    property alias label: labelText.text
    property bool checked: false
    signal toggled()

    activeFocusOnTab: true
    Keys.onSpacePressed: root.toggled()
    Accessible.role: Accessible.CheckBox
    Accessible.name: label
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.onToggleAction: root.toggled()
    Accessible.onPressAction: root.toggled()

    implicitHeight: 20
    implicitWidth: labelText.implicitWidth + 12 + capsule.width

    Text {
        id: labelText
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        color: Theme.textPrimary
        font.family: Theme.fontFamily
        font.pixelSize: 11
        font.weight: Font.Medium
    }
    Rectangle {
        id: capsule
        objectName: "toggleCapsule"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 20
        radius: 10
        color: root.checked ? Theme.primary : Theme.switchOff
        Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.InOutQuad } }

        Rectangle {  // the knob's shadow
            x: knob.x; y: knob.y + 1
            width: 16; height: 16; radius: 8
            color: Theme.shadow(0.15)
        }
        Rectangle {
            id: knob
            objectName: "toggleKnob"
            x: root.checked ? capsule.width - width - 2 : 2
            y: 2
            width: 16
            height: 16
            radius: 8
            color: "white"
            Behavior on x { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
        }
        FocusRing { control: root }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.toggled()
        }
    }
}
