/*
 * Checks the helpers that prepare raw values for display: history dates, call durations, text
 * colours, images sent as base64 and number icons. The two date readers take the same kind of text
 * but treat its offset differently, one ignoring it and the other applying it, and both answer
 * with the same fixed date when the text cannot be read. The image reader tells bad base64, which
 * throws, from data that is no image, which gives no value.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <chrono>
#include <stdexcept>
#include <vector>

#include "app/core/utils/display_values.h"
#include "app/core/utils/presence_look.h"

using namespace utils;
using namespace std::chrono_literals;

namespace {

TEST(HistoryDateStringToDate, WallClockOfTheTextsOwnZoneAsUtc) {
    // The clock time is taken as written and labelled UTC, so 10:00 at +03:00 and 10:00 at -05:00
    // give the same value.
    const QDateTime tenOClock(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC);
    // Local midnight of 1 January 1999 is the answer for absent or unreadable text; callers get a
    // valid date, not an error.
    const QDateTime fallback(QDate(1999, 1, 1), QTime(0, 0), Qt::LocalTime);
    // Fractions are cut to milliseconds: .123456 gives 123 and .5 gives 500. An impossible day or
    // hour spoils the whole text, and so does a broken offset like "+03:xx", even though the
    // offset does not change the result.
    const struct {
        std::optional<QString> text;
        QDateTime expected;
    } cases[] = {
        {QStringLiteral("2024-05-01T10:00:00+03:00"), tenOClock},
        {QStringLiteral("2024-05-01T10:00:00-05:00"), tenOClock},
        {QStringLiteral("2024-05-01T10:00:00+0300"), tenOClock},
        {QStringLiteral("2024-05-01T10:00:00Z"), tenOClock},
        {QStringLiteral("2024-05-01 10:00:00"), tenOClock},
        {QStringLiteral("2024-05-01T10:00:00.123456+03:00"),
         QDateTime(QDate(2024, 5, 1), QTime(10, 0, 0, 123), Qt::UTC)},
        {QStringLiteral("2024-05-01T23:59:59.5Z"), QDateTime(QDate(2024, 5, 1), QTime(23, 59, 59, 500), Qt::UTC)},
        {QStringLiteral("yesterday"), fallback},
        {QStringLiteral("2024-02-30T10:00:00+03:00"), fallback},
        {QStringLiteral("2024-05-01T25:00:00+03:00"), fallback},
        {QStringLiteral("2024-05-01T10:00:00+03:xx"), fallback},
        {QStringLiteral(""), fallback},
        {std::nullopt, fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text->toStdString() : "absent");
        const QDateTime date = historyDateStringToDate(c.text);
        EXPECT_EQ(date, c.expected);
        // QDateTime compares instants, so a local and a UTC value can be equal, for instance on a
        // machine set to UTC. The time spec needs its own check.
        EXPECT_EQ(date.timeSpec(), c.expected.timeSpec());
    }
}

TEST(HistoryDateStringToInstant, TheInstantTheTextNamesWithItsOffsetHonoured) {
    const auto utc = [](int hour, int minute) { return QDateTime(QDate(2024, 5, 1), QTime(hour, minute), Qt::UTC); };
    // Here the offset is applied: 10:00 at +03:00 is 07:00 UTC, and 10:00 at -05:30 is 15:30 UTC.
    // Text without an offset is read as local time, and an offset of 24 hours is refused and gives
    // the 1999 date.
    const struct {
        std::optional<QString> text;
        QDateTime expected;
    } cases[] = {
        {QStringLiteral("2024-05-01 10:00:00+03:00"), utc(7, 0)},
        {QStringLiteral("2024-05-01T10:00:00-05:30"), utc(15, 30)},
        {QStringLiteral("2024-05-01T10:00:00+0300"), utc(7, 0)},
        {QStringLiteral("2024-05-01T10:00:00+03"), utc(7, 0)},
        {QStringLiteral("2024-05-01T10:00:00Z"), utc(10, 0)},
        {QStringLiteral("2024-05-01 10:00:00"), QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::LocalTime)},
        {QStringLiteral("2024-05-01T10:00:00+24:00"), QDateTime(QDate(1999, 1, 1), QTime(0, 0), Qt::LocalTime)},
        {std::nullopt, QDateTime(QDate(1999, 1, 1), QTime(0, 0), Qt::LocalTime)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text->toStdString() : "absent");
        // Comparing milliseconds since the epoch checks only the instant and leaves open which
        // time spec the result carries.
        EXPECT_EQ(historyDateStringToInstant(c.text).toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch());
    }
}

TEST(PrintDuration, MinutesAndSecondsWithoutHoursAndNothingBelowZero) {
    // Seconds are cut, not rounded: 61900 ms is 1 minute and 1.9 seconds and prints "01:01". Whole
    // hours are dropped, so one hour prints "00:00" and 1:05:03 prints "05:03". Negative durations
    // print as zero.
    const struct {
        std::chrono::milliseconds duration;
        const char* text;
    } cases[] = {
        {0s, "00:00"}, {59s, "00:59"}, {61900ms, "01:01"}, {1h, "00:00"}, {1h + 5min + 3s, "05:03"}, {59min, "59:00"},
        {-(1min + 5s), "00:00"}, {-1ms, "00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(printDuration(c.duration), QString::fromUtf8(c.text));
    }
}

TEST(GetColorForText, DarkensOrLightensKeepingHueAndOpacity) {
    // The third row is the second with an opacity of 0x40, which must pass through unchanged.
    // Black cannot get darker nor white lighter, so each stays as it is in that direction.
    const struct {
        QRgb color;
        QRgb darker;
        QRgb lighter;
    } cases[] = {
        {0xFF57D9B7, 0xFF25A583, 0xFFBFF1E4},
        {0xFF273A64, 0xFF0A0F1B, 0xFF5071BB},
        {0x40273A64, 0x400A0F1B, 0x405071BB},
        {0xFF000000, 0xFF000000, 0xFF404040},
        {0xFFFFFFFF, 0xFFCCCCCC, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::number(c.color, 16).toStdString());
        // fromRgba() keeps the alpha byte, which the plain QColor constructor from a QRgb would
        // ignore. Comparing hex strings makes a failure show readable colour digits.
        EXPECT_EQ(QString::number(getColorForText(QColor::fromRgba(c.color), true).rgba(), 16),
                  QString::number(c.darker, 16));
        EXPECT_EQ(QString::number(getColorForText(QColor::fromRgba(c.color), false).rgba(), 16),
                  QString::number(c.lighter, 16));
    }
}

TEST(ImageFromBase64, DataUrlsAndBareBase64) {
    // Unequal sides, so that swapped width and height would be noticed.
    QImage square(2, 3, QImage::Format_ARGB32);
    square.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    square.save(&buffer, "PNG");
    const QString base64 = QString::fromLatin1(png.toBase64());

    // The same picture must come out with and without the data URL prefix.
    for (const QString& text : {base64, QStringLiteral("data:image/png;base64,") + base64}) {
        const auto image = imageFromBase64(text);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->size(), QSize(2, 3));
    }
    EXPECT_EQ(imageFromBase64(std::nullopt), std::nullopt);
    EXPECT_EQ(imageFromBase64(QStringLiteral("aGVsbG8=")), std::nullopt) << "base64, but no image";
    // Characters outside the base64 alphabet throw, with or without the prefix, unlike the absent
    // text and the non-image above, which just give no value.
    EXPECT_THROW(imageFromBase64(QStringLiteral("data:image/png;base64,@@@")), std::invalid_argument);
    EXPECT_THROW(imageFromBase64(QStringLiteral("aGVsbG8é")), std::invalid_argument);
}

TEST(SmallHelpers, FlattenAndNumberIcons) {
    // An empty inner list adds nothing. The extra parentheses keep the macro from splitting the
    // braced list at its commas.
    EXPECT_EQ(flatten(std::vector<std::vector<int>>{{1, 2}, {}, {3}}), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(callNumberTypeToImage(corvala::CallNumberType::pin),
              QStringLiteral("assets/ovt/x16x16/number_pin.svg"));
    // A number type without an icon gives no value, not an empty path.
    EXPECT_EQ(callNumberTypeToImage(corvala::CallNumberType::mobile), std::nullopt);
}

}  // namespace
