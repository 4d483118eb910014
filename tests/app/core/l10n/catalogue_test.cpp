/*
 * Checks the accessors of CorvalaLocalizations against a separate JSON list of expected texts,
 * first their keys and argument kinds, then each text in both languages. An accessor receives its
 * arguments from Samples as raw values, while expectedText() joins the message from its pieces and
 * the readings that Samples::shown() gives for the same kinds and positions. Further tests pin
 * single texts byte by byte and follow how a locale name selects texts and date language. The
 * loaded language is shared by all instances, so a test has to load its own before it reads a
 * text.
 */
#include <gtest/gtest.h>

#include <QLocale>

#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "app/core/l10n/corvala_localizations.h"
#include "app/core/l10n/message_lookup.h"
#include "tests/app/core/l10n/catalogue_accessors.h"

using l10n::CorvalaLocalizations;

namespace {

// The argument's position selects the sample, with no bounds check, so these arrays cover three
// positions. 9000000000 does not fit in 32 bits, and 4100 could show a thousands separator if
// numbers were formatted by locale.
constexpr qint64 kIntegers[] = {-7, 4100, 9000000000};
const char* const kIntegerTexts[] = {"-7", "4100", "9000000000"};
// The first sample, put in for {1}, must keep its own {2}: an insertion that scanned its result
// again would replace it with the second argument.
const char* const kTexts[] = {" {2} %1 ", "{{1}}", ""};
const char* const kValueText = "%2 {1}";

// The expected catalogue: every key with its argument kinds and its texts as
// pieces, literal strings and argument numbers from 1, kept apart from the
// catalogue that the program is built from.
struct ExpectedMessage {
    std::vector<std::string> kinds;
    // An array such as ["Total calls: ", 1], where 1 stands for the first argument.
    nlohmann::json english;
    nlohmann::json russian;
};

// The path comes from the build. A missing file or a row without one of its fields throws and
// fails the test; a repeated key overwrites the earlier row, so the map ends up smaller than the
// list.
std::map<std::string, ExpectedMessage> expectedCatalogue() {
    std::ifstream file(CORVALA_L10N_EXPECTED_TEXTS);
    const nlohmann::json rows = nlohmann::json::parse(file);
    std::map<std::string, ExpectedMessage> catalogue;
    for (const auto& row : rows) {
        catalogue[row.at("key").get<std::string>()] = {
            row.at("arguments").get<std::vector<std::string>>(), row.at("en"), row.at("ru")};
    }
    return catalogue;
}

QString expectedText(const nlohmann::json& pieces, const std::vector<std::string>& kinds) {
    QString text;
    for (const auto& piece : pieces) {
        if (piece.is_string()) {
            text += QString::fromStdString(piece.get<std::string>());
        } else {
            // Pieces count arguments from 1, the samples from 0: with two integers, [1, " of ", 2]
            // gives "-7 of 4100". A number beyond the kinds makes at() throw.
            const int position = piece.get<int>() - 1;
            text += Samples().shown(kinds.at(position), position);
        }
    }
    return text;
}

}  // namespace

qint64 Samples::integer(int position) const { return kIntegers[position]; }

QString Samples::text(int position) const { return QString::fromUtf8(kTexts[position]); }

// A number at the first position and a text at the others, so that both forms of MessageValue are
// inserted.
l10n::MessageValue Samples::value(int position) const {
    if (position == 0) return 486;
    return QString::fromUtf8(kValueText);
}

// Has to mirror integer(), text() and value(), since the accessor gets those and the expected text
// is built from this. Any kind other than the two named is taken as a value.
QString Samples::shown(const std::string& kind, int position) const {
    if (kind == "integer") return QString::fromUtf8(kIntegerTexts[position]);
    if (kind == "text") return text(position);
    return position == 0 ? QStringLiteral("486") : QString::fromUtf8(kValueText);
}

