import QtQuick
import Vorbel

// The phase's progress as a ring: a pale track and an arc from the top in a
// gradient, gliding from one second to the next. The glide is stepped 15
// times a second, enough for a slide of a few pixels, and the picture is
// only made again when the arc's end has visibly moved.
Item {
    id: ring

    property real progress: 0      // 0...1
    property bool animate: true
    property color trackColor: Theme.ringTrack
    property color arcStart: Theme.primary
    property color arcEnd: "#64D2FF"

    property real glideFrom: 0
    property int glideElapsed: 0

    width: 110
    height: 110

    Component.onCompleted: picture.progress = progress
    onProgressChanged: {
        // Under a pixel in all: no glide to see.
        if (!animate || Math.abs(progress - picture.progress) * Math.PI * width < 1) {
            glide.stop();
            picture.progress = progress;
            return;
        }
        glideFrom = picture.progress;
        glideElapsed = 0;
        glide.restart();
    }

    Timer {
        id: glide
        interval: 66
        repeat: true
        onTriggered: {
            ring.glideElapsed += interval;
            const t = Math.min(ring.glideElapsed / 1000, 1);
            picture.progress = ring.glideFrom + (ring.progress - ring.glideFrom) * t;
            if (t >= 1)
                stop();
        }
    }

    ProgressRingItem {
        id: picture
        objectName: "ringPicture"
        anchors.fill: parent
        trackColor: ring.trackColor
        arcStart: ring.arcStart
        arcEnd: ring.arcEnd
        lineWidth: 2
    }
}
