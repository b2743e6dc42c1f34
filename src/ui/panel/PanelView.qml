import QtQuick
import QtQuick.Layouts

// The panel under the tray icon: countdown with its ring and phase, the
// do-not-disturb notice, both interval sliders, the floating-window switch,
// pause/continue and "remind now". It keeps nothing of its own: everything is
// read from and written to the timer engine.
Rectangle {
    id: root

    required property QtObject timerManager
    // Set by the window while it is on screen; the animations only run then.
    property bool shown: false
    // Shown as an ordinary window (no tray): the "⋯" button then opens the
    // menu the tray icon would.
    property bool asWindow: false
    property bool pageAppeared: false
    readonly property real timeOpacity: 1.0 - 0.18 * breath

    signal remindNow()
    signal closeRequested()
    // At the button's lower left corner, in the view's coordinates.
    signal menuRequested(real x, real y)

    width: 340
    height: 500
    focus: true
    // A frameless window needs its own edge against any desktop.
    border.width: 1
    border.color: Theme.trackBackground
    Keys.onEscapePressed: root.closeRequested()

    gradient: Gradient {
        GradientStop { position: 0; color: Theme.panelTop }
        GradientStop { position: 1; color: Theme.panelBottom }
    }

    readonly property bool rest: timerManager.isRestPhase
    readonly property real progress: timerManager.currentPhaseTotalSeconds >= 1
        ? Math.min(Math.max(timerManager.remainingSeconds / timerManager.currentPhaseTotalSeconds, 0), 1)
        : 1

    onShownChanged: if (shown && !pageAppeared) pageAppeared = true

    // The countdown's slow breathing: 0 to 1 and back over 3.6 s, only
    // while the panel is on screen (a hidden panel runs no animation).
    property real breath: 0
    SequentialAnimation on breath {
        running: root.shown
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 1800; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1; to: 0; duration: 1800; easing.type: Easing.InOutQuad }
    }

    ColumnLayout {
        id: content
        objectName: "content"
        anchors.fill: parent
        anchors.leftMargin: Theme.spacing
        anchors.rightMargin: Theme.spacing
        anchors.topMargin: 20
        anchors.bottomMargin: 20
        spacing: 20
        opacity: root.pageAppeared ? 1 : 0
        transform: Translate { y: root.pageAppeared ? 0 : -6; Behavior on y { NumberAnimation { duration: 600; easing.type: Easing.OutQuad } } }
        Behavior on opacity { NumberAnimation { duration: 600; easing.type: Easing.OutQuad } }
        // While it fades in, drawn once into a layer that is then faded:
        // drawn directly, every step of the opacity would be a new entry in
        // Qt's gradient cache, which is kept for the rest of the program.
        layer.enabled: opacity < 1

        // Heading
        RowLayout {
            spacing: 8
            Image {
                source: "image://symbol/figure.walk?0A84FF"
                sourceSize: Qt.size(14, 14)
                opacity: 0.8
                Layout.alignment: Qt.AlignTop
                Layout.topMargin: 1
            }
            Column {
                spacing: 1
                Text {
                    text: qsTr("沃贝")
                    color: Theme.textPrimary
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                }
                Text {
                    text: qsTr("健康从每一次起身开始")
                    color: Theme.textSecondary
                    opacity: 0.7
                    font.family: Theme.fontFamily
                    font.pixelSize: 9
                }
            }
        }

        // Ring with the countdown and the phase chip
        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 110
            implicitHeight: 110
            ProgressRing {
                anchors.fill: parent
                progress: root.progress
                // From one second to the next it glides, while on screen.
                Behavior on progress {
                    enabled: root.shown
                    NumberAnimation { duration: 1000 }
                }
                arcStart: root.rest ? Theme.rest : Theme.primary
                arcEnd: root.rest ? Theme.restLight : Theme.ringEnd
            }
            Column {
                anchors.centerIn: parent
                spacing: 4
                Text {
                    objectName: "countdown"
                    anchors.horizontalCenter: parent.horizontalCenter
                    // Read out by the minute (rounded up), not every second.
                    Accessible.role: Accessible.StaticText
                    Accessible.name: root.rest ? qsTr("休息中") : qsTr("久坐中")
                    Accessible.description:
                        qsTr("%1 分钟").arg(Math.ceil(Math.max(root.timerManager.remainingSeconds, 0) / 60))
                    text: root.timerManager.remainingText
                    // Breathes through the colour's alpha, not the item's
                    // opacity: text under an opacity is drawn through Qt's
                    // slow path, which hands each frame to helper threads.
                    color: Qt.rgba(Theme.textPrimary.r, Theme.textPrimary.g, Theme.textPrimary.b,
                                   root.timeOpacity)
                    font.family: Theme.fontFamily
                    font.pixelSize: 26
                    font.weight: Font.Medium
                }
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    readonly property color tone: root.rest ? Theme.rest : Theme.primary
                    width: chip.implicitWidth + 14
                    height: chip.implicitHeight + 6
                    radius: height / 2
                    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
                    Text {
                        id: chip
                        objectName: "phaseChip"
                        anchors.centerIn: parent
                        text: root.rest ? qsTr("休息中") : qsTr("久坐中")
                        color: parent.tone
                        font.family: Theme.fontFamily
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                    }
                }
            }
        }

        // Do-not-disturb notice
        Rectangle {
            objectName: "dndNotice"
            visible: root.timerManager.isDNDActive
            Layout.fillWidth: true
            Layout.leftMargin: 16 - Theme.spacing + 8
            Layout.rightMargin: 16 - Theme.spacing + 8
            implicitHeight: 26
            radius: 6
            color: Theme.warningBackground
            Row {
                anchors.centerIn: parent
                spacing: 6
                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    source: "image://symbol/moon.fill?FF9500"
                    sourceSize: Qt.size(11, 11)
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("免打扰中 · 提醒已暂停")
                    color: Theme.warning
                    font.family: Theme.fontFamily
                    font.pixelSize: 11
                    font.weight: Font.Medium
                }
            }
        }

        // A reminder held while the person is busy
        Rectangle {
            objectName: "heldNotice"
            visible: root.timerManager.reminderHeldText !== ""
            Layout.fillWidth: true
            Layout.leftMargin: 16 - Theme.spacing + 8
            Layout.rightMargin: 16 - Theme.spacing + 8
            implicitHeight: 26
            radius: 6
            color: Theme.warningBackground
            Text {
                anchors.centerIn: parent
                text: root.timerManager.reminderHeldText
                color: Theme.warning
                font.family: Theme.fontFamily
                font.pixelSize: 11
                font.weight: Font.Medium
            }
        }

        DragSlider {
            objectName: "intervalSlider"
            Layout.fillWidth: true
            label: qsTr("提醒间隔")
            maximum: 180
            value: root.timerManager.intervalMinutes
            onCommitted: (minutes) => root.timerManager.intervalMinutes = minutes
        }

        DragSlider {
            objectName: "restSlider"
            Layout.fillWidth: true
            label: qsTr("休息间隔")
            maximum: 30
            value: root.timerManager.restMinutes
            valueColor: Theme.green
            fillStart: Qt.rgba(Theme.green.r, Theme.green.g, Theme.green.b, 0.85)
            fillEnd: Qt.rgba(Theme.greenBright.r, Theme.greenBright.g, Theme.greenBright.b, 0.9)
            knobOutlineOpacity: 0.35
            onCommitted: (minutes) => root.timerManager.restMinutes = minutes
        }

        BlueToggle {
            objectName: "floatingToggle"
            Layout.fillWidth: true
            label: qsTr("提醒时显示悬浮窗")
            checked: root.timerManager.showFloatingWindow
            onToggled: root.timerManager.showFloatingWindow = !root.timerManager.showFloatingWindow
        }

        Item { Layout.fillHeight: true }

        RowLayout {
            spacing: 10
            Layout.fillWidth: true
            OutlineButton {
                objectName: "pauseButton"
                implicitWidth: 90
                implicitHeight: 26
                text: root.timerManager.isRunning ? qsTr("暂停提醒") : qsTr("继续提醒")
                outline: root.timerManager.isRunning ? Theme.primaryAlpha(0.3) : Theme.switchOff
                textOpacity: root.timerManager.isRunning ? 0.75 : 1.0
                onClicked: root.timerManager.toggle()
            }
            StatusIndicator {
                isRunning: root.timerManager.isRunning
                animate: root.shown
            }
            PrimaryButton {
                objectName: "remindNowButton"
                Layout.fillWidth: true
                text: qsTr("现在提醒")
                onClicked: root.remindNow()
            }
        }
    }

    Rectangle {
        id: moreButton
        objectName: "moreButton"
        visible: root.asWindow
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: 12
        anchors.rightMargin: 12
        width: 28
        height: 22
        radius: 6
        activeFocusOnTab: visible
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("菜单")
        Keys.onSpacePressed: moreArea.clicked(null)
        Keys.onReturnPressed: moreArea.clicked(null)
        color: moreArea.containsMouse ? Theme.primaryAlpha(0.10) : "transparent"
        Text {
            anchors.centerIn: parent
            text: "⋯"
            color: Theme.textSecondary
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.Bold
        }
        FocusRing {}
        MouseArea {
            id: moreArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: {
                const corner = moreButton.mapToItem(null, 0, moreButton.height);
                root.menuRequested(corner.x, corner.y);
            }
        }
    }
}