TEST(Catalogue, HasEveryKeyWithItsArgumentKinds) {
    const auto expected = expectedCatalogue();
    std::set<std::string> keys;
    int parameterised = 0;
    for (const CatalogueAccessor& accessor : catalogueAccessors()) {
        SCOPED_TRACE(accessor.key);
        EXPECT_TRUE(keys.insert(accessor.key).second);
        // Stops the test here, since at() in the next line would throw for an unknown key.
        ASSERT_TRUE(expected.contains(accessor.key));
        EXPECT_EQ(accessor.kinds, expected.at(accessor.key).kinds);
        if (!accessor.kinds.empty()) ++parameterised;
    }
    // With equal sizes and each accessor's key found in the expected texts, the two sets are the
    // same. A new key therefore has to be added on both sides and to these counts.
    EXPECT_EQ(keys.size(), 256u);
    EXPECT_EQ(expected.size(), 256u);
    EXPECT_EQ(parameterised, 26);
}

class CatalogueLanguage : public ::testing::TestWithParam<const char*> {};

TEST_P(CatalogueLanguage, EveryAccessorGivesItsTextWithArgumentsInsertedAsGiven) {
    const std::string language = GetParam();
    const auto texts = CorvalaLocalizations::load(QString::fromStdString(language));
    const auto expected = expectedCatalogue();
    for (const CatalogueAccessor& accessor : catalogueAccessors()) {
        const ExpectedMessage& message = expected.at(accessor.key);
        const QString expectedMessage =
            expectedText(language == "ru" ? message.russian : message.english, message.kinds);
        // Compared as std::string so that a mismatch prints readable text.
        EXPECT_EQ(accessor.call(texts, Samples()).toStdString(), expectedMessage.toStdString()) << accessor.key;
    }
}

// The second argument names the runs by language, en and ru, in place of an index.
INSTANTIATE_TEST_SUITE_P(Languages, CatalogueLanguage, ::testing::Values("en", "ru"),
                         [](const auto& info) { return std::string(info.param); });

