#include "platform/Preferences.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <sys/stat.h>

#include <QHash>

#include "platform/Console.h"

namespace {

QString asideName(const QString& filePath) {
    return filePath + QStringLiteral(".unreadable-") +
           QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
}

// One "key=value" line of the raw file, with the section it stands in.
struct RawKeyLine {
    QByteArray section;  // empty: [General]
    QByteArray key;      // section-qualified, as QSettings reports plain keys
    QByteArray line;
};

// The key lines the raw file holds, the last of each key (as QSettings
// keeps it). Qt's reader stops taking keys after an unbalanced quote
// without saying so; comparing with what it read shows that.
QList<RawKeyLine> rawKeyLines(const QByteArray& bytes) {
    QList<RawKeyLine> lines;
    QHash<QByteArray, qsizetype> seen;
    QByteArray section;
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            const qsizetype end = line.indexOf(']');
            section = end > 1 ? line.mid(1, end - 1) : QByteArray();
            if (section.compare("General", Qt::CaseInsensitive) == 0) {
                section.clear();
            }
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) {
            continue;
        }
        const QByteArray name = line.left(equals).trimmed();
        RawKeyLine entry{section, section.isEmpty() ? name : section + '/' + name, line};
        if (const auto found = seen.constFind(entry.key); found != seen.constEnd()) {
            lines[*found] = entry;
        } else {
            seen.insert(entry.key, lines.size());
            lines.append(entry);
        }
    }
    return lines;
}

// What QSettings makes of one key line read on its own: its key and value,
// or nothing when even alone it does not read as exactly one key.
std::optional<std::pair<QString, QVariant>> readAlone(const RawKeyLine& entry) {
    QTemporaryFile file;  // private to the user, removed when done
    if (!file.open()) {
        return std::nullopt;
    }
    // No line break after it: a quote left open would take it in.
    file.write("[" + (entry.section.isEmpty() ? QByteArray("General") : entry.section) + "]\n" +
               entry.line);
    file.close();
    const QSettings alone(file.fileName(), QSettings::IniFormat);
    const QStringList keys = alone.allKeys();
    if (alone.status() != QSettings::NoError || keys.size() != 1) {
        return std::nullopt;
    }
    return std::make_pair(keys.first(), alone.value(keys.first()));
}

bool isIntegral(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

}  // namespace

Preferences::Preferences(const QString& filePath) {
    prepareFile(filePath);
    settings_ = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    checkReadWhole(filePath);
}

void Preferences::prepareFile(const QString& filePath) {
    const QFileInfo info(filePath);
    // The folder holds the account, the queue and maybe the token file:
    // nobody else has any business in it.
    if (QDir().mkpath(info.absolutePath())) {
        ::chmod(QFile::encodeName(info.absolutePath()).constData(), S_IRWXU);
    }
    if (!info.exists() && !info.isSymLink()) {
        // Created private up front: later saves keep the permissions of the
        // file they replace.
        QFile created(filePath);
        if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            created.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        return;
    }
    // Something that is not a plain readable file (a FIFO, a folder, a file
    // we may not read) would hang or fail the read, and the first save would
    // then replace it with only the new keys. Move it out of the way intact.
    QFile probe(filePath);
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        const QString aside = asideName(filePath);
        if (QFile::rename(filePath, aside)) {
            consoleLine(QCoreApplication::translate("Preferences", "设置文件无法读取，已移到 %1").arg(aside));
        } else {
            consoleLine(QCoreApplication::translate("Preferences", "设置文件无法读取：%1").arg(filePath));
        }
        return;
    }
    probe.close();
    if ((info.permissions() &
         (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)) != 0) {
        QFile::setPermissions(filePath, QFile::ReadOwner | QFile::WriteOwner);
    }
}

