/*
 * Keeps the window's current language and picks one of two supplied texts by it.
 */
#include "app/l10n/message_lookup.h"

#include <QLocale>

#include "app/l10n/locale_name.h"

namespace l10n {

MessageLookup& MessageLookup::instance() {
    static MessageLookup lookup;
    return lookup;
}

void MessageLookup::load(const QString& languageCode, const QString& countryCode) {
    ++loads_;
    const QString name = canonicalLocaleName(localeName(languageCode, countryCode));
    language_ = resolveLanguage(name).value_or(Language::english);
    QLocale::setDefault(QLocale(name));
    // Names are compared, not languages: going from "en_US" to "en_GB" signals a change although
    // the texts stay English. The signal comes last, so slots that re-read texts already get the
    // new language.
    if (defaultLanguage_ == name) return;
    defaultLanguage_ = name;
    emit languageChanged();
}

QString MessageLookup::defaultLanguage() const {
    return defaultLanguage_.value_or(QStringLiteral("en_US"));
}

QString MessageLookup::text(QStringView english, QStringView russian) const {
    return (language_ == Language::russian ? russian : english).toString();
}

QString MessageLookup::text(MessagePattern english, MessagePattern russian,
                            std::initializer_list<QString> arguments) const {
    return compose(language_ == Language::russian ? russian : english, arguments);
}

}  // namespace l10n
