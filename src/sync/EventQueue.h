#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include "sync/SedentaryEvent.h"

class Preferences;

// The activity events waiting for upload, oldest first, at most 500. Kept in
// memory and written through to the preferences before every change returns,
// so an event that was queued survives a crash.
//
// One unreadable record costs only itself: the stored list is decoded
// element by element, and bytes that did not decode are copied to a file
// beside the settings before the first write could replace them.
class EventQueue {
public:
    static constexpr int kMaxEvents = 500;

    struct Decoded {
        QList<SedentaryEvent> events;
        bool whole = true;  // false: something in the bytes was not an event
    };
    // Every complete event of a stored JSON array, also from a list cut off
    // part-way or holding elements of the wrong shape.
    static Decoded decode(const QByteArray& bytes);

    explicit EventQueue(Preferences& preferences);

    const QList<SedentaryEvent>& events() const { return events_; }
    int size() const { return int(events_.size()); }

    // Appends, dropping the oldest beyond 500. Returns the new count.
    int append(const SedentaryEvent& event);
    // Removes the events with these client ids. Returns the new count.
    int removeIds(const QSet<QString>& clientIds);
    // Forgets the queue and its stored key.
    void clear();

private:
    bool setAsideUndecoded();
    void save();

    Preferences& preferences_;
    QList<SedentaryEvent> events_;
    QByteArray undecoded_;  // stored bytes not yet copied aside
};
