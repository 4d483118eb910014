#pragma once

#include <QString>

#include <optional>

// The catalogue's languages, and how the name of a locale is formed and
// compared with theirs. "ru_RU", "ru-RU" and "ru-ru" all come to "ru".

namespace l10n {

// The languages the message catalogue has texts in.
enum class Language { english, russian };

// The catalogue language of a locale name: the name itself when it is "en" or
// "ru", else its canonical form, else its short form ("ru_RU" and "RU" give
// Russian); none for a language without texts, such as "de" or "C".
std::optional<Language> resolveLanguage(const QString& name);

// The language code alone when the country code is empty, else both joined by "_".
QString localeName(const QString& languageCode, const QString& countryCode);

// Names of up to four characters stay as they are. A longer one with a
// separator ("-" or "_") after a language code of two or three letters gets
// "_" as its separator and, when the rest is shorter than four characters, an
// upper-case rest: "ru-ru" becomes "ru_RU".
QString canonicalLocaleName(const QString& name);

// The language code of a name with a separator after two or three letters, in
// lower case; a name of two or three characters in lower case; any other name
// as it is.
QString shortLocaleName(const QString& name);

}  // namespace l10n
