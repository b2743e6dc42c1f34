/*
 * Keeps the pending activity events in memory and mirrors them to one preferences key. The stored
 * JSON array is split and decoded element by element, so a damaged or cut-off list still yields
 * its good events. When the stored bytes did not decode whole, they are held in undecoded_ and
 * copied to an owner-only file beside the settings, and save() writes nothing until that copy
 * exists or an identical one is found. append and removeIds change the list and then call save;
 * clear removes the key directly.
 */
#include "sync/EventQueue.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include "platform/Console.h"
#include "platform/Preferences.h"

namespace {

// The raw text of each complete top-level element of a JSON array. Stops at
// the array's end, or where the text breaks off (`whole` false then).
struct ArrayElements {
    QList<QByteArray> elements;
    bool whole = false;
};

// Scans byte by byte, tracking bracket depth and whether it is inside a string, so commas and
// brackets inside strings or nested values never split an element: [{"a":"x,]"},[1,2]] gives two
// elements.
ArrayElements splitJsonArray(const QByteArray& bytes) {
    ArrayElements result;
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    const auto skipSpace = [&] {
        while (i < n && (bytes[i] == ' ' || bytes[i] == '\n' || bytes[i] == '\r' ||
                         bytes[i] == '\t')) {
            ++i;
        }
    };
    skipSpace();
    // Text that is not an array yields no elements and whole stays false.
    if (i >= n || bytes[i] != '[') {
        return result;
    }
    ++i;
    qsizetype start = i;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    const auto take = [&](qsizetype end) {
        const QByteArray element = bytes.mid(start, end - start).trimmed();
        if (!element.isEmpty()) {
            result.elements.append(element);
        }
    };
    for (; i < n; ++i) {
        const char c = bytes[i];
        // A backslash escapes exactly the next byte, so \" does not end the string.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && depth > 0) {
            --depth;
        } else if (c == ']') {
            take(i);
            ++i;
            skipSpace();
            // Anything but whitespace after the closing bracket leaves whole false.
            result.whole = i == n;
            return result;
        } else if (c == ',' && depth == 0) {
            take(i);
            start = i + 1;
        }
    }
    // Cut off inside the array: what was still open is lost, the rest is kept.
    return result;
}

}  // namespace

EventQueue::Decoded EventQueue::decode(const QByteArray& bytes) {
    Decoded decoded;
    // Empty or blank bytes count as an empty queue that decoded whole.
    if (bytes.trimmed().isEmpty()) {
        return decoded;
    }
    const ArrayElements split = splitJsonArray(bytes);
    decoded.whole = split.whole;
    for (const QByteArray& element : split.elements) {
        const QJsonDocument document = QJsonDocument::fromJson(element);
        const auto event =
            document.isObject() ? SedentaryEvent::fromJson(document.object()) : std::nullopt;
        if (event) {
            decoded.events.append(*event);
        } else {
            // An element that is not an object, or that SedentaryEvent rejects, is skipped and
            // marks the bytes as not whole.
            decoded.whole = false;
        }
    }
    return decoded;
}

// A missing key leaves the queue empty. Stored bytes that did not decode whole are kept whole in
// undecoded_ and set aside at once; if that fails they stay there and block saving.
EventQueue::EventQueue(Preferences& preferences) : preferences_(preferences) {
    const auto stored = preferences_.data(PrefKeys::syncPendingEvents);
    if (!stored) {
        return;
    }
    Decoded decoded = decode(*stored);
    events_ = std::move(decoded.events);
    if (!decoded.whole) {
        undecoded_ = *stored;
        setAsideUndecoded();
    }
}

namespace {
// A copy of exactly these bytes already set aside in `folder`: each start
// that finds the same unreadable queue does not add another.
bool alreadySetAside(const QDir& folder, const QByteArray& bytes) {
    // Files of a different size are skipped without being read.
    for (const QFileInfo& copy : folder.entryInfoList({QStringLiteral("sync.pendingEvents.unreadable-*")},
                                                      QDir::Files)) {
        if (copy.size() != bytes.size()) {
            continue;
        }
        QFile file(copy.filePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll() == bytes) {
            return true;
        }
    }
    return false;
}
}  // namespace

bool EventQueue::setAsideUndecoded() {
    if (undecoded_.isEmpty()) {
        return true;
    }
    // The copy goes into the folder holding the preferences file.
    const QDir folder = QFileInfo(preferences_.filePath()).absoluteDir();
    if (alreadySetAside(folder, undecoded_)) {
        undecoded_.clear();
        return true;
    }
    const QString stem =
        folder.filePath(QStringLiteral("sync.pendingEvents.unreadable-") +
                        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz")));
    // Never over another copy made in the same millisecond.
    QString path = stem;
    for (int n = 2; QFileInfo::exists(path); ++n) {
        path = stem + QLatin1Char('-') + QString::number(n);
    }
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commits it as a whole; fchmod limits it to owner
    // read and write before the bytes go in. Any failing step leaves undecoded_ set, so save keeps
    // refusing to write.
    if (file.open(QIODevice::WriteOnly) && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) == 0 &&
        file.write(undecoded_) == undecoded_.size() && file.commit()) {
        consoleLine(QCoreApplication::translate("EventQueue", "待同步事件中有无法读取的记录，已保留其余 %1 条，原始数据备份到 %2")
                        .arg(events_.size())
                        .arg(path));
        undecoded_.clear();
        return true;
    }
    consoleLine(QCoreApplication::translate("EventQueue", "待同步事件中有无法读取的记录，备份失败，暂不改写：%1").arg(path));
    return false;
}

void EventQueue::save() {
    // Bytes that did not decode are never overwritten before a copy exists.
    if (!setAsideUndecoded()) {
        return;
    }
    preferences_.setData(PrefKeys::syncPendingEvents, SedentaryEvent::encodeList(events_));
}

int EventQueue::append(const SedentaryEvent& event) {
    events_.append(event);
    // With 500 events queued, appending a 501st removes the single oldest at the front.
    if (events_.size() > kMaxEvents) {
        events_.remove(0, events_.size() - kMaxEvents);
    }
    // The new count is returned even when save did not write.
    save();
    return size();
}

int EventQueue::removeIds(const QSet<QString>& clientIds) {
    const auto removed = events_.removeIf(
        [&clientIds](const SedentaryEvent& e) { return clientIds.contains(e.clientId); });
    // Nothing is written when no id matched.
    if (removed > 0) {
        save();
    }
    return size();
}

void EventQueue::clear() {
    events_.clear();
    // Undecoded bytes are forgotten here without a copy, since the key they came from is removed.
    undecoded_.clear();
    preferences_.remove(PrefKeys::syncPendingEvents);
}
