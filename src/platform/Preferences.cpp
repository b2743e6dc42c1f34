#include "platform/Preferences.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "platform/Console.h"

namespace {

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

Preferences::Preferences(const QString& filePath)
    : settings_(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {
    // A file QSettings cannot parse is set aside before the first write would
    // replace it with only the part that did parse.
    if (settings_->status() == QSettings::FormatError) {
        const QString aside =
            filePath + QStringLiteral(".unreadable-") +
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
        if (QFile::copy(filePath, aside)) {
            consoleLine(QStringLiteral("设置文件无法解析，已备份到 %1").arg(aside));
        }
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
    settings_->setValue(QLatin1String(key), value);
    writeThrough();
}

void Preferences::setBoolean(const char* key, bool value) {
    settings_->setValue(QLatin1String(key), value);
    writeThrough();
}

void Preferences::setString(const char* key, const QString& value) {
    settings_->setValue(QLatin1String(key), value);
    writeThrough();
}

void Preferences::setData(const char* key, const QByteArray& value) {
    settings_->setValue(QLatin1String(key), value);
    writeThrough();
}

void Preferences::remove(const char* key) {
    settings_->remove(QLatin1String(key));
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
        consoleLine(QStringLiteral("设置无法保存到 %1，本次运行的更改不会保留").arg(filePath()));
    }
}
