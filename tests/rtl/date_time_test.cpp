/*
 * Tests the date and time conversions of rtl against three short-date formats built with
 * FormatSettings::make. encodeDate and decodeDate map civil dates to a day count whose zero is 30
 * December 1899. dateToText and tryTextToDate follow the format's field order with four-digit
 * years, and tryTextToTime and timeToText handle clock text. spreadsheetSerialToDate reads serials
 * in both the 1900 and 1904 systems, and the throwing forms raise rtl::ConversionError where the
 * try forms return an empty optional.
 */
#include "rtl/date_time.h"
#include "rtl/errors.h"

#include <QDate>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const rtl::FormatSettings dayMonth = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yy"));
const rtl::FormatSettings monthDay = rtl::FormatSettings::make(u'.', QStringLiteral("M/d/yy"));
const rtl::FormatSettings yearFirst = rtl::FormatSettings::make(u',', QStringLiteral("yyyy-MM-dd"));

// Unwraps without checking, so only valid dates may be passed; the day count is a double whose
// fraction holds the time of day.
double date(int y, int m, int d) {
    return *rtl::encodeDate(y, m, d);
}

TEST(DateTime, EncodesDaysSinceTheEpoch) {
    EXPECT_EQ(date(1899, 12, 30), 0);
    // 2001-01-01 is 36892 days after the zero day, the same number the 1900 spreadsheet system
    // gives for that date below.
    EXPECT_EQ(date(2001, 1, 1), 36892);
    EXPECT_FALSE(rtl::encodeDate(2021, 2, 29));
    EXPECT_FALSE(rtl::encodeDate(2021, 13, 1));
    EXPECT_FALSE(rtl::encodeDate(10000, 1, 1));
    // The fraction 0.99 is dropped, not rounded, so the date stays the 7th.
    const rtl::CivilDate civil = rtl::decodeDate(date(2137, 2, 7) + 0.99);
    EXPECT_EQ(civil.year, 2137);
    EXPECT_EQ(civil.month, 2);
    EXPECT_EQ(civil.day, 7);
}

TEST(DateTime, DateTextFollowsTheShortFormatWithFourDigitYears) {
    EXPECT_EQ(rtl::dateToText(date(2001, 1, 1), dayMonth), u"01.01.2001");
    EXPECT_EQ(rtl::dateToText(date(2021, 3, 5), monthDay), u"3/5/2021");
    EXPECT_EQ(rtl::dateToText(date(2021, 3, 5), yearFirst), u"2021-03-05");
    // shortDateFormat widens a yy field to yyyy, which is why dateToText writes 2001 rather than
    // 01.
    EXPECT_EQ(dayMonth.shortDateFormat(), u"dd.MM.yyyy");
    EXPECT_EQ(monthDay.shortDateFormat(), u"M/d/yyyy");
}

TEST(DateTime, TextToDateInTheFormatsOrder) {
    EXPECT_EQ(rtl::tryTextToDate(u"15.03.2021", dayMonth), date(2021, 3, 15));
    EXPECT_EQ(rtl::tryTextToDate(u"1.1.2001", dayMonth), date(2001, 1, 1));
    EXPECT_EQ(rtl::tryTextToDate(u" 07.02.2137 ", dayMonth), date(2137, 2, 7));
    EXPECT_EQ(rtl::tryTextToDate(u"3/15/2021", monthDay), date(2021, 3, 15));
    EXPECT_EQ(rtl::tryTextToDate(u"2021-03-15", yearFirst), date(2021, 3, 15));
    // A year of one or two digits lies from 50 years before the reference year to 49 after.
    struct Widened {
        int reference;
        const char16_t* text;
        int year;
    };
    // With reference 2026 the window is 1976 to 2075, so 76 becomes 1976 and 75 becomes 2075. With
    // reference 2099 it reaches 2148, so 48 becomes 2148.
    for (const Widened& c : {Widened{2026, u"01.01.76", 1976}, Widened{2026, u"01.01.75", 2075},
                             Widened{2026, u"01.01.26", 2026}, Widened{2026, u"01.01.5", 2005},
                             Widened{2000, u"01.01.50", 1950}, Widened{2000, u"01.01.49", 2049},
                             Widened{2099, u"01.01.49", 2049}, Widened{2099, u"01.01.48", 2148}}) {
        rtl::FormatSettings settings = dayMonth;
        settings.referenceYear = c.reference;
        EXPECT_EQ(rtl::decodeDate(*rtl::tryTextToDate(c.text, settings)).year, c.year)
            << c.reference << " " << QString::fromUtf16(c.text).toStdString();
    }
    for (const char16_t* bad : {u"", u"15.03", u"15/03/2021", u"32.01.2021", u"29.02.2021",
                                u"15.13.2021", u"15.03.2021 10:00", u"a.b.c", u"15.03.2021.1"})
        EXPECT_FALSE(rtl::tryTextToDate(bad, dayMonth)) << QString::fromUtf16(bad).toStdString();
    EXPECT_FALSE(rtl::tryTextToDate(u"15.03.2021", monthDay));
    EXPECT_THROW(rtl::textToDate(u"31.02.2021", dayMonth), rtl::ConversionError);
}

