#pragma once

#include <functional>

#include <QObject>
#include <QString>

class Preferences;

// The language the menu chose, kept in the settings file; choosing one puts
// the program's texts in it at once.
class LanguageChoice : public QObject {
    Q_OBJECT
public:
    // `apply` installs a language's translations (the application's own
    // Translations::Installed).
    LanguageChoice(Preferences& preferences, std::function<void(const QString&)> apply,
                   QObject* parent = nullptr);

    // "" for the session's language, else a language code.
    QString chosen() const;
    void choose(const QString& chosen);

signals:
    // The texts are in another language now: whoever shows texts says them
    // again.
    void changed();

private:
    Preferences& preferences_;
    std::function<void(const QString&)> apply_;
};
