import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Vorbel

// The pairing window: paste a pairing string and connect; once connected, the
// upload status with "立即同步" and "断开连接". The layout follows the sync
// service's pairing state.
Rectangle {
    id: root

    required property PairingWindowModel model
    readonly property var sync: model.sync
    signal closeRequested()

    readonly property color accent: Theme.primary
    readonly property color secondaryText: Theme.macSecondaryText
    readonly property color errorRed: Theme.error

    color: Theme.windowBackground

    Shortcut {
        sequence: "Ctrl+W"
        onActivated: root.closeRequested()
    }

    component SymbolImage: Image {
        property string symbol
        property string tint: "0A84FF"
        property int size: 18
        source: "image://symbol/" + symbol + "?" + tint
        sourceSize: Qt.size(size, size)
        width: size
        height: size
    }
    component Label12: Text {
        font.family: Theme.fontFamily
        font.pixelSize: 12
        color: root.secondaryText
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Header
        Row {
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "link.circle.fill"
            }
            Text {
                text: qsTr("连接小程序")
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.textPrimary
            }
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Theme.separator }

        // Unpaired
        ColumnLayout {
            objectName: "unpairedLayout"
            visible: !root.sync.isPaired
            Layout.fillWidth: true
            Layout.margins: 16
            spacing: 14
            Text {
                text: qsTr("如何连接")
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: root.secondaryText
            }
            Label12 {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                lineHeight: 1.15
                text: qsTr("1. 打开「沃贝」小程序 → 我的 → 生成配对码\n2. 可整段粘贴「完整配对串」，或只输入 6 位数字配对码\n3. 点「连接」或在上框按回车")
            }
            Label12 {
                Layout.topMargin: 8
                text: qsTr("完整配对串（以 VB2: 开头）")
                font.weight: Font.DemiBold
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 112
                radius: 8
                color: "white"
                border.width: input.area.activeFocus ? 2 : 1
                border.color: input.area.activeFocus ? Theme.focusRing
                                                     : Qt.rgba(root.secondaryText.r, root.secondaryText.g,
                                                               root.secondaryText.b, 0.4)
                clip: true
                PairingTextInput {
                    id: input
                    anchors.fill: parent
                    anchors.margins: 1
                    model: root.model
                    onSubmitted: root.model.submit()
                    focus: true
                }
                Text {
                    objectName: "placeholder"
                    x: 12
                    y: 12
                    visible: root.model.inputText.trim() === ""
                    text: qsTr("粘贴小程序里「完整配对串」…")
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: root.secondaryText
                    opacity: 0.55
                }
            }
            Label12 {
                objectName: "errorLine"
                Layout.fillWidth: true
                visible: root.model.errorMsg !== ""
                text: root.model.errorMsg
                color: root.errorRed
                wrapMode: Text.Wrap
                maximumLineCount: 4
                elide: Text.ElideRight
            }
            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                FocusButton {
                    id: connectButton
                    objectName: "connectButton"
                    enabled: root.model.canConnect
                    implicitWidth: Math.max(72, connectText.implicitWidth + 28)
                    implicitHeight: 28
                    radius: 6
                    fill: root.accent
                    Accessible.name: connectText.text
                    contentItem: Text {
                        id: connectText
                        objectName: "connectText"
                        text: root.model.pairing ? qsTr("连接中...") : qsTr("连接")
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        color: "white"
                    }
                    onClicked: root.model.submit()
                }
            }
        }

        // Paired
        ColumnLayout {
            objectName: "pairedLayout"
            visible: root.sync.isPaired
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 10
            Row {
                spacing: 6
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "checkmark.circle.fill"
                    tint: "34C759"
                    size: 16
                }
                Text {
                    objectName: "deviceLabel"
                    text: root.sync.deviceLabel !== "" ? root.sync.deviceLabel : qsTr("已连接")
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    color: Theme.textPrimary
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 2
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    Label12 { text: qsTr("待同步") }
                    Item { Layout.fillWidth: true }
                    Label12 {
                        objectName: "pendingValue"
                        text: qsTr("%1 条").arg(root.sync.pendingCount)
                        color: Theme.textPrimary
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label12 { text: qsTr("最近同步") }
                    Item { Layout.fillWidth: true }
                    Label12 {
                        objectName: "lastSyncValue"
                        text: root.model.lastSyncText
                        color: Theme.textPrimary
                    }
                }
                RowLayout {
                    objectName: "lastErrorRow"
                    Layout.fillWidth: true
                    visible: root.sync.lastError !== ""
                    Label12 { text: qsTr("最近错误"); Layout.alignment: Qt.AlignTop }
                    Item { Layout.fillWidth: true }
                    Label12 {
                        objectName: "lastErrorValue"
                        Layout.maximumWidth: 260
                        text: root.sync.lastError
                        color: root.errorRed
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignRight
                    }
                }
                Label12 {
                    objectName: "plainFileNote"
                    Layout.fillWidth: true
                    visible: root.sync.tokenInPlainFile
                    wrapMode: Text.Wrap
                    font.pixelSize: 11
                    text: qsTr("未找到系统密钥环，配对凭据保存在仅本用户可读的文件中。")
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: panel.implicitHeight + 20
                radius: 10
                color: Theme.primaryAlpha(0.08)
                border.width: 1
                border.color: Theme.primaryAlpha(0.22)
                ColumnLayout {
                    id: panel
                    x: 10
                    y: 10
                    width: parent.width - 20
                    spacing: 8
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        FocusButton {
                            objectName: "syncNowButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: 28
                            radius: 6
                            fill: root.accent
                            Accessible.name: qsTr("立即同步")
                            contentItem: Text {
                                text: qsTr("立即同步")
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                color: "white"
                            }
                            onClicked: root.model.flushNow()
                        }
                        FocusButton {
                            objectName: "disconnectButton"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: 28
                            radius: 6
                            enabled: !root.model.disconnecting
                            fill: "white"
                            outline: Qt.rgba(root.errorRed.r, root.errorRed.g, root.errorRed.b, 0.5)
                            Accessible.name: qsTr("断开连接")
                            contentItem: Text {
                                text: qsTr("断开连接")
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                font.family: Theme.fontFamily
                                font.pixelSize: 13
                                color: root.errorRed
                            }
                            onClicked: root.model.disconnectFromCompanion()
                        }
                    }
                    // A disconnect the companion did not confirm: said here,
                    // until the next attempt.
                    Label12 {
                        objectName: "disconnectError"
                        Layout.fillWidth: true
                        visible: root.sync.isPaired && root.model.errorMsg !== ""
                        text: root.model.errorMsg
                        color: root.errorRed
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Repeater {
                        model: [
                            { title: qsTr("作用"), swatch: root.accent,
                              text: qsTr("立刻上传「待同步」里的久坐记录到云端，小程序统计与明细才会更新。") },
                            { title: qsTr("何时用"), swatch: Theme.hint,
                              text: qsTr("刚提醒完想马上在手机查看、网络曾中断后想手动试一次，或「待同步」条数一直大于 0 时。") }
                        ]
                        RowLayout {
                            required property var modelData
                            Layout.fillWidth: true
                            spacing: 8
                            Text {
                                Layout.preferredWidth: 44
                                Layout.alignment: Qt.AlignTop
                                text: modelData.title
                                font.family: Theme.fontFamily
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                                color: modelData.swatch
                            }
                            Text {
                                Layout.fillWidth: true
                                text: modelData.text
                                wrapMode: Text.Wrap
                                lineHeight: 1.15
                                font.family: Theme.fontFamily
                                font.pixelSize: 11
                                color: Theme.shadow(0.88)
                            }
                        }
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
