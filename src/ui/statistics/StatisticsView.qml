import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorbel

// The statistics window: a day's counts and its 24-hour line, the last 7 or
// 30 days as bars, the export and the clearing. Left and Right move a day.
Rectangle {
    id: root

    required property StatisticsModel model
    readonly property var texts: model.texts
    signal closeRequested()

    width: 460
    height: 660
    color: Theme.windowBackground

    Shortcut {
        sequence: "Ctrl+W"
        onActivated: root.closeRequested()
    }
    Shortcut {
        sequence: "Escape"
        onActivated: confirm.visible ? (confirm.visible = false) : root.closeRequested()
    }
    Shortcut {
        sequences: ["Left"]
        enabled: !confirm.visible
        onActivated: root.model.previousDay()
    }
    Shortcut {
        sequences: ["Right"]
        enabled: !confirm.visible
        onActivated: root.model.nextDay()
    }

    component Card: Rectangle {
        color: Theme.fieldBackground
        radius: Theme.cornerRadius
        border.width: 1
        border.color: Theme.separator
    }
    component Caption: Text {
        color: Theme.textSecondary
        font.family: Theme.fontFamily
        font.pixelSize: 12
    }
    component ArrowButton: FocusButton {
        property string symbol
        implicitWidth: 32
        implicitHeight: 28
        contentItem: Text {
            text: parent.symbol
            color: parent.enabled ? Theme.primary : Theme.textTertiary
            font.pixelSize: 15
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Accessible.role: Accessible.Button
    }
    component RangeButton: FocusButton {
        property int days
        property string label
        readonly property bool chosen: root.model.range === days
        implicitWidth: 76
        implicitHeight: 24
        radius: 12
        fill: chosen ? Theme.primary : "transparent"
        outline: Theme.primary
        onClicked: root.model.showRange(days)
        contentItem: Text {
            text: parent.label
            color: parent.chosen ? "white" : Theme.primary
            font.family: Theme.fontFamily
            font.pixelSize: 12
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        Accessible.role: Accessible.RadioButton
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: chosen
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 18
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            ArrowButton {
                symbol: "◀"
                onClicked: root.model.previousDay()
                Accessible.name: root.texts.previousDay
            }
            Text {
                Layout.fillWidth: true
                text: root.model.dayTitle
                horizontalAlignment: Text.AlignHCenter
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            ArrowButton {
                symbol: "▶"
                enabled: root.model.canGoForward
                onClicked: root.model.nextDay()
                Accessible.name: root.texts.nextDay
            }
        }

        Text {
            Layout.fillWidth: true
            visible: root.model.notice !== ""
            text: root.model.notice
            wrapMode: Text.Wrap
            color: Theme.hint
            font.family: Theme.fontFamily
            font.pixelSize: 12
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Card {
            Layout.fillWidth: true
            implicitHeight: summaryGrid.implicitHeight + 20
            GridLayout {
                id: summaryGrid
                anchors.fill: parent
                anchors.margins: 10
                columns: 2
                rowSpacing: 6
                columnSpacing: 16
                Repeater {
                    model: root.model.summary
                    delegate: Caption {
                        required property var modelData
                        required property int index
                        Layout.row: index
                        Layout.column: 0
                        text: modelData.label
                    }
                }
                Repeater {
                    model: root.model.summary
                    delegate: Text {
                        required property var modelData
                        required property int index
                        Layout.row: index
                        Layout.column: 1
                        Layout.fillWidth: true
                        text: modelData.value
                        color: Theme.textPrimary
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: index === 0 ? Font.DemiBold : Font.Normal
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.label + " " + modelData.value
                    }
                }
            }
        }

        Caption { text: root.texts.timeline }
        Item {
            Layout.fillWidth: true
            implicitHeight: 48
            Accessible.role: Accessible.Graphic
            Accessible.name: qsTr("%1：%2").arg(root.texts.timeline).arg(root.model.spans.map(s => s.name).join(qsTr("，")))
            Rectangle {
                id: track
                width: parent.width
                height: 26
                radius: 6
                color: Theme.trackBackground
                clip: true
                Repeater {
                    model: root.model.spans
                    delegate: Rectangle {
                        required property var modelData
                        x: modelData.from * track.width
                        width: Math.max(1, (modelData.to - modelData.from) * track.width)
                        height: track.height
                        color: Theme.spanColour(modelData.kind)
                    }
                }
                Repeater {
                    model: 7
                    delegate: Rectangle {
                        required property int index
                        x: (index + 1) * 3 / 24 * track.width
                        width: 1
                        height: track.height
                        color: Theme.shadow(0.12)
                    }
                }
            }
            Repeater {
                model: 9
                delegate: Caption {
                    required property int index
                    y: track.height + 4
                    x: Math.min(Math.max(0, index * 3 / 24 * track.width - width / 2),
                                track.width - width)
                    text: (index * 3) + ":00"
                    font.pixelSize: 10
                    Accessible.ignored: true
                }
            }
        }
        Row {
            spacing: 14
            Repeater {
                model: ["sitting", "rest", "pause", "dnd"]
                delegate: Row {
                    required property string modelData
                    spacing: 5
                    Rectangle {
                        width: 10
                        height: 10
                        radius: 3
                        anchors.verticalCenter: parent.verticalCenter
                        color: Theme.spanColour(parent.modelData)
                    }
                    Caption {
                        text: root.texts[parent.modelData]
                        font.pixelSize: 11
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            RangeButton { days: 7; label: root.texts.week }
            RangeButton { days: 30; label: root.texts.month; objectName: "monthButton" }
            Item { Layout.fillWidth: true }
            Rectangle {
                width: 12
                height: 2
                color: Theme.textPrimary
            }
            Caption { text: root.texts.longest; font.pixelSize: 11 }
            Caption {
                text: root.model.scaleText
                font.pixelSize: 10
                Layout.leftMargin: 8
            }
        }
        Card {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: 120
            Item {
                id: chart
                anchors.fill: parent
                anchors.margins: 10
                anchors.bottomMargin: 22
                readonly property int count: root.model.bars.length
                readonly property real slot: width / Math.max(1, count)
                Rectangle {
                    width: parent.width
                    height: 1
                    color: Theme.separator
                }
                Rectangle {
                    y: parent.height
                    width: parent.width
                    height: 1
                    color: Theme.separator
                }
                Repeater {
                    model: root.model.bars
                    delegate: Item {
                        id: bar
                        required property var modelData
                        required property int index
                        x: index * chart.slot
                        width: chart.slot
                        height: chart.height
                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.name
                        Rectangle {
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            width: Math.max(2, bar.width * 0.6)
                            height: bar.modelData.sitting * bar.height
                            radius: Math.min(3, width / 2)
                            color: bar.modelData.selected ? Theme.spanSitting : Theme.primaryLight
                        }
                        // The longest sitting of the day: a mark at its height.
                        Rectangle {
                            visible: bar.modelData.longest > 0
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: bar.height - bar.modelData.longest * bar.height - 1
                            width: Math.max(4, bar.width * 0.8)
                            height: 2
                            color: Theme.textPrimary
                        }
                        Caption {
                            visible: chart.count <= 7 || bar.index % 5 === (chart.count - 1) % 5
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: bar.height + 4
                            text: bar.modelData.label
                            font.pixelSize: 10
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
        Caption {
            Layout.fillWidth: true
            text: root.model.averageText
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            OutlineButton {
                objectName: "exportButton"
                text: root.texts.exportCsv
                implicitWidth: 110
                onClicked: root.model.chooseAndExport()
            }
            Item { Layout.fillWidth: true }
            OutlineButton {
                objectName: "clearButton"
                text: root.texts.clear
                implicitWidth: 110
                outline: Theme.error
                onClicked: {
                    confirm.visible = true
                    cancelButton.forceActiveFocus()
                }
            }
        }
    }

    // "清除历史…" asks first, in the window.
    Rectangle {
        id: confirm
        objectName: "confirmClear"
        anchors.fill: parent
        visible: false
        color: Theme.shadow(0.35)
        MouseArea { anchors.fill: parent }
        Card {
            anchors.centerIn: parent
            width: parent.width - 80
            height: 120
            Accessible.role: Accessible.Dialog
            Accessible.name: root.texts.clearQuestion
            Text {
                x: 16
                y: 18
                width: parent.width - 32
                text: root.texts.clearQuestion
                wrapMode: Text.Wrap
                color: Theme.textPrimary
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
            Row {
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 14
                spacing: 10
                OutlineButton {
                    id: cancelButton
                    text: root.texts.cancel
                    onClicked: confirm.visible = false
                }
                OutlineButton {
                    objectName: "clearConfirmButton"
                    text: root.texts.clearConfirm
                    outline: Theme.error
                    onClicked: {
                        confirm.visible = false
                        root.model.clearHistory()
                    }
                }
            }
        }
    }
}
