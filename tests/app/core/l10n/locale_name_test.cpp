/*
 * Pins how locale names are brought to one form, cut to their language part and matched to a
 * language with texts, and how a language and a country code are joined.
 */
#include <gtest/gtest.h>

#include "app/core/l10n/locale_name.h"

using l10n::Language;

TEST(LocaleName, IsCanonicalisedShortenedAndResolved) {
    struct Case {
        const char* name;
        const char* canonical;
        const char* shortName;
        std::optional<Language> language;
    };
    // A two-letter country is capitalised, "ru-ru" giving ru_RU, but the Hans of "zh-Hans" is
    // kept. The language must match as a whole, not by its beginning: "rus" and "english" resolve
    // to nothing.
    const Case cases[] = {
        {"ru", "ru", "ru", Language::russian},
        {"ru-ru", "ru_RU", "ru", Language::russian},
        {"ru_RU", "ru_RU", "ru", Language::russian},
        {"RU", "RU", "ru", Language::russian},
        {"ru_RU.UTF-8", "ru_RU.UTF-8", "ru", Language::russian},
        {"en_gb", "en_GB", "en", Language::english},
        {"ast-es", "ast_ES", "ast", std::nullopt},
        {"zh-Hans", "zh_Hans", "zh", std::nullopt},
        {"rus", "rus", "rus", std::nullopt},
        {"english", "english", "english", std::nullopt},
        {"de", "de", "de", std::nullopt},
        {"C", "C", "C", std::nullopt},
        {"", "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(l10n::canonicalLocaleName(c.name), QString::fromUtf8(c.canonical));
        EXPECT_EQ(l10n::shortLocaleName(c.name), QString::fromUtf8(c.shortName));
        EXPECT_EQ(l10n::resolveLanguage(c.name), c.language);
    }
}

TEST(LocaleName, JoinsTheCountryCodeOnlyWhenThereIsOne) {
    EXPECT_EQ(l10n::localeName("ru", "RU"), "ru_RU");
    // An empty country adds no underscore either.
    EXPECT_EQ(l10n::localeName("en", ""), "en");
}
