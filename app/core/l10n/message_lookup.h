#pragma once

#include <QString>
#include <QStringView>

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>

#include "app/core/l10n/locale_name.h"

// The catalogue at run time: how a message is composed from its pieces and
// arguments, and which language's texts are the current ones.

namespace l10n {

// One piece of a message as the catalogue generator splits it: literal text,
// or the place of one of the message's arguments.
struct MessagePiece {
    QStringView text;
    int argument = -1;  // index into the arguments; -1 for literal text
};

using MessagePattern = std::span<const MessagePiece>;

// Joins the pieces left to right. Arguments are inserted as they are: one that
// holds "{2}" or "%1" is not looked at again.
QString compose(MessagePattern pattern, std::initializer_list<QString> arguments);

// An argument of the kind "value": whatever the caller has (a name, a number,
// a version, a status code), inserted in its text form.
class MessageValue {
public:
    MessageValue(QString text) : text_(std::move(text)) {}
    MessageValue(const char* text) : text_(QString::fromUtf8(text)) {}
    template <std::integral Number>
        requires(!std::same_as<Number, bool> && !std::same_as<Number, char>)
    MessageValue(Number number) : text_(QString::number(number)) {}

    const QString& text() const { return text_; }

private:
    QString text_;
};

// The window's language for the message catalogue. Every accessor of
// CorvalaLocalizations asks it for its text at the moment it is called, so one
// load switches every text at once; screens follow the language through
// textsProvider, which loads it. It starts as English, so a text read before
// the first load is the English one. Only the GUI thread uses it.
class MessageLookup {
public:
    // A lookup as a window starts with. The program uses instance(); tests
    // make their own to start from that state.
    MessageLookup() = default;

    static MessageLookup& instance();

    // Makes a locale's language the window's. Texts come from the table that
    // the canonical locale name resolves to, and are English when it resolves
    // to none (German, "C", an empty name). The canonical name also becomes
    // the default language of date and number formats, whether or not the
    // catalogue has texts for it.
    void load(const QString& languageCode, const QString& countryCode = {});

    Language language() const { return language_; }
    // How many loads this lookup has made, each resetting QLocale's default;
    // a window makes one per switch of language.
    std::uint64_t loads() const { return loads_; }
    // The canonical locale name of the last load; "en_US" before the first.
    QString defaultLanguage() const;

    QString text(QStringView english, QStringView russian) const;
    QString text(MessagePattern english, MessagePattern russian,
                 std::initializer_list<QString> arguments) const;

private:
    Language language_ = Language::english;
    std::uint64_t loads_ = 0;
    std::optional<QString> defaultLanguage_;
};

}  // namespace l10n
