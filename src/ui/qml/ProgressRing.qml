import QtQuick

// The phase's progress as a ring: a pale track and an arc from the top,
// painted with an angular gradient, gliding from one second to the next.
Canvas {
    id: ring

    property real progress: 0      // 0...1
    property bool animate: true
    property color trackColor: Theme.ringTrack
    property color arcStart: Theme.primary
    property color arcEnd: "#64D2FF"

    width: 110
    height: 110
    renderStrategy: Canvas.Immediate

    Behavior on progress {
        enabled: ring.animate
        NumberAnimation { duration: 1000; easing.type: Easing.Linear }
    }
    onProgressChanged: requestPaint()
    onArcStartChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d");
        const c = width / 2;
        const r = c - 1;
        ctx.reset();
        ctx.lineWidth = 2;
        ctx.strokeStyle = trackColor;
        ctx.beginPath();
        ctx.arc(c, c, r, 0, 2 * Math.PI);
        ctx.stroke();
        if (progress <= 0) {
            return;
        }
        // Conical gradients run counter-clockwise from their angle; start it
        // at the top so the colours follow the arc.
        const gradient = ctx.createConicalGradient(c, c, Math.PI / 2);
        gradient.addColorStop(0, arcEnd);
        gradient.addColorStop(1, arcStart);
        ctx.strokeStyle = gradient;
        ctx.lineCap = "round";
        ctx.beginPath();
        ctx.arc(c, c, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * Math.min(progress, 1));
        ctx.stroke();
    }
}
