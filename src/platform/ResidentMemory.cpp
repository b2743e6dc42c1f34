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

qint64 pageOutFiles(const QStringList& prefixes) {
#ifdef MADV_PAGEOUT
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) {
        return 0;
    }
    qint64 asked = 0;
    // "start-end perms offset dev inode path", one mapping a line.
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 6 || !fields[5].startsWith('/') || fields[1].size() < 2 ||
            fields[1][1] != '-') {
            continue;  // not a file, or writable: its pages may hold our data
        }
        const QString name =
            QFile::decodeName(fields[5].mid(fields[5].lastIndexOf('/') + 1));
        if (std::none_of(prefixes.begin(), prefixes.end(),
                         [&name](const QString& prefix) { return name.startsWith(prefix); })) {
            continue;
        }
        const QList<QByteArray> range = fields[0].split('-');
        bool startOk = false;
        bool endOk = false;
        const quintptr start = range.value(0).toULongLong(&startOk, 16);
        const quintptr end = range.value(1).toULongLong(&endOk, 16);
        if (!startOk || !endOk || end <= start) {
            continue;
        }
        if (madvise(reinterpret_cast<void*>(start), end - start, MADV_PAGEOUT) != 0) {
            continue;  // an older kernel, or pages locked in memory
        }
        asked += static_cast<qint64>(end - start);
    }
    return asked;
#else
    Q_UNUSED(prefixes);
    return 0;
#endif
}

}  // namespace ResidentMemory
