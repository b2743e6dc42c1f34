#include "platform/ResidentMemory.h"

#include <algorithm>

#include <malloc.h>
#include <sys/mman.h>

#include <QByteArray>
#include <QFile>

namespace ResidentMemory {

void returnFreeHeap() {
    malloc_trim(0);
}

namespace {

struct Mapping {
    quintptr start = 0;
    quintptr end = 0;
    bool candidate = false;  // read-only, from a file with a wanted name
    qint64 privateKiB = -1;  // its "Anonymous:" line; unknown until read
};

// "start-end perms offset dev inode path", the line that opens a mapping.
bool parseHeader(const QByteArray& line, const QStringList& prefixes, Mapping* mapping) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    const QList<QByteArray> range = fields.value(0).split('-');
    if (range.size() != 2 || fields.size() < 5) {
        return false;
    }
    bool startOk = false;
    bool endOk = false;
    mapping->start = range[0].toULongLong(&startOk, 16);
    mapping->end = range[1].toULongLong(&endOk, 16);
    if (!startOk || !endOk) {
        return false;
    }
    mapping->privateKiB = -1;
    const QByteArray perms = fields[1];
    const QByteArray path = fields.value(5);
    const QString name = QFile::decodeName(path.mid(path.lastIndexOf('/') + 1));
    mapping->candidate =
        perms.size() == 4 && perms[1] == '-' && path.startsWith('/') &&
        mapping->end > mapping->start &&
        std::any_of(prefixes.begin(), prefixes.end(),
                    [&name](const QString& prefix) { return name.startsWith(prefix); });
    return true;
}

qint64 release(const Mapping& mapping) {
    // A private page dropped here would be read back from the file as it was
    // before the program changed it: only mappings with none are released.
    if (!mapping.candidate || mapping.privateKiB != 0) {
        return 0;
    }
    const size_t length = mapping.end - mapping.start;
    if (madvise(reinterpret_cast<void*>(mapping.start), length, MADV_DONTNEED) != 0) {
        return 0;
    }
    return static_cast<qint64>(length);
}

}  // namespace

qint64 dropFilePages(const QStringList& prefixes) {
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly)) {
        return 0;
    }
    // Read whole first: releasing pages while reading the list could change it.
    const QList<QByteArray> lines = smaps.readAll().split('\n');
    qint64 released = 0;
    Mapping mapping;
    bool open = false;
    for (const QByteArray& line : lines) {
        if (line.startsWith("Anonymous:")) {
            bool ok = false;
            const qint64 kib = line.mid(10).simplified().split(' ').value(0).toLongLong(&ok);
            mapping.privateKiB = ok ? kib : -1;
            continue;
        }
        // Field lines are "Name: value"; a mapping's line starts with its
        // hexadecimal range instead.
        const qsizetype colon = line.indexOf(':');
        const qsizetype space = line.indexOf(' ');
        if (line.isEmpty() || (colon >= 0 && (space < 0 || colon < space))) {
            continue;
        }
        if (open) {
            released += release(mapping);
        }
        open = parseHeader(line, prefixes, &mapping);
    }
    if (open) {
        released += release(mapping);
    }
    return released;
}

}  // namespace ResidentMemory
