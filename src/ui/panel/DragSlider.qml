import QtQuick

// A labelled slider from 1 to `maximum` minutes. While dragged it only shows
// the value under the finger; the value is handed over once, at release.
// From the keyboard (reached with Tab) the arrows move it one minute, Page
// Up and Page Down ten, Home and End to the ends; the value is handed over
// when the key is let go, as at the end of a drag.
Column {
    id: root

    property string label
    property int value: 1          // the engine's value
    property int maximum: 180
    property color valueColor: Theme.textPrimary
    property color fillStart: Theme.trackActiveStart
    property color fillEnd: Theme.trackActiveEnd
    property real knobOutlineOpacity: 0.25
    property var dragValue: null   // minutes under the finger, while dragged
    property bool pressed: false
    readonly property int shownValue: dragValue !== null ? dragValue : value
    signal committed(int minutes)

    spacing: 6
    activeFocusOnTab: true
    Accessible.role: Accessible.Slider
    Accessible.name: label
    Accessible.description: qsTr("%1 分钟").arg(shownValue)

    function keyStep(key) {
        switch (key) {
        case Qt.Key_Left: case Qt.Key_Down: return -1;
        case Qt.Key_Right: case Qt.Key_Up: return 1;
        case Qt.Key_PageDown: return -10;
        case Qt.Key_PageUp: return 10;
        case Qt.Key_Home: return -maximum;
        case Qt.Key_End: return maximum;
        }
        return 0;
    }
    Keys.onPressed: (event) => {
        const step = keyStep(event.key);
        if (step === 0)
            return;
        root.dragValue = Math.min(Math.max(root.shownValue + step, 1), root.maximum);
        event.accepted = true;
    }
    Keys.onReleased: (event) => {
        if (keyStep(event.key) === 0 || event.isAutoRepeat)
            return;
        if (root.dragValue !== null && root.dragValue !== root.value)
            root.committed(root.dragValue);
        root.dragValue = null;
        event.accepted = true;
    }

    function valueAt(x) {
        const f = Math.min(Math.max(x / track.width, 0), 1);
        return Math.min(Math.max(Math.round(f * (maximum - 1)) + 1, 1), maximum);
    }

    Item {
        width: root.width
        height: valueText.implicitHeight
        Text {
            anchors.left: parent.left
            text: root.label
            color: Theme.textPrimary
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.Medium
        }
        Text {
            id: valueText
            objectName: "sliderValue"
            anchors.right: parent.right
            width: Math.max(76, implicitWidth)
            horizontalAlignment: Text.AlignRight
            text: qsTr("%1 分钟").arg(root.shownValue)
            color: root.valueColor
            font.family: Theme.fontFamily
            font.pixelSize: 11
            font.weight: Font.DemiBold
        }
    }

    Item {
        id: track
        objectName: "sliderTrack"
        width: root.width
        height: 18
        readonly property real fraction: root.maximum > 1 ? (root.shownValue - 1) / (root.maximum - 1) : 0

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            height: 6
            radius: 3
            color: Theme.trackBackground
        }
        FocusRing { control: root; inset: -2 }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(6, parent.width * track.fraction)
            height: 6
            radius: 3
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: root.fillStart }
                GradientStop { position: 1; color: root.fillEnd }
            }
        }
        Rectangle {  // knob shadow
            x: knob.x; y: knob.y + 1
            width: knob.width; height: knob.height; radius: knob.radius
            color: Theme.shadow(0.12)
        }
        Rectangle {
            id: knob
            readonly property real size: root.pressed ? 16 * 0.88 : 16
            width: size
            height: size
            radius: size / 2
            x: Math.min(Math.max(track.width * track.fraction - size / 2, 0), track.width - size)
            y: (track.height - size) / 2
            color: "white"
            border.width: 0.5
            border.color: Theme.inkAlpha(root.knobOutlineOpacity)
        }
        MouseArea {
            anchors.fill: parent
            anchors.topMargin: -6
            anchors.bottomMargin: -6
            preventStealing: true
            onPressed: (mouse) => { root.pressed = true; root.dragValue = root.valueAt(mouse.x) }
            onPositionChanged: (mouse) => { root.dragValue = root.valueAt(mouse.x) }
            onReleased: {
                root.pressed = false
                if (root.dragValue !== null) {
                    root.committed(root.dragValue)
                }
                root.dragValue = null
            }
            onCanceled: { root.pressed = false; root.dragValue = null }
        }
    }
}
