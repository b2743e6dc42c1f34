/*
 * Writes each line as UTF-8 with its newline in one locked write, then flushes.
 */
#include "platform/Console.h"

#include <cstdio>

#include <QMutex>

void consoleLine(const QString& line) {
    static QMutex mutex;
    const QByteArray bytes = line.toUtf8() + '\n';
    QMutexLocker lock(&mutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
