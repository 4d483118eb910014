/*
 * Covers the search for highlighted matches and the widget that shows a text with them. The first
 * tests look at highlightSegments() alone, once against written results and once against QString's
 * own search. The later ones give the widget plain and highlighted forms of the same text and
 * compare what it shows and the size it asks for.
 */
#include "app/ui/components/safe_string_with_query.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "tests/support/screen_fixture.h"

namespace components {
namespace {

// The segments as "plain|[match]|plain".
QString marked(const QString& text, const QString& query) {
    // Joining every segment, matched or not, also shows lost or repeated text: a gap between two
    // segments would be missing from the result.
    QStringList pieces;
    for (const HighlightSegment& segment : highlightSegments(text, query)) {
        const QString piece = text.mid(segment.start, segment.length);
        pieces << (segment.match ? QLatin1Char('[') + piece + QLatin1Char(']') : piece);
    }
    return pieces.join(QLatin1Char('|'));
}

// The query is literal text, so "a*" finds nothing in "a.b(1)". The search resumes after a match:
// "aaaa" with "aa" gives two matches, while "aaa" gives one and a plain "a". An empty query leaves
// the text as one plain segment.
TEST(HighlightSegments, OccurrencesInAnyCaseAndInsideWordsAreFoundFromTheLeftWithoutOverlapping) {
    const struct {
        const char* text;
        const char* query;
        const char* segments;
    } cases[] = {
        {"Ivanov", "an", "Iv|[an]|ov"}, {"IVANOV", "iv", "[IV]|ANOV"},
        {"Иванов", "ИВ", "[Ив]|анов"},  {"a.b(1)", ".b(", "a|[.b(]|1)"},
        {"a.b(1)", "a*", "a.b(1)"},     {"aaaa", "aa", "[aa]|[aa]"},
        {"aaa", "aa", "[aa]|a"},        {"Ivanov", "", "Ivanov"},
        {"Petrov", "an", "Petrov"},     {"", "an", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.query);
        EXPECT_EQ(marked(QString::fromUtf8(c.text), QString::fromUtf8(c.query)), QString::fromUtf8(c.segments));
    }
}

// The search compares as QString's case-insensitive indexOf does.
TEST(HighlightSegments, OccurrencesAreThoseOfQStringsCaseInsensitiveSearch) {
    // Some of these letters lie outside the basic plane and take two QChars each, so the starts
    // compared below are counted in UTF-16 units, not in letters.
    const char* texts[] = {"Ёлкин ЁЛКА ёлка", "ΣΊΣΥΦΟΣ σίσυφος ς", "Straße STRASSE ẞ",
                           "İstanbul ıi IİI", "Ǆemal ǅ ǆ",         "𐐀𐐨 𐐨𐐀 x"};
    const char* queries[] = {"ёл", "Σ", "ς", "ß", "ẞ", "i", "İ", "ǆ", "𐐨", "𐐀x", " "};
    for (const char* text : texts) {
        for (const char* query : queries) {
            const QString haystack = QString::fromUtf8(text);
            const QString needle = QString::fromUtf8(query);
            SCOPED_TRACE(std::string(text) + " / " + query);
            QList<qsizetype> expected;
            // Stepping by the needle's size keeps matches from overlapping. The queries must not
            // be empty: an empty one would be found again at the same place and the loop would
            // never end.
            for (qsizetype at = haystack.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
                 at = haystack.indexOf(needle, at + needle.size(), Qt::CaseInsensitive)) {
                expected << at;
            }
            QList<qsizetype> found;
            for (const HighlightSegment& segment : highlightSegments(haystack, needle)) {
                if (segment.match) found << segment.start;
            }
            EXPECT_EQ(found, expected);
        }
    }
}

class SafeTileQueryStringTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so this exists before the test's
    // widgets and outlives them.
    test_support::ScreenFixture screen;
};

TEST_F(SafeTileQueryStringTest, AHostileNameIsPaintedAsTheCharactersItHolds) {
    const QString hostile = QStringLiteral("<b>x</b><img src=/etc/hostname>");
    // The empty query takes the plain form and "img" the highlighted one, with its match inside
    // the markup itself.
    for (const QString& query : {QString(), QStringLiteral("img")}) {
        SCOPED_TRACE(query.toStdString());
        SafeTileQueryString shown(query, hostile);
        shown.resize(shown.sizeHint());
        EXPECT_EQ(shown.shownText(), hostile);
        // As markup it would be a bold "x" and an image, far narrower.
        EXPECT_GE(shown.sizeHint().width(), QFontMetricsF(shown.font()).horizontalAdvance(hostile) * 0.9);
    }
}

TEST_F(SafeTileQueryStringTest, ATextTooWideIsCutWithAnEllipsisAndShownWholeOnceItFits) {
    const QString name = QStringLiteral("Konstantinopolsky Konstantin Konstantinovich");
    for (const QString& query : {QString(), QStringLiteral("kon"), QStringLiteral("vich")}) {
        SCOPED_TRACE(query.toStdString());
        SafeTileQueryString shown(query, name);
        EXPECT_LT(shown.minimumSizeHint().width(), shown.sizeHint().width() / 10);
        shown.resize(shown.sizeHint().width() / 2, shown.sizeHint().height());
        const QString cut = shown.shownText();
        ASSERT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
        EXPECT_TRUE(name.startsWith(cut.chopped(1)));
        // The name has 44 characters, so the cut text must keep more than 11, ellipsis included;
        // an ellipsis after a letter or two would not pass.
        EXPECT_GT(cut.size(), name.size() / 4);
        shown.resize(shown.sizeHint());
        EXPECT_EQ(shown.shownText(), name);
    }
}

TEST_F(SafeTileQueryStringTest, TheFontSizeAppliesToThePlainFormOnly) {
    const QString name = QStringLiteral("Ivanov");
    SafeTileQueryString large({}, name, {.fontSize = 28});
    SafeTileQueryString highlighted(QStringLiteral("an"), name, {.fontSize = 28});
    SafeTileQueryString highlightedAsGiven(QStringLiteral("an"), name);
    EXPECT_GT(large.sizeHint().height(), highlighted.sizeHint().height());
    // With a query, asking for size 28 must change nothing against the default options.
    EXPECT_EQ(highlighted.sizeHint(), highlightedAsGiven.sizeHint());
}

}  // namespace
}  // namespace components
