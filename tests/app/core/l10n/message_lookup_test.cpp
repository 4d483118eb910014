/*
 * Follows a MessageLookup from its English start through several loads, each of which replaces
 * both the language of its texts and Qt's default locale for the process.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include "app/core/l10n/message_lookup.h"

using l10n::Language;
using l10n::MessageLookup;

TEST(MessageLookup, StartsAsEnglishBeforeTheFirstLoad) {
    const MessageLookup lookup;
    EXPECT_EQ(lookup.language(), Language::english);
    EXPECT_EQ(lookup.defaultLanguage(), "en_US");
    EXPECT_EQ(lookup.text(u"Exit", u"Выход"), "Exit");
}

TEST(MessageLookup, EachLoadSwitchesTheTextsAndTheDefaultLocale) {
    struct Case {
        const char* language;
        const char* country;
        const char* defaultLanguage;
        const char* exit;
    };
    const Case cases[] = {
        {"ru", "", "ru", "Выход"},
        {"ru", "RU", "ru_RU", "Выход"},  // the same texts, dates of ru_RU
        {"de", "", "de", "Exit"},        // no texts of its own: English, with German dates
        {"en", "", "en", "Exit"},
    };
    // One object serves all rows, so each load has to replace what the row before it left: "de"
    // comes after Russian and must return to English.
    MessageLookup lookup;
    for (const Case& c : cases) {
        lookup.load(c.language, c.country);
        EXPECT_EQ(lookup.defaultLanguage(), c.defaultLanguage) << c.language << c.country;
        EXPECT_EQ(QLocale().name(), QLocale(c.defaultLanguage).name());
        EXPECT_EQ(lookup.text(u"Exit", u"Выход"), QString::fromUtf8(c.exit));
    }
    // Loading "ru" and then ru_RU counts twice, although the texts stay the same.
    EXPECT_EQ(lookup.loads(), 4u);
}
