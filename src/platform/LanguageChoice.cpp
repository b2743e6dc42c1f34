/*
 * Stores the menu's language in preferences and installs it through the apply callback, emitting
 * changed only when the language in use differs.
 */
#include "platform/LanguageChoice.h"

#include <utility>

#include "platform/Preferences.h"
#include "platform/Translations.h"

LanguageChoice::LanguageChoice(Preferences& preferences, std::function<void(const QString&)> apply,
                               QObject* parent)
    : QObject(parent), preferences_(preferences), apply_(std::move(apply)) {}

QString LanguageChoice::chosen() const {
    const QString stored = preferences_.string(PrefKeys::language).value_or(QString());
    return Translations::available().contains(stored) ? stored : QString();
}

void LanguageChoice::choose(const QString& chosen) {
    // A code not among the available translations counts as the session's language and removes the
    // stored key.
    const QString valid = Translations::available().contains(chosen) ? chosen : QString();
    if (valid.isEmpty()) {
        preferences_.remove(PrefKeys::language);
    } else {
        preferences_.setString(PrefKeys::language, valid);
    }
    const QString language = Translations::forChoice(valid);
    // Choosing the language already in use stores the choice but applies nothing and emits
    // nothing.
    if (language == Translations::current()) {
        return;
    }
    apply_(language);
    emit changed();
}
