#include "platform/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include "platform/Preferences.h"

namespace Translations {

namespace {
const QString kDirectory = QStringLiteral(":/i18n");
const QString kPrefix = QStringLiteral("vorbel_");
QString currentLanguage = kSource;

// The language part of "zh_CN", "zh-Hant-TW", "en_GB.UTF-8", "C".
QString languageCode(const QString& uiLanguage) {
    qsizetype end = 0;
    while (end < uiLanguage.size() && uiLanguage.at(end).isLetter()) {
        ++end;
    }
    return uiLanguage.left(end).toLower();
}

// The session's own variant of a language where it asks for one (en_GB,
// zh_TW), else the language's. From the session's languages, not from
// QLocale::system(), whose formats follow LC_TIME and LANG, not LANGUAGE.
QLocale sessionVariant(const QString& language) {
    for (const QString& uiLanguage : QLocale::system().uiLanguages()) {
        if (languageCode(uiLanguage) == language) {
            return QLocale(uiLanguage);
        }
    }
    return QLocale(language);
}
}  // namespace

QStringList available() {
    QStringList languages{kSource};
    const QStringList files =
        QDir(kDirectory).entryList({kPrefix + QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        languages << file.mid(kPrefix.size(), file.size() - kPrefix.size() - 3);
    }
    return languages;
}

QString forUiLanguages(const QStringList& uiLanguages, const QStringList& spoken) {
    for (const QString& uiLanguage : uiLanguages) {
        const QString code = languageCode(uiLanguage);
        if (spoken.contains(code)) {
            return code;
        }
    }
    return kFallback;
}

QString current() {
    return currentLanguage;
}

QLocale locale() {
    return sessionVariant(currentLanguage);
}

QString forSession() {
    return forUiLanguages(QLocale::system().uiLanguages(), available());
}

QString forChoice(const QString& chosen) {
    return !chosen.isEmpty() && available().contains(chosen) ? chosen : forSession();
}

QString storedChoice() {
    // Read only: a missing file stays missing, a damaged one unchanged (the
    // tray's Preferences deal with it).
    const QSettings file(Preferences::defaultFilePath(), QSettings::IniFormat);
    return file.value(QLatin1String(PrefKeys::language)).toString();
}

QString forProgram() {
    return forChoice(storedChoice());
}

QString ownName(const QString& language) {
    //: The name of the language of this translation, in that language:
    //: "English", "Deutsch", "Français".
    static const char* const kName = QT_TRANSLATE_NOOP("Translations", "中文");
    if (language == kSource) {
        return QString::fromUtf8(kName);
    }
    QTranslator translator;
    if (translator.load(kPrefix + language, kDirectory)) {
        const QString name = translator.translate("Translations", kName);
        if (!name.isEmpty()) {
            return name;
        }
    }
    return language;
}

Installed::Installed(const QString& language) {
    currentLanguage = language;
    if (language != kSource) {
        program_ = std::make_unique<QTranslator>();
        if (program_->load(kPrefix + language, kDirectory)) {
            QCoreApplication::installTranslator(program_.get());
        }
    }
    qt_ = std::make_unique<QTranslator>();
    // Qt's own texts (standard buttons, the file dialog) in the same language.
    if (qt_->load(sessionVariant(language), QStringLiteral("qt"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt_.get());
    }
}

Installed::~Installed() {
    currentLanguage = kSource;
    if (qt_) {
        QCoreApplication::removeTranslator(qt_.get());
    }
    if (program_) {
        QCoreApplication::removeTranslator(program_.get());
    }
}

}  // namespace Translations
