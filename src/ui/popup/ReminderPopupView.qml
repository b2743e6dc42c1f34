import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts

// The reminder popup's content: header, the reminder text and one button.
Rectangle {
    id: root

    required property string message
    signal dismissed()

    width: 280
    height: 180
    color: Theme.fieldBackground

    ColumnLayout {
        anchors.centerIn: parent
        width: parent.width - 60
        spacing: 20

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8

            Text {
                text: "⏰"
                font.pixelSize: 28
                renderType: Text.NativeRendering
            }
            Text {
                text: qsTr("起来动一动")
                font.family: Theme.fontFamily
                font.pixelSize: 20
                font.bold: true
                color: Theme.textPrimary
            }
        }

        Text {
            Layout.fillWidth: true
            visible: root.message.length > 0
            text: root.message
            font.family: Theme.fontFamily
            font.pixelSize: 14
            color: Theme.textSecondary
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            // The window has a fixed size: a long text is cut, not spilled.
            maximumLineCount: 2
            elide: Text.ElideRight
        }

        Button {
            id: okButton
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("好的，马上动！")
            font.family: Theme.fontFamily
            font.pixelSize: 13
            // The popup comes up while the user may be typing: only a click or
            // Ctrl+Return dismisses it, never a Space or Return meant elsewhere.
            focusPolicy: Qt.NoFocus
            onClicked: root.dismissed()

            contentItem: Text {
                text: okButton.text
                font: okButton.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitWidth: 120
                implicitHeight: 30
                radius: 6
                color: okButton.down ? Theme.buttonGradientStart : Theme.primary
            }
        }
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        onActivated: root.dismissed()
    }
}