// Texts whose exact bytes matter: invisible and look-alike characters, blanks
// at the ends, misspellings, and arguments that look like placeholders.
TEST(Catalogue, SpecialTextsReadExactlySo) {
    struct Case {
        const char* language;
        std::function<QString(const CorvalaLocalizations&)> text;
        const char* utf8;
    };
    // Escapes make unusual bytes visible: \xC2\xA0 is a no-break space and \x43 a Latin C in front
    // of Russian words. A hex escape takes in all hex digits that follow it, so the character
    // after it must not be one.
    const Case cases[] = {
        {"ru", [](const CorvalaLocalizations& texts) { return texts.sideMenuAudioVideo(); }, "Аудио \xC2\xA0/ видео"},
        {"ru", [](const CorvalaLocalizations& texts) { return texts.appSettingsLanguageRussian(); }, "\xC2\xA0Русский"},
        {"ru", [](const CorvalaLocalizations& texts) { return texts.dialTotalCalls(2); }, " Всего звонков: 2"},
        {"ru", [](const CorvalaLocalizations& texts) { return texts.pjsipScNotFound(); }, " Номер не найден"},
        {"ru", [](const CorvalaLocalizations& texts) { return texts.pjsipScNotImplemented(); }, " Операция не поддерживается"},
        {"ru", [](const CorvalaLocalizations& texts) { return texts.pjsipScUnknown(); }, " Системная ошибка"},
        {"ru", [](const CorvalaLocalizations& texts) { return texts.portRangeFromStartToEnd(4000, 4100); }, "\x43 4000 по 4100 порт"},
        {"ru", [](const CorvalaLocalizations& texts) { return texts.audioVideoSettingsPLC(); }, "Включить  PLC (маскирование потери пакетов)"},
        {"ru", [](const CorvalaLocalizations& texts) { return texts.conferenceWithTarget(" "); }, "Конференция с  "},
        {"ru", [](const CorvalaLocalizations& texts) { return texts.operatorErrorCreatingCard(); }, "Error creating card"},
        {"ru", [](const CorvalaLocalizations& texts) { return texts.appName(); }, "Орванта НИМБО"},
        {"ru", [](const CorvalaLocalizations& texts) { return texts.youHaveUnreadcountMessagesFromChatWithName(3, "Анна"); },
         "У вас 3 непрочитанных сообщений в чате с Анна"},
        {"ru", [](const CorvalaLocalizations& texts) { return texts.historyNothingFoundForQuery("{2}", "%1", "{ }"); },
         "В журнале вызовов по запросу «{2}» с %1 по { } ничего не было найдено"},
        {"ru", [](const CorvalaLocalizations& texts) { return texts.aboutSettingsSiteURL(); }, "https://nimbo.example"},
        {"en", [](const CorvalaLocalizations& texts) { return texts.aboutSettingsSiteURL(); }, "https://nimbo.example"},
        {"en", [](const CorvalaLocalizations& texts) { return texts.emptyError(""); }, "Field  cannot be empty"},
        {"en", [](const CorvalaLocalizations& texts) { return texts.appSettingsAutoAnswerImm(); }, "Immidiately"},
        {"en", [](const CorvalaLocalizations& texts) { return texts.pjsipScOk(); }, "Successfull"},
        {"en", [](const CorvalaLocalizations& texts) { return texts.loginSipRegisterErrorCodeDetailedDetailed(486, "Busy {1}"); },
         "SIP register error [486], detailed: Busy {1}"},
        {"en", [](const CorvalaLocalizations& texts) { return texts.subsSettingsChosenStats(3, 60); }, "3 of 60 buddies chosen"},
        {"en", [](const CorvalaLocalizations& texts) { return texts.dialTotalCalls(-1); }, "Total calls: -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(c.text(CorvalaLocalizations::load(c.language)).toUtf8(), QByteArray(c.utf8));
    }
}

// Each name is loaded after Russian, so an English result shows that the
// fallback took over from Russian rather than never having left English.
TEST(Catalogue, LocaleNamesChooseTextsAndTheLanguageOfDates) {
    struct Case {
        const char* languageCode;
        const char* countryCode;
        const char* appName;
        const char* defaultLanguage;
        QLocale::Language dates;
    };
    // The country may come separately or inside the language code: "ru" with "RU" and "ru-RU"
    // alone both give ru_RU. German has no texts, so it gets the English ones but keeps German
    // dates.
    const Case cases[] = {
        {"ru", "", "Орванта НИМБО", "ru", QLocale::Russian},
        {"ru", "RU", "Орванта НИМБО", "ru_RU", QLocale::Russian},
        {"ru-RU", "", "Орванта НИМБО", "ru_RU", QLocale::Russian},
        {"ru_RU", "", "Орванта НИМБО", "ru_RU", QLocale::Russian},
        {"en", "", "Orvanta Nimbo", "en", QLocale::English},
        {"en", "GB", "Orvanta Nimbo", "en_GB", QLocale::English},
        {"de", "", "Orvanta Nimbo", "de", QLocale::German},
        {"C", "", "Orvanta Nimbo", "C", QLocale::C},
        {"", "", "Orvanta Nimbo", "", QLocale::C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.languageCode) + "/" + c.countryCode);
        const CorvalaLocalizations earlier = CorvalaLocalizations::load("ru");
        const CorvalaLocalizations loaded = CorvalaLocalizations::load(c.languageCode, c.countryCode);
        EXPECT_EQ(loaded.appName(), QString::fromUtf8(c.appName));
        EXPECT_EQ(earlier.appName(), QString::fromUtf8(c.appName)) << "an instance reads the language of the last load";
        EXPECT_EQ(l10n::MessageLookup::instance().defaultLanguage(), QString::fromUtf8(c.defaultLanguage));
        // A default-constructed QLocale is the process-wide default, which load() sets too; the
        // last row leaves it at C.
        EXPECT_EQ(QLocale().language(), c.dates);
    }
}
