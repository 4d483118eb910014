#pragma once

#include <QString>

#include <optional>

namespace l10n {

// The languages the message catalogue has texts in.
enum class Language { english, russian };

// The catalogue language of a locale name: the name itself when it is "en" or
// "ru", else its canonical form, else its short form ("ru_RU" and "RU" give
// Russian); none for a language without texts, such as "de" or "C".
std::optional<Language> resolveLanguage(const QString& name);

}  // namespace l10n
