import QtQuick
import QtQuick.Controls.Basic

// The field for a pairing string: plain text only, wrapping at the visible
// width and scrolling down, monospaced, with no substitutions. Return, Enter
// and Shift+Return submit and never insert a line break; pasted text keeps
// its line breaks. Tab and Shift+Tab move to the next and previous control
// (a tab is never part of a pairing string). Emptied from outside, it clears
// and scrolls to the top.
ScrollView {
    id: root

    property var model  // the window's PairingWindowModel
    signal submitted()
    readonly property alias area: area

    objectName: "pairingField"
    ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
    ScrollBar.vertical.policy: ScrollBar.AsNeeded
    contentWidth: availableWidth

    TextArea {
        id: area
        objectName: "pairingInput"
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.WrapAtWordBoundaryOrAnywhere
        font.family: "DejaVu Sans Mono"
        font.pixelSize: 13
        color: Theme.textPrimary
        selectByMouse: true
        persistentSelection: true
        leftPadding: 14
        rightPadding: 14
        topPadding: 10
        bottomPadding: 10
        background: null
        focus: true
        activeFocusOnTab: true
        Accessible.name: qsTr("完整配对串")
        Component.onCompleted: text = root.model.inputText

        // Pasted text goes in plain and at most as long as the field keeps.
        function pasteLimited() {
            if (area.selectedText !== "") {
                area.remove(area.selectionStart, area.selectionEnd)
            }
            const room = Math.max(0, root.model.maxInputLength - area.length)
            area.insert(area.cursorPosition, root.model.clipboardText().substring(0, room))
        }

        Keys.onPressed: event => {
            if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                root.submitted()
            } else if (event.key === Qt.Key_Tab || event.key === Qt.Key_Backtab) {
                event.accepted = true
                const forward = event.key === Qt.Key_Tab && !(event.modifiers & Qt.ShiftModifier)
                const next = area.nextItemInFocusChain(forward)
                if (next && next !== area) {
                    next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
                }
            } else if (event.matches(StandardKey.Paste)) {
                event.accepted = true
                pasteLimited()
            }
        }
        onTextChanged: {
            if (text !== root.model.inputText) {
                root.model.inputText = text
            }
        }
        Connections {
            target: root.model
            function onInputTextChanged() {
                if (area.text !== root.model.inputText) {
                    area.text = root.model.inputText
                    area.cursorPosition = 0
                    root.contentItem.contentY = 0
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            cursorShape: Qt.IBeamCursor
            onClicked: mouse => contextMenu.popup()
        }
        Menu {
            id: contextMenu
            objectName: "pairingInputMenu"
            MenuItem { text: qsTr("撤销"); enabled: area.canUndo; onTriggered: area.undo() }
            MenuItem { text: qsTr("重做"); enabled: area.canRedo; onTriggered: area.redo() }
            MenuSeparator {}
            MenuItem { text: qsTr("剪切"); enabled: area.selectedText !== ""; onTriggered: area.cut() }
            MenuItem { text: qsTr("拷贝"); enabled: area.selectedText !== ""; onTriggered: area.copy() }
            MenuItem { text: qsTr("粘贴"); enabled: area.canPaste; onTriggered: area.pasteLimited() }
            MenuSeparator {}
            MenuItem { text: qsTr("全选"); onTriggered: area.selectAll() }
        }
    }
}
