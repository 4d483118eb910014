#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include "app/core/utils/addresses.h"

using namespace utils;

namespace {

const QString kDomain = QStringLiteral("acme.example");

TEST(ToSipUri, CompletesWhatTheUserTyped) {
    const struct {
        const char* typed;
        const char* uri;
    } cases[] = {
        {"101", "sip:101@acme.example"},
        {"sip:101", "sip:101@acme.example"},
        {"101@other.example", "sip:101@other.example"},
        {"101@", "sip:101@acme.example"},
        {"sip:101@other.example", "sip:101@other.example"},
        {"+7 901 123", "sip:+7 901 123@acme.example"},
        {"", "sip:@acme.example"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(toSipUri(QString::fromUtf8(c.typed), kDomain), QString::fromUtf8(c.uri));
    }
}

TEST(ToGuiUri, ShowsTheUserPartOrTheCallBackNumber) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {R"("Anna Petrova" <sip:101@acme.example>)", "101"},
        {"<sip:101@acme.example>", "101"},
        {"sip:101@acme.example", "101"},
        {"sip:101@other.example", "101@other.example"},
        {"101@acme.example", "101"},
        {R"("89161234567" <sip:__callback@acme.example>)", "9161234567"},
        {R"("79161234567" <sip:__callback@acme.example>)", "79161234567"},
        {"sip:__callback@acme.example", "__callback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(toGuiUri(QString::fromUtf8(c.text), kDomain), QString::fromUtf8(c.shown));
    }
}

TEST(RandomString, TwentyFourUrlSafeCharactersEndingInPadding) {
    static const QRegularExpression urlSafe(QStringLiteral("^[A-Za-z0-9_-]{22}==$"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString id = randomString();
        EXPECT_EQ(id.size(), 24);
        EXPECT_TRUE(urlSafe.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50);
}

TEST(GenerateMd5, LowerCaseHexOfTheUtf8Bytes) {
    EXPECT_EQ(generateMd5(QString()), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(generateMd5(QStringLiteral("password")), QStringLiteral("5f4dcc3b5aa765d61d8327deb882cf99"));
    EXPECT_EQ(generateMd5(QStringLiteral("Привет")), QStringLiteral("8a669e9418750c81ab90ae159a8ec410"));
}

}  // namespace
