#pragma once

#include <memory>

#include <QLocale>
#include <QString>
#include <QStringList>

class QTranslator;

// The program's texts are written in Chinese; every other language is a
// translation of them, compiled into the binary. English is the one a
// language without its own translation falls back to, as on Linux desktops.
namespace Translations {

// Languages by their ISO 639 code: "zh" (the texts as written), "en".
inline const QString kSource = QStringLiteral("zh");
inline const QString kFallback = QStringLiteral("en");

// The languages the program speaks: the source and each translation built in.
QStringList available();

// What the session's languages, most wanted first (QLocale::uiLanguages():
// LANGUAGE, then LC_ALL, LC_MESSAGES and LANG), ask for: the first of them
// in `spoken`; the fallback when none is.
QString forUiLanguages(const QStringList& uiLanguages, const QStringList& spoken);
QString forSession();
// What a stored choice means: the language it names where the program
// speaks it, else (nothing chosen, or a language since gone) the session's.
QString forChoice(const QString& chosen);
// The stored choice, read straight from the settings file: a window's
// process starts in the language the tray speaks.
QString storedChoice();
// The language this program speaks now it starts: the stored choice's.
QString forProgram();
// A language's name in that language: "中文", "English".
QString ownName(const QString& language);

// The language the texts are in now: the source until a translation is
// installed.
QString current();
// Dates, weekdays and numbers in that language: in the session's variant of
// it where the session's languages name one (en_GB, zh_TW), else the
// language's own.
QLocale locale();

// The program's and Qt's translators for one language, installed on the
// application for as long as the object lives.
class Installed {
public:
    explicit Installed(const QString& language);
    ~Installed();
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;


private:
    std::unique_ptr<QTranslator> program_;
    std::unique_ptr<QTranslator> qt_;
};

}  // namespace Translations
