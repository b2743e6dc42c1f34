import QtQuick

// A small dot that breathes while the countdown runs and settles, dimmed,
// when it stops.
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

    // Milliseconds of the panel's animation clock; the dot swells and
    // brightens over 1.6 s and back while the countdown runs.
    property int time: 0
    readonly property bool pulsing: isRunning && animate

    states: State {
        when: dot.pulsing
        PropertyChanges {
            target: dot
            scale: 1.0 + 0.15 * Theme.swing(dot.time, 1600)
            opacity: 0.6 + 0.4 * Theme.swing(dot.time, 1600)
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
