import QtQuick
import Vorbel

// The floating countdown card: 180 x 90 inside a 200 x 120 window, the rest
// transparent for the shadow. Redrawn from the timer's values only.
Item {
    id: root

    required property var timerManager
    // A compositing manager runs: translucency and the shadow work.
    property bool composited: true
    signal dragRequested()

    width: 200
    height: 120

    // The shadow: a few translucent rounded rectangles, no shader effects.
    Repeater {
        model: root.composited ? 3 : 0
        Rectangle {
            required property int index
            x: card.x - index * 2
            y: card.y + 4 - index * 2
            width: card.width + index * 4
            height: card.height + index * 4
            radius: 12 + index * 2
            color: Qt.rgba(0, 0, 0, 0.10 - index * 0.03)
        }
    }

    Rectangle {
        id: card
        objectName: "card"
        anchors.centerIn: parent
        width: 180
        height: 90
        radius: 12
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(0.04, 0.12, 0.28, 0.92) }
            GradientStop { position: 1; color: Qt.rgba(0.07, 0.2, 0.42, 0.92) }
        }
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.2)

        Column {
            anchors.centerIn: parent
            spacing: 4
            Text {
                objectName: "phaseLabel"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.timerManager.isRestPhase ? "🌿 休息中" : "⏳ 久坐"
                font.family: Theme.fontFamily
                font.pixelSize: 10
                font.weight: Font.Medium
                color: Qt.rgba(1, 1, 1, 0.7)
            }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: digits.implicitWidth
                height: digits.implicitHeight
                Text {  // the digits' shadow
                    x: 0
                    y: 1
                    text: digits.text
                    font: digits.font
                    color: Qt.rgba(0, 0, 0, 0.2)
                }
                Text {
                    id: digits
                    objectName: "digits"
                    text: root.timerManager.remainingText
                    font.family: "DejaVu Sans Mono"
                    font.pixelSize: 28
                    font.weight: Font.Black
                    color: "white"
                }
            }
            Text {
                objectName: "phaseLength"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.timerManager.isRestPhase ? "休息 " + root.timerManager.restMinutes + " 分钟"
                                                    : "提醒 " + root.timerManager.intervalMinutes + " 分钟"
                font.family: Theme.fontFamily
                font.pixelSize: 9
                color: Qt.rgba(1, 1, 1, 0.6)
            }
        }
        MouseArea {
            anchors.fill: parent
            onPressed: root.dragRequested()
        }
    }
}