TEST(DateTime, TimeTextBothWays) {
    const auto seconds = [](QStringView text) {
        const auto value = rtl::tryTextToTime(text, dayMonth);
        // A missing value maps to -1 so the bad inputs can be compared with EXPECT_EQ; llround
        // absorbs the binary error in fractions of a day.
        return value ? std::llround(*value * 86400) : -1LL;
    };
    EXPECT_EQ(seconds(u"08:30"), 8 * 3600 + 30 * 60);
    EXPECT_EQ(seconds(u"8:30:15"), 8 * 3600 + 30 * 60 + 15);
    EXPECT_EQ(seconds(u"23:59:59"), 86399);
    EXPECT_EQ(seconds(u"12:00 AM"), 0);
    EXPECT_EQ(seconds(u"1:05 pm"), 13 * 3600 + 5 * 60);
    for (const char16_t* bad :
         {u"", u"8", u"24:00", u"12:60", u"8:30:60", u"13:00 PM", u"8.30", u"8:30:00:00", u"ab:cd"})
        EXPECT_EQ(seconds(bad), -1) << QString::fromUtf16(bad).toStdString();
    EXPECT_THROW(rtl::textToTime(u"25:00", dayMonth), rtl::ConversionError);

    // A value a hair below 08:25 prints as 08:25:00, so timeToText rounds to the nearest second;
    // truncation would give 08:24:59.
    EXPECT_EQ(rtl::timeToText((8 * 3600 + 25 * 60) / 86400.0 - 1e-9), u"08:25:00");
    EXPECT_EQ(rtl::timeToText(date(2021, 3, 15) + 0.5), u"12:00:00");
    // secondsToTimeText does not wrap at 24 hours: 36 hours and 5 seconds stay 36:00:05.
    EXPECT_EQ(rtl::secondsToTimeText(36 * 3600 + 5), u"36:00:05");
}

TEST(DateTime, SpreadsheetSerialsInBothDateSystems) {
    const struct {
        std::int64_t serial;
        bool system1904;
        int year, month, day; // year 0: no date
    } cases[] = {
        {1, false, 1900, 1, 1},    {59, false, 1900, 2, 28},   {60, false, 1900, 2, 29},
        {61, false, 1900, 3, 1},   {36892, false, 2001, 1, 1}, {0, false, 0, 0, 0},
        {2958466, false, 0, 0, 0}, {0, true, 1904, 1, 1},      {35064, true, 2000, 1, 1},
        {43100, true, 2022, 1, 1}, {-1, true, 0, 0, 0},
    };
    // In the 1900 system, serial 60 is 29 February 1900, a day the Gregorian calendar lacks, and 0
    // has no date. In the 1904 system, 0 is the first day and negatives have no date.
    for (const auto& c : cases) {
        const auto civil = rtl::spreadsheetSerialToDate(c.serial, c.system1904);
        if (c.year == 0) {
            EXPECT_FALSE(civil) << c.serial;
            continue;
        }
        ASSERT_TRUE(civil) << c.serial;
        EXPECT_EQ(civil->year, c.year) << c.serial;
        EXPECT_EQ(civil->month, c.month) << c.serial;
        EXPECT_EQ(civil->day, c.day) << c.serial;
    }
    EXPECT_EQ(rtl::dateToText(rtl::CivilDate{1900, 2, 29}, dayMonth), u"29.02.1900");
}

} // namespace
