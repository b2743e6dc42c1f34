/*
 * Finds the computer's display name: the PRETTY_HOSTNAME value of a machine-info file, with one
 * pair of matching quotes removed, else the system host name.
 */
#include "platform/HostInfo.h"

#include <QFile>
#include <QSysInfo>

namespace HostInfo {

QString prettyHostNameFrom(const QString& machineInfoPath) {
    QFile file(machineInfoPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return {};
    }
    // machine-info is a tiny shell-style assignment file; never read more
    // than a sane amount of it.
    const QByteArray content = file.read(64 * 1024);
    // The first PRETTY_HOSTNAME line decides; an empty value gives an empty name, so localizedName
    // falls back.
    for (const QByteArray& rawLine : content.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (!line.startsWith("PRETTY_HOSTNAME=")) {
            continue;
        }
        QByteArray value = line.mid(int(qstrlen("PRETTY_HOSTNAME=")));
        // Only a value wrapped in the same quote at both ends loses them: "Work Laptop" becomes
        // Work Laptop, while a mismatched pair stays as written.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.mid(1, value.size() - 2);
        }
        return QString::fromUtf8(value).trimmed();
    }
    return {};
}

QString localizedName() {
    const QString pretty = prettyHostNameFrom(QStringLiteral("/etc/machine-info"));
    if (!pretty.isEmpty()) {
        return pretty;
    }
    return QSysInfo::machineHostName().trimmed();
}

}  // namespace HostInfo
