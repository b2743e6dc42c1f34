import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorbel

// The do-not-disturb window: the periods held by the timer, each with its
// switch and delete button, and a form to add one. Every change goes to the
// store (the timer, here or in the tray); the rows redraw from its list.
Rectangle {
    id: root

    required property var store
    required property DNDPeriodListModel periods
    property DNDSettingsForm form: DNDSettingsForm {}
    signal closeRequested()


    width: 380
    height: 540
    color: Theme.windowBackground

    // Escape closes the form first, then the window (every change is kept
    // the moment it is made).
    Shortcut {
        sequence: "Escape"
        onActivated: root.form.showAddSheet ? root.form.toggleAddSheet() : root.closeRequested()
    }
    Shortcut {
        sequence: "Ctrl+W"
        onActivated: root.closeRequested()
    }

    component SymbolImage: Image {
        property string symbol
        property string tint: "0A84FF"
        property int size: 12
        source: "image://symbol/" + symbol + "?" + tint
        sourceSize: Qt.size(size, size)
        width: size
        height: size
        fillMode: Image.PreserveAspectFit
    }

    // The hour or minute choice: two digits, 56 wide.
    component NumberPicker: ComboBox {
        id: picker
        property var values: []
        property int value: 0
        signal picked(int value)
        implicitWidth: 56
        implicitHeight: 26
        font.family: Theme.fontFamily
        font.pixelSize: 13
        model: values.map(v => (v < 10 ? "0" : "") + v)
        currentIndex: Math.max(0, values.indexOf(value))
        onActivated: index => picked(values[index])
        leftPadding: 8
        rightPadding: 18
        contentItem: Text {
            text: picker.displayText
            font: picker.font
            color: Theme.textPrimary
            verticalAlignment: Text.AlignVCenter
        }
        indicator: Text {
            x: picker.width - width - 6
            anchors.verticalCenter: parent.verticalCenter
            text: "▾"
            font.pixelSize: 10
            color: Theme.textSecondary
        }
        background: Rectangle {
            radius: 5
            color: Theme.fieldBackground
            border.width: picker.visualFocus ? 2 : 1
            border.color: picker.visualFocus ? Theme.focusRing : Theme.fieldBorder
        }
    }

    component TimePickerGroup: Row {
        id: group
        property int hour: 0
        property int minute: 0
        property string name
        signal hourPicked(int value)
        signal minutePicked(int value)
        spacing: 4
        NumberPicker {
            objectName: group.name + "Hour"
            values: Array.from({length: 24}, (_, i) => i)
            value: group.hour
            onPicked: v => group.hourPicked(v)
            Accessible.name: qsTr("小时")
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: ":"
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.textSecondary
        }
        NumberPicker {
            objectName: group.name + "Minute"
            values: Array.from({length: 12}, (_, i) => i * 5)
            value: group.minute
            onPicked: v => group.minutePicked(v)
            Accessible.name: qsTr("分钟")
        }
    }

    component FormLabel: Text {
        Layout.minimumWidth: 44
        horizontalAlignment: Text.AlignLeft
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.weight: Font.Medium
        color: Theme.textSecondary
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: 360
        height: 500
        spacing: 0

        // Header
        ColumnLayout {
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.bottomMargin: 16
            spacing: 8
            Row {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "moon.fill"
                    size: 18
                }
                Text {
                    text: qsTr("免打扰时段")
                    font.family: Theme.fontFamily
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
            }
            Column {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                spacing: 4
                Repeater {
                    model: [qsTr("在设定时段内自动暂停提醒，结束后自动恢复。"), qsTr("可按星期重复（工作日 / 周末 / 单休等）。")]
                    Text {
                        width: parent.width
                        text: modelData
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        lineHeight: 1.15
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: Theme.textSecondary
                    }
                }
            }
            Row {
                objectName: "activeLine"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 2
                visible: root.store.isDNDActive
                spacing: 6
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 6
                    height: 6
                    radius: 3
                    color: Theme.warning
                }
                Text {
                    text: qsTr("当前处于免打扰状态")
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: Theme.warning
                }
            }
        }

        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.separator }

        // The empty state. The open form can leave it little room: then the
        // icon goes first and the hint next, so nothing is shown cut in half.
        Item {
            id: emptyState
            objectName: "emptyState"
            visible: root.periods.count === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            Column {
                id: emptyColumn
                anchors.centerIn: parent
                spacing: 12
                SymbolImage {
                    id: emptyIcon
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: emptyState.height >= size + emptyColumn.spacing + emptyTitle.implicitHeight
                             + emptyColumn.spacing + emptyHint.implicitHeight
                    symbol: "clock.badge.checkmark"
                    tint: "6B7FA3"
                    size: 32
                    opacity: 0.5
                }
                Text {
                    id: emptyTitle
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: emptyState.height >= implicitHeight
                    text: qsTr("暂无免打扰时段")
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.textSecondary
                }
                Text {
                    id: emptyHint
                    anchors.horizontalCenter: parent.horizontalCenter
                    visible: emptyState.height >= emptyTitle.implicitHeight + emptyColumn.spacing
                             + implicitHeight
                    text: qsTr("点击下方「添加时段」开始设置")
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.textSecondary
                    opacity: 0.7
                }
            }
        }

        // The list, at most 220 high
        ListView {
            id: list
            objectName: "periodList"
            visible: root.periods.count > 0
            Layout.fillWidth: true
            // At most 220 high, and lower while the add form needs the room.
            Layout.fillHeight: true
            Layout.maximumHeight: Math.min(contentHeight + topMargin + bottomMargin, 220)
            Layout.minimumHeight: 80
            Layout.alignment: Qt.AlignTop
            clip: true
            spacing: 8
            topMargin: 12
            bottomMargin: 12
            model: root.periods
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            activeFocusOnTab: false
            delegate: Rectangle {
                id: row
                required property string periodId
                required property string displayText
                required property string weekdaySummary
                required property bool isEnabled
                required property int index
                objectName: "periodRow" + index
                x: 16
                width: list.width - 32
                height: rowContent.implicitHeight + 20
                radius: 8
                color: isEnabled ? Theme.rowEnabled : Theme.fieldBackground
                border.width: isEnabled ? 1 : 0
                border.color: Theme.primaryAlpha(0.15)

                RowLayout {
                    id: rowContent
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    anchors.topMargin: 10
                    anchors.bottomMargin: 10
                    spacing: 12
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 3
                        Text {
                            objectName: "rowTime"
                            text: row.displayText
                            font.family: "DejaVu Sans Mono"
                            font.pixelSize: 15
                            font.weight: Font.Medium
                            color: Theme.textPrimary
                        }
                        Text {
                            objectName: "rowSummary"
                            Layout.fillWidth: true
                            text: row.weekdaySummary
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.textSecondary
                        }
                    }
                    Switch {
                        id: toggle
                        objectName: "rowSwitch"
                        checked: row.isEnabled
                        focusPolicy: Qt.StrongFocus
                        scale: 0.8
                        Accessible.name: qsTr("%1 启用").arg(row.displayText)
                        Keys.onReturnPressed: toggled()
                        Keys.onEnterPressed: toggled()
                        onToggled: root.periods.toggle(row.periodId)
                        indicator: Rectangle {
                            implicitWidth: 36
                            implicitHeight: 20
                            x: toggle.leftPadding
                            y: parent.height / 2 - height / 2
                            radius: 10
                            color: toggle.checked ? Theme.primary : Theme.switchOff
                            // The same ring as every other control's.
                            FocusRing { control: toggle }
                            Rectangle {
                                x: toggle.checked ? parent.width - width - 2 : 2
                                y: 2
                                width: 16
                                height: 16
                                radius: 8
                                color: "white"
                                Behavior on x { NumberAnimation { duration: 150 } }
                            }
                        }
                    }
                    FocusButton {
                        objectName: "rowDelete"
                        implicitWidth: 24
                        implicitHeight: 24
                        radius: 4
                        Accessible.name: qsTr("删除 %1").arg(row.displayText)
                        contentItem: Item {
                            SymbolImage {
                                anchors.centerIn: parent
                                symbol: "trash"
                                tint: "FF3B30"
                            }
                        }
                        onClicked: root.periods.remove(row.periodId)
                    }
                }
            }
        }
        Item {
            visible: root.periods.count > 0
            Layout.fillHeight: true
            Layout.preferredHeight: 0
        }

        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.separator }

        // Footer
        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 12

            // The add form
            Rectangle {
                id: sheet
                objectName: "addForm"
                Layout.fillWidth: true
                Layout.preferredHeight: root.form.showAddSheet ? formContent.implicitHeight + 24 : 0
                visible: Layout.preferredHeight > 0
                clip: true
                radius: 8
                color: Theme.fieldBackground
                Behavior on Layout.preferredHeight {
                    NumberAnimation { duration: 200; easing.type: Easing.InOutQuad }
                }
                Rectangle {  // the soft shadow below
                    z: -1
                    x: 0; y: 1; width: parent.width; height: parent.height
                    radius: 8
                    color: Theme.shadow(0.05)
                }

                ColumnLayout {
                    id: formContent
                    x: 12
                    y: 12
                    width: parent.width - 24
                    spacing: 10
                    RowLayout {
                        spacing: 0
                        FormLabel { text: qsTr("从") }
                        TimePickerGroup {
                            name: "start"
                            hour: root.form.newStartHour
                            minute: root.form.newStartMinute
                            onHourPicked: v => root.form.newStartHour = v
                            onMinutePicked: v => root.form.newStartMinute = v
                        }
                    }
                    RowLayout {
                        spacing: 0
                        FormLabel { text: qsTr("到") }
                        TimePickerGroup {
                            name: "end"
                            hour: root.form.newEndHour
                            minute: root.form.newEndMinute
                            onHourPicked: v => root.form.newEndHour = v
                            onMinutePicked: v => root.form.newEndMinute = v
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        FormLabel { text: qsTr("重复") }
                        ComboBox {
                            id: presetPicker
                            objectName: "presetPicker"
                            Layout.fillWidth: true
                            implicitHeight: 26
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            model: [qsTr("每天"), qsTr("工作日"), qsTr("周末（双休）"), qsTr("仅周日（单休）"), qsTr("仅周六"), qsTr("自定义")]
                            currentIndex: root.form.repeatPreset
                            onActivated: index => root.form.repeatPreset = index
                            Accessible.name: qsTr("重复")
                            leftPadding: 8
                            contentItem: Text {
                                text: presetPicker.displayText
                                font: presetPicker.font
                                color: Theme.textPrimary
                                verticalAlignment: Text.AlignVCenter
                            }
                            indicator: Text {
                                x: presetPicker.width - width - 8
                                anchors.verticalCenter: parent.verticalCenter
                                text: "▾"
                                font.pixelSize: 10
                                color: Theme.textSecondary
                            }
                            background: Rectangle {
                                radius: 5
                                color: Theme.fieldBackground
                                border.width: presetPicker.visualFocus ? 2 : 1
                                border.color: presetPicker.visualFocus ? Theme.focusRing : Theme.fieldBorder
                            }
                        }
                    }
                    Text {
                        objectName: "presetNote"
                        Layout.fillWidth: true
                        visible: text !== ""
                        wrapMode: Text.Wrap
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        color: Theme.textSecondary
                        text: {
                            switch (root.form.repeatPreset) {
                            case 1: return qsTr("工作日：周一至周五，上述时段内免打扰。")
                            case 2: return qsTr("双休：仅在周六、日生效；上面两行填写当天内从几点到几点免打扰（可跨午夜，如 20:00–10:00）。")
                            case 3:
                            case 4: return qsTr("上述时段仅在对应那一天生效。")
                            default: return ""
                            }
                        }
                    }
                    Column {
                        objectName: "customWeekdays"
                        visible: root.form.repeatPreset === 5
                        spacing: 6
                        Text {
                            text: qsTr("选择生效的星期")
                            font.family: Theme.fontFamily
                            font.pixelSize: 12
                            color: Theme.textSecondary
                        }
                        Row {
                            spacing: 4
                            Repeater {
                                model: [qsTr("日"), qsTr("一"), qsTr("二"), qsTr("三"), qsTr("四"), qsTr("五"), qsTr("六")]
                                FocusButton {
                                    id: dayButton
                                    required property string modelData
                                    required property int index
                                    readonly property bool selected: (root.form.newWeekdayMask & (1 << index)) !== 0
                                    objectName: "weekday" + index
                                    implicitWidth: 34
                                    implicitHeight: 30
                                    radius: 6
                                    fill: selected ? Theme.primaryAlpha(0.2) : Theme.fieldBackground
                                    outline: selected ? Theme.primary : "transparent"
                                    checkable: false
                                    Accessible.name: [qsTr("周日"), qsTr("周一"), qsTr("周二"), qsTr("周三"), qsTr("周四"), qsTr("周五"), qsTr("周六")][index]
                                    Accessible.checkable: true
                                    Accessible.checked: selected
                                    contentItem: Text {
                                        text: dayButton.modelData
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 12
                                        font.weight: Font.Medium
                                        color: Theme.textPrimary
                                    }
                                    onClicked: root.form.toggleWeekday(index)
                                }
                            }
                        }
                    }
                    FocusButton {
                        objectName: "confirmAdd"
                        Layout.fillWidth: true
                        implicitHeight: confirmText.implicitHeight + 16
                        fill: Theme.primary
                        Accessible.name: qsTr("确认添加")
                        contentItem: Text {
                            id: confirmText
                            text: qsTr("确认添加")
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        onClicked: root.form.addNewPeriod(root.store)
                    }
                }
            }

            FocusButton {
                objectName: "footerButton"
                Layout.fillWidth: true
                implicitHeight: footerRow.implicitHeight + 16
                fill: Theme.pressed
                Accessible.name: root.form.showAddSheet ? qsTr("收起") : qsTr("添加时段")
                contentItem: Item {
                    Row {
                        id: footerRow
                        anchors.centerIn: parent
                        spacing: 4
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: root.form.showAddSheet ? "chevron.up" : "plus"
                        }
                        Text {
                            objectName: "footerText"
                            text: root.form.showAddSheet ? qsTr("收起") : qsTr("添加时段")
                            font.family: Theme.fontFamily
                            font.pixelSize: 13
                            font.weight: Font.Medium
                            color: Theme.primary
                        }
                    }
                }
                onClicked: root.form.toggleAddSheet()
            }
        }
    }
}
