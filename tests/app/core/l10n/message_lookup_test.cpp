#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/core/l10n/message_lookup.h"

using l10n::Language;
using l10n::MessageLookup;

TEST(MessageLookup, StartsAsEnglishBeforeTheFirstLoad) {
    const MessageLookup lookup;
    EXPECT_EQ(lookup.language(), Language::english);
    EXPECT_EQ(lookup.defaultLanguage(), "en_US");
    EXPECT_EQ(lookup.text(u"Exit", u"Выход"), "Exit");
}

TEST(MessageLookup, AnnouncesEachChangeOfTheLoadedName) {
    MessageLookup lookup;
    QSignalSpy changes(&lookup, &MessageLookup::languageChanged);

    lookup.load("ru");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(lookup.text(u"Exit", u"Выход"), "Выход");

    lookup.load("ru");
    EXPECT_EQ(changes.count(), 1);

    // Same texts, but dates now follow ru_RU.
    lookup.load("ru", "RU");
    EXPECT_EQ(changes.count(), 2);

    lookup.load("de");
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(lookup.language(), Language::english);
}
