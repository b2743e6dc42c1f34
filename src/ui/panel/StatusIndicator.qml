import QtQuick

// A small dot that breathes while the countdown runs and the panel is on
// screen, and settles, dimmed, when either stops.
Rectangle {
    id: dot

    property bool isRunning: false
    property bool animate: true

    width: 6
    height: 6
    radius: 3
    color: Theme.primary
    scale: 1.0
    opacity: 0.6

    readonly property bool pulsing: isRunning && animate
    // 0 to 1 and back over 3.2 s, eased at both ends.
    property real swing: 0

    SequentialAnimation on swing {
        running: dot.pulsing
        loops: Animation.Infinite
        NumberAnimation { from: 0; to: 1; duration: 1600; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1; to: 0; duration: 1600; easing.type: Easing.InOutQuad }
    }

    states: State {
        when: dot.pulsing
        PropertyChanges {
            target: dot
            scale: 1.0 + 0.15 * dot.swing
            opacity: 0.6 + 0.4 * dot.swing
        }
    }
    transitions: Transition {
        from: "*"
        to: ""
        ParallelAnimation {
            NumberAnimation { target: dot; property: "scale"; to: 1.0; duration: 200; easing.type: Easing.OutQuad }
            NumberAnimation { target: dot; property: "opacity"; to: 0.6; duration: 200; easing.type: Easing.OutQuad }
        }
    }
}