void Preferences::checkReadWhole(const QString& filePath) {
    // A file QSettings cannot parse, or of which it silently dropped keys, is
    // copied aside before the first write would replace it with only the
    // part that did parse.
    bool whole = settings_->status() != QSettings::FormatError;
    QList<RawKeyLine> lines;
    QFile raw(filePath);
    if (raw.open(QIODevice::ReadOnly)) {
        lines = rawKeyLines(raw.readAll());
        whole = whole && lines.size() <= settings_->allKeys().size();
    }
    if (whole) {
        return;
    }
    const QString aside = asideName(filePath);
    if (!QFile::copy(filePath, aside)) {
        // Without a copy nothing is written over the file.
        consoleLine(QCoreApplication::translate("Preferences", "设置文件无法完整解析，备份也未成功：%1").arg(filePath));
        return;
    }
    QFile::setPermissions(aside, QFile::ReadOwner | QFile::WriteOwner);
    // The file is read again line by line: a key line stands for itself (the
    // program never writes a value over several lines), so the line with the
    // stray quote keeps its own value instead of swallowing the rest, and
    // every key the reader dropped after it is taken back. Only a line that
    // cannot be read even alone is lost, and named.
    QStringList lost;
    int salvaged = 0;
    for (const RawKeyLine& entry : lines) {
        const auto alone = readAlone(entry);
        if (!alone) {
            if (!settings_->contains(QString::fromUtf8(entry.key))) {
                lost << QString::fromUtf8(entry.key);
            }
            continue;
        }
        if (!settings_->contains(alone->first)) {
            ++salvaged;
        }
        if (settings_->value(alone->first) != alone->second) {
            settings_->setValue(alone->first, alone->second);
        }
    }
    consoleLine(QCoreApplication::translate("Preferences", "设置文件无法完整解析，已备份到 %1").arg(aside));
    if (salvaged > 0) {
        consoleLine(QCoreApplication::translate("Preferences", "已逐行找回 %1 项设置").arg(salvaged));
        writeThrough();
    }
    if (!lost.isEmpty()) {
        consoleLine(QCoreApplication::translate("Preferences", "以下设置项无法读取，已按未设置处理：%1")
                        .arg(lost.join(QCoreApplication::translate("Preferences", "、"))));
    }
}

Preferences::~Preferences() = default;

QString Preferences::defaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/vorbel/vorbel.ini");
}

QString Preferences::filePath() const {
    return settings_->fileName();
}

std::optional<qint64> Preferences::integer(const char* key) const {
    const QVariant value = settings_->value(QLatin1String(key));
    if (isIntegral(value)) {
        return value.toLongLong();
    }
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
        if (ok) {
            return parsed;
        }
    }
    return std::nullopt;
}

std::optional<bool> Preferences::boolean(const char* key) const {
    const QVariant value = settings_->value(QLatin1String(key));
    if (value.typeId() == QMetaType::Bool) {
        return value.toBool();
    }
    if (isIntegral(value)) {
        return value.toLongLong() != 0;
    }
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1")) {
            return true;
        }
        if (text == QLatin1String("false") || text == QLatin1String("0")) {
            return false;
        }
    }
    return std::nullopt;
}

std::optional<QString> Preferences::string(const char* key) const {
    const QVariant value = settings_->value(QLatin1String(key));
    if (value.typeId() == QMetaType::QString) {
        return value.toString();
    }
    return std::nullopt;
}

std::optional<QByteArray> Preferences::data(const char* key) const {
    const QVariant value = settings_->value(QLatin1String(key));
    if (value.typeId() == QMetaType::QByteArray) {
        return value.toByteArray();
    }
    // A hand-edited file may hold the bytes as plain text.
    if (value.typeId() == QMetaType::QString) {
        return value.toString().toUtf8();
    }
    return std::nullopt;
}

bool Preferences::contains(const char* key) const {
    return settings_->contains(QLatin1String(key));
}

void Preferences::setInteger(const char* key, qint64 value) {
    store(key, value);
}

void Preferences::setBoolean(const char* key, bool value) {
    store(key, value);
}

void Preferences::setString(const char* key, const QString& value) {
    store(key, value);
}

void Preferences::setData(const char* key, const QByteArray& value) {
    store(key, value);
}

void Preferences::remove(const char* key) {
    remove({key});
}

void Preferences::remove(std::initializer_list<const char*> keys) {
    bool removed = false;
    for (const char* key : keys) {
        if (settings_->contains(QLatin1String(key))) {
            settings_->remove(QLatin1String(key));
            removed = true;
        }
    }
    if (removed) {
        writeThrough();
    }
}

void Preferences::store(const char* key, const QVariant& value) {
    // Every save rewrites the whole file, and every start sets the values it
    // has just read: one the file already holds is not written again. Values
    // read from the file come back as text, except byte arrays.
    const QVariant current = settings_->value(QLatin1String(key));
    // (QVariant's own comparison calls "05" and 5 equal.)
    const bool same = current.typeId() == value.typeId()
                          ? current == value
                          : current.typeId() == QMetaType::QString &&
                                value.typeId() != QMetaType::QByteArray &&
                                current.toString() == value.toString();
    if (same) {
        return;
    }
    settings_->setValue(QLatin1String(key), value);
    writeThrough();
}

bool Preferences::sync() {
    settings_->sync();
    return settings_->status() != QSettings::AccessError;
}

void Preferences::writeThrough() {
    // QSettings writes through a temporary file and renames it, so a crash
    // mid-write leaves the old file intact.
    if (sync()) {
        reportedWriteFailure_ = false;
        return;
    }
    if (!reportedWriteFailure_) {
        reportedWriteFailure_ = true;
        consoleLine(QCoreApplication::translate("Preferences", "设置无法保存到 %1，本次运行的更改不会保留").arg(filePath()));
    }
}
