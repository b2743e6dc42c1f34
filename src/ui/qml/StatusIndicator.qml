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

    SequentialAnimation {
        id: pulse
        running: dot.isRunning && dot.animate
        loops: Animation.Infinite
        ParallelAnimation {
            NumberAnimation { target: dot; property: "scale"; to: 1.15; duration: 1600; easing.type: Easing.InOutQuad }
            NumberAnimation { target: dot; property: "opacity"; to: 1.0; duration: 1600; easing.type: Easing.InOutQuad }
        }
        ParallelAnimation {
            NumberAnimation { target: dot; property: "scale"; to: 1.0; duration: 1600; easing.type: Easing.InOutQuad }
            NumberAnimation { target: dot; property: "opacity"; to: 0.6; duration: 1600; easing.type: Easing.InOutQuad }
        }
        onRunningChanged: if (!running) settle.restart()
    }
    ParallelAnimation {
        id: settle
        NumberAnimation { target: dot; property: "scale"; to: 1.0; duration: 200; easing.type: Easing.OutQuad }
        NumberAnimation { target: dot; property: "opacity"; to: 0.6; duration: 200; easing.type: Easing.OutQuad }
    }
}
