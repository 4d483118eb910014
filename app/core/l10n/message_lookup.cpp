/*
 * Composes messages from their pieces and keeps the current language, by which each text call
 * picks one of the two variants handed to it. One canonical name made in load decides the
 * language, Qt's default locale and the name reported by defaultLanguage.
 */
#include "app/core/l10n/message_lookup.h"

#include <QLocale>

#include "app/core/l10n/locale_name.h"

namespace l10n {

QString compose(MessagePattern pattern, std::initializer_list<QString> arguments) {
    const auto pieceText = [&](const MessagePiece& piece) {
        // The pattern must not name an argument beyond the list: the access below checks nothing,
        // and Q_ASSERT is compiled out when QT_NO_DEBUG is defined.
        Q_ASSERT(piece.argument < static_cast<int>(arguments.size()));
        return piece.argument < 0 ? piece.text : QStringView(arguments.begin()[piece.argument]);
    };
    // A first pass adds up the lengths so that the result is allocated once.
    qsizetype length = 0;
    for (const MessagePiece& piece : pattern) length += pieceText(piece).size();
    QString result;
    result.reserve(length);
    for (const MessagePiece& piece : pattern) result += pieceText(piece);
    return result;
}

MessageLookup& MessageLookup::instance() {
    static MessageLookup lookup;
    return lookup;
}

void MessageLookup::load(const QString& languageCode, const QString& countryCode) {
    ++loads_;
    // For "ru" and "ru" the joined "ru_ru" becomes "ru_RU", which resolves to Russian through its
    // short form.
    const QString name = canonicalLocaleName(localeName(languageCode, countryCode));
    language_ = resolveLanguage(name).value_or(Language::english);
    QLocale::setDefault(QLocale(name));
    defaultLanguage_ = name;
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
