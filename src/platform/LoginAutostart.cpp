#include "platform/LoginAutostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/Console.h"
#include "platform/Preferences.h"

namespace {
// An autostart entry is a few hundred bytes; a huge file is not read whole.
constexpr qint64 kReadLimit = 64 * 1024;

// The Exec key's quoting: an argument with reserved characters goes in
// double quotes with ", `, $ and \ escaped; then the value's own escaping
// doubles every backslash, and % is doubled for field codes.
QString quotedArgument(const QString& argument) {
    static const QString plain = QStringLiteral(
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._+-,:@");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument) {
        needsQuotes = needsQuotes || !plain.contains(c);
    }
    QString text;
    for (const QChar c : argument) {
        if (needsQuotes && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) {
            text += u'\\';
        }
        text += c;
    }
    if (needsQuotes) {
        text = u'"' + text + u'"';
    }
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'%', QStringLiteral("%%"));
    return text;
}
}  // namespace

LoginAutostart::LoginAutostart(Preferences& preferences, QString entryPath, QString programPath)
    : preferences_(preferences),
      entryPath_(std::move(entryPath)),
      programPath_(programPath.isEmpty() ? QCoreApplication::applicationFilePath()
                                         : std::move(programPath)) {}

QString LoginAutostart::defaultEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/vorbel.desktop");
}

bool LoginAutostart::isEnabled() const {
    QFile file(entryPath_);
    if (!QFileInfo(entryPath_).isFile() || !file.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QList<QByteArray> lines = file.read(kReadLimit).split('\n');
    bool inEntry = false;
    for (QByteArray line : lines) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) {
            continue;
        }
        const int equals = line.indexOf('=');
        if (equals < 0) {
            continue;
        }
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if ((key == "Hidden" && value == "true") ||
            (key == "X-GNOME-Autostart-enabled" && value == "false")) {
            return false;
        }
    }
    return true;
}

bool LoginAutostart::setEnabled(bool enabled) {
    if (!enabled) {
        QFile file(entryPath_);
        if (!file.exists() && !QFileInfo(entryPath_).isSymLink()) {
            return true;
        }
        if (file.remove()) {
            return true;
        }
        consoleLine(QCoreApplication::translate("LoginAutostart", "无法删除登录自动启动项 %1：%2").arg(entryPath_, file.errorString()));
        return false;
    }
    const QString folder = QFileInfo(entryPath_).absolutePath();
    QSaveFile file(entryPath_);
    if (!QDir().mkpath(folder)) {
        consoleLine(QCoreApplication::translate("LoginAutostart", "无法写入登录自动启动项 %1：无法创建文件夹").arg(entryPath_));
        return false;
    }
    if (!file.open(QIODevice::WriteOnly) || file.write(entryText(program()).toUtf8()) < 0 ||
        !file.commit()) {
        consoleLine(QCoreApplication::translate("LoginAutostart", "无法写入登录自动启动项 %1：%2").arg(entryPath_, file.errorString()));
        return false;
    }
    return true;
}

bool LoginAutostart::applyFirstStart() {
    if (preferences_.contains(PrefKeys::loginAutostartOffered)) {
        return false;
    }
    // Recorded first: a folder that cannot be written is not retried (and
    // complained about) at every start.
    preferences_.setBoolean(PrefKeys::loginAutostartOffered, true);
    // An entry already there, switched on or off, a link or not, is the
    // user's or the desktop's choice (the record of the offer may have been
    // lost with a damaged settings file): only the menu item changes it.
    const QFileInfo entry(entryPath_);
    if (entry.exists() || entry.isSymLink()) {
        return false;
    }
    if (!setEnabled(true)) {
        return false;
    }
    consoleLine(firstStartText());
    return true;
}

QString LoginAutostart::firstStartText() {
    return QCoreApplication::translate("LoginAutostart", "已设置登录时自动启动；可在托盘菜单的“登录时自动启动”中关闭");
}

QString LoginAutostart::program() const {
    const QString byName = QStandardPaths::findExecutable(QStringLiteral("vorbel"));
    const QString self = QFileInfo(programPath_).canonicalFilePath();
    if (!byName.isEmpty() && !self.isEmpty() && QFileInfo(byName).canonicalFilePath() == self) {
        return QStringLiteral("vorbel");
    }
    return self.isEmpty() ? programPath_ : self;
}

QString LoginAutostart::execLine() const {
    return quotedArgument(program());
}

QString LoginAutostart::entryText(const QString& program) {
    // TryExec: once the program is uninstalled, desktops skip the entry
    // (it is the user's file and outlives a package purge). A plain string
    // value, whose only escape here is the backslash.
    QString tryExec = program;
    tryExec.replace(u'\\', QStringLiteral("\\\\"));
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Vorbel\n"
               "Name[zh_CN]=沃贝\n"  // not shown: the entry's own translation
               "Comment=Reminds you to get up and move\n"
               "Comment[zh_CN]=久坐提醒：到点起来动一动\n"  // not shown: as above
               "TryExec=%1\n"
               "Exec=%2\n"
               "Icon=vorbel\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n")
        .arg(tryExec, quotedArgument(program));
}
