import QtQuick
import Vorbel

// The phase's progress as a ring: a pale track and an arc from the top in a
// gradient, gliding from one second to the next.
ProgressRingItem {
    objectName: "ringPicture"
    width: 110
    height: 110
    trackColor: Theme.ringTrack
    arcStart: Theme.primary
    arcEnd: Theme.ringEnd
    lineWidth: 2
}
