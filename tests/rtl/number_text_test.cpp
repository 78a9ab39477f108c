/*
 * Tests the strict text-to-number readers and the number-to-text writers of rtl. Integers accept
 * only an optional sign and decimal digits within the type's range. Floats and currency read only
 * the separator passed in or taken from FormatSettings, and currency is a 64-bit count of
 * ten-thousandths. Output uses fifteen significant digits, fixed patterns that round halves away
 * from zero, or currency text without trailing zeros. The text-to forms throw rtl::ConversionError
 * where the try forms return an empty optional.
 */
#include "rtl/currency.h"
#include "rtl/errors.h"
#include "rtl/number_text.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
const rtl::FormatSettings point = rtl::FormatSettings::make(u'.', QStringLiteral("M/d/yyyy"));

TEST(IntegerText, StrictSignAndDigitsWithinRange) {
    EXPECT_EQ(rtl::tryTextToInt32(u"0"), 0);
    EXPECT_EQ(rtl::tryTextToInt32(u"-345"), -345);
    EXPECT_EQ(rtl::tryTextToInt32(u"+7"), 7);
    // Leading zeros are plain digits, while hexadecimal, spaces and fractions are refused below.
    EXPECT_EQ(rtl::tryTextToInt32(u"007"), 7);
    EXPECT_EQ(rtl::tryTextToInt32(u"2147483647"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(rtl::tryTextToInt32(u"-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(rtl::tryTextToInt64(u"-9223372036854775808"),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(rtl::tryTextToInt64(u"4820000123456"), 4820000123456);
    // 2147483648 is one past the int32 maximum and -2147483649 one below the minimum, so the range
    // is checked on the exact value.
    for (const char16_t* bad : {u"", u"-", u"+", u" 1", u"1 ", u"1.0", u"1,0", u"1e3", u"12a",
                                u"2147483648", u"-2147483649", u"0x10"})
        EXPECT_FALSE(rtl::tryTextToInt32(bad)) << QString::fromUtf16(bad).toStdString();
    EXPECT_FALSE(rtl::tryTextToInt64(u"9223372036854775808"));
    EXPECT_THROW(rtl::textToInt32(u"12,5"), rtl::ConversionError);
}

TEST(IntegerText, ConversionErrorNamesTheText) {
    try {
        rtl::textToInt64(u"abc");
        FAIL();
    } catch (const rtl::ConversionError& error) {
        EXPECT_TRUE(error.message().contains(u"\"abc\"")) << error.what();
    }
}

TEST(FloatText, ReadsWithTheGivenSeparatorOnly) {
    EXPECT_EQ(rtl::tryTextToFloat(u"12,5", u','), 12.5);
    EXPECT_EQ(rtl::tryTextToFloat(u"12.5", u'.'), 12.5);
    EXPECT_EQ(rtl::tryTextToFloat(u"-0,015", u','), -0.015);
    EXPECT_EQ(rtl::tryTextToFloat(u",5", u','), 0.5);
    EXPECT_EQ(rtl::tryTextToFloat(u"5.", u'.'), 5.0);
    EXPECT_EQ(rtl::tryTextToFloat(u"3,45E-6", u','), 3.45e-6);
    EXPECT_EQ(rtl::tryTextToFloat(u"1e3", u'.'), 1000.0);
    EXPECT_EQ(rtl::tryTextToFloat(u"+2E+2", u'.'), 200.0);
    // With ',' as the separator, 12.5 is refused, and so are inf, nan and 1e999, which overflows a
    // double.
    for (const char16_t* bad : {u"", u"12.5", u"1,2,3", u"1 000", u"e5", u"1e", u"1e+", u",",
                                u"inf", u"nan", u" 1", u"1e999"})
        EXPECT_FALSE(rtl::tryTextToFloat(bad, u',')) << QString::fromUtf16(bad).toStdString();
    EXPECT_THROW(rtl::textToFloat(u"12,5", point), rtl::ConversionError);
}

TEST(FloatText, GeneralFormHasFifteenSignificantDigits) {
    const struct {
        double value;
        const char* text; // with ","
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {12.5, "12,5"},
        {-345, "-345"},
        {4820000123456, "4820000123456"},
        {999999999999999, "999999999999999"},
        {1e15, "1E15"},
        {1234567890123456789.0, "1,23456789012346E18"},
        {0.1 + 0.2, "0,3"},
        {1.23, "1,23"},
        {-20.99799655, "-20,99799655"},
        {0.0001, "0,0001"},
        {3.45e-6, "3,45E-6"},
        {2.0 / 3, "0,666666666666667"},
        {123456.7890123456, "123456,789012346"},
    };
    // At most 15 significant digits are printed. 1e15 needs 16 and becomes 1E15,
    // 1234567890123456789 rounds to 1,23456789012346E18, and 0.1 + 0.2 rounds to 0,3.
    for (const auto& c : cases)
        EXPECT_EQ(rtl::floatToGeneralText(c.value, comma).toStdString(), c.text) << c.value;
    EXPECT_EQ(rtl::floatToGeneralText(12.5, point), u"12.5");
}

TEST(FloatText, FixedPatternsRoundHalvesAwayFromZero) {
    EXPECT_EQ(rtl::floatToFixedText(12.5, 2, comma), u"12,50");
    EXPECT_EQ(rtl::floatToFixedText(12.5, 3, point), u"12.500");
    EXPECT_EQ(rtl::floatToFixedText(0.125, 2, comma), u"0,13"); // exact binary half
    EXPECT_EQ(rtl::floatToFixedText(-0.125, 2, comma), u"-0,13");
    EXPECT_EQ(rtl::floatToFixedText(-0.001, 2, comma), u"0,00"); // no negative zero
    EXPECT_EQ(rtl::floatToFixedText(1e16, 2, point), u"10000000000000000.00");
    // scaledToFixedText reads its integer in units of the last decimal: with 2 decimals, 1250 is
    // 12,50 and -1 is -0,01, keeping the sign when the whole part is zero.
    EXPECT_EQ(rtl::scaledToFixedText(1250, 2, comma), u"12,50");
    EXPECT_EQ(rtl::scaledToFixedText(-1, 2, comma), u"-0,01");
    EXPECT_EQ(rtl::scaledToFixedText(-2147483648LL, 3, point), u"-2147483.648");
    EXPECT_EQ(rtl::scaledToFixedText(0, 3, comma), u"0,000");
}

TEST(CurrencyText, ReadsExactlyToFourDecimals) {
    // Results are ten-thousandths: 1,2345 is 12345 and 12 is 120000.
    EXPECT_EQ(rtl::tryTextToCurrency(u"1,2345", u','), 12345);
    EXPECT_EQ(rtl::tryTextToCurrency(u"-0,015", u','), -150);
    EXPECT_EQ(rtl::tryTextToCurrency(u"12", u','), 120000);
    EXPECT_EQ(rtl::tryTextToCurrency(u"1,5E3", u','), 15000000);
    EXPECT_EQ(rtl::tryTextToCurrency(u"0,00005", u','), 0); // half to even
    // 0,00015 is 1.5 units, a tie that goes to the even 2; 0,000051 is past the half and rounds up
    // to 1.
    EXPECT_EQ(rtl::tryTextToCurrency(u"0,00015", u','), 2);
    EXPECT_EQ(rtl::tryTextToCurrency(u"0,000051", u','), 1);
    EXPECT_EQ(rtl::tryTextToCurrency(u"922337203685477,5807", u','),
              std::numeric_limits<rtl::Currency>::max());
    EXPECT_EQ(rtl::tryTextToCurrency(u"-922337203685477,5808", u','),
              std::numeric_limits<rtl::Currency>::min());
    EXPECT_FALSE(rtl::tryTextToCurrency(u"922337203685477,5808", u','));
    EXPECT_FALSE(rtl::tryTextToCurrency(u"1E30", u','));
    // Tiny values round to zero rather than fail, while 6E-5, which is 0.6 of a unit, rounds up to
    // 1.
    EXPECT_EQ(rtl::tryTextToCurrency(u"1E-30", u','), 0);
    EXPECT_EQ(rtl::tryTextToCurrency(u"-5E-5", u','), 0);
    EXPECT_EQ(rtl::tryTextToCurrency(u"6E-5", u','), 1);
    EXPECT_EQ(rtl::tryTextToCurrency(u"1E-4", u','), 1);
    // An exponent of a billion is read without a billion digits.
    EXPECT_EQ(rtl::tryTextToCurrency(u"11E-0999999999", u','), 0);
    // A huge positive exponent fails as overflow, even though it is read without expanding its
    // digits.
    EXPECT_FALSE(rtl::tryTextToCurrency(u"11E+0999999999", u','));
    EXPECT_FALSE(rtl::tryTextToCurrency(u"12.5", u','));
    // textToCurrency takes its separator from FormatSettings, so the point settings read 12.5.
    EXPECT_EQ(rtl::textToCurrency(u"12.5", point), 125000);
    EXPECT_THROW(rtl::textToCurrency(u"12,5", point), rtl::ConversionError);
}

TEST(CurrencyText, WritesWithoutTrailingZeros) {
    EXPECT_EQ(rtl::currencyToText(125000, comma), u"12,5");
    // The smallest unit prints all four decimals: -1 becomes -0,0001.
    EXPECT_EQ(rtl::currencyToText(-1, comma), u"-0,0001");
    EXPECT_EQ(rtl::currencyToText(0, point), u"0");
    EXPECT_EQ(rtl::currencyToText(std::numeric_limits<rtl::Currency>::min(), point),
              u"-922337203685477.5808");
}

} // namespace
