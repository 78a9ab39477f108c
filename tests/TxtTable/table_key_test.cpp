// The index field's keys alone: cells and values made into keys of each kind and compared.

#include "TxtTable/cell_bytes.h"
#include "TxtTable/table_key.h"
#include "rtl/errors.h"
#include "table_helpers.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using txt::EmptyNumber;
using txt::KeyKind;

// Builds the key of a cell's text: the text goes to bytes through cellBytes and is then converted
// as the kind says, with EmptyNumber choosing whether an empty number cell becomes 0 or is
// converted like any other text.
txt::TVariant cellKey(KeyKind kind, const QString& cell, EmptyNumber empty = EmptyNumber::Zero) {
    txt::TVariant key;
    txt::convertCellKey(key, kind, txt::cellBytes(cell), empty, test::commaSettings());
    return key;
}

// For each pair of cells i and j, the cell key of i is compared with three keys of j: its cell
// key, its search key and its start range key; all three must give the sign of i − j.
TEST(TableKey, CellKeysAndValueKeysOfTheSameValuesCompareAlike) {
    // Each list ascends; every value is one single precision holds exactly.
    struct Case {
        KeyKind kind;
        QStringList cells;
    };
    const Case cases[] = {
        {KeyKind::Integer, {"-4820000123456", "-1", "", "7", "2147483648", "10000000000000"}},
        {KeyKind::Float, {"-2,5", "", "0,25", "1", "16777216"}},
        {KeyKind::Date, {"31.12.1999", "29.02.2024", "01.03.2024"}},
        // Code page 1251 bytes, unsigned: Latin before Cyrillic, capitals first, a prefix first.
        {KeyKind::Text, {"A", "AB", "a", "Є", "Я", "а", "я"}},
    };
    // Maps a difference to −1, 0 or 1 to match what compareKeys returns; for i = 0 and j = 2 it
    // gives −1.
    const auto sign = [](qsizetype value) {
        return value < 0 ? -1 : value > 0 ? 1 : 0;
    };
    const auto settings = test::commaSettings();
    for (const Case& c : cases) {
        for (qsizetype i = 0; i < c.cells.size(); ++i) {
            const txt::TVariant left = cellKey(c.kind, c.cells[i]);
            for (qsizetype j = 0; j < c.cells.size(); ++j) {
                const auto what = (c.cells[i] + QStringLiteral(" : ") + c.cells[j]).toStdString();
                // An empty number cell is 0; a value is never empty.
                const QString value = c.cells[j].isEmpty() ? QStringLiteral("0") : c.cells[j];
                const auto searched = txt::searchKey(value, c.kind, settings);
                ASSERT_TRUE(searched.has_value()) << what;
                // A start bound of an exact value compares as that value itself; rounding toward
                // the range only shows for fractions.
                const txt::TableKey bound =
                    txt::rangeKey(value, c.kind, txt::RangeSide::Start, settings);
                const int expected = sign(i - j);
                EXPECT_EQ(txt::compareKeys(c.kind, left, cellKey(c.kind, c.cells[j])), expected)
                    << what;
                EXPECT_EQ(txt::compareKeys(c.kind, left, *searched), expected) << what;
                EXPECT_EQ(txt::compareKeys(c.kind, left, bound), expected) << what;
            }
        }
    }
}

// "1,1" in a cell keys as a float, and the float nearest 1.1 lies just above it, so the cached key
// compares greater than the long double search key, and equal only to another cell key.
TEST(TableKey, ACachedFloatIsSinglePrecisionAndValuesAreNot) {
    const txt::TVariant cached = cellKey(KeyKind::Float, "1,1");
    const auto value =
        txt::searchKey(static_cast<long double>(1.1), KeyKind::Float, test::commaSettings());
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(txt::compareKeys(KeyKind::Float, cached, *value), 1);
    EXPECT_EQ(txt::compareKeys(KeyKind::Float, cached, cellKey(KeyKind::Float, "1,1")), 0);
}

// In the default mode an empty number cell keys as 0; in Convert mode it fails with
// rtl::ConversionError like any text that is no number.
TEST(TableKey, EmptyNumberCellsAreZeroOnlyWhenAsked) {
    for (const KeyKind kind : {KeyKind::Integer, KeyKind::Float}) {
        EXPECT_EQ(txt::compareKeys(kind, cellKey(kind, ""), cellKey(kind, "0")), 0);
        EXPECT_THROW(cellKey(kind, "", EmptyNumber::Convert), rtl::ConversionError);
    }
    // An empty date cell fails even in the default mode, since only number kinds treat empty as
    // zero.
    EXPECT_THROW(cellKey(KeyKind::Date, ""), rtl::ConversionError);
    // An empty text cell is a valid key in either mode.
    EXPECT_NO_THROW(cellKey(KeyKind::Text, "", EmptyNumber::Convert));
}

// 300 characters of one Cyrillic letter, one byte each in code page 1251, are cut to 255 bytes.
TEST(TableKey, TextKeysAreCutTo255Bytes) {
    const QString longText(300, u'ж');
    const txt::TVariant cached = cellKey(KeyKind::Text, longText);
    EXPECT_EQ(cached.Text().size(), 255U);
    const auto value = txt::searchKey(longText, KeyKind::Text, test::commaSettings());
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(txt::compareKeys(KeyKind::Text, cached, *value), 0);
    // A search key and an end range key of the same long text are cut alike, so both still equal
    // the cached key.
    const txt::TableKey bound = txt::rangeKey(QVariant(longText), KeyKind::Text,
                                              txt::RangeSide::End, test::commaSettings());
    EXPECT_EQ(txt::compareKeys(KeyKind::Text, cached, bound), 0);
}

// An integer key searched with a fraction finds nothing, while a range bound rounds inward: a
// start of 2.5 becomes 3, an end of −2.5 becomes −3.
TEST(TableKey, AFractionFindsNoWholeKeyButNarrowsARange) {
    const auto settings = test::commaSettings();
    EXPECT_FALSE(txt::searchKey(QVariant(2.5), KeyKind::Integer, settings).has_value());
    EXPECT_EQ(txt::searchKey(QVariant(2.0), KeyKind::Integer, settings)->integer, 2);
    EXPECT_EQ(
        txt::rangeKey(QVariant(2.5), KeyKind::Integer, txt::RangeSide::Start, settings).integer, 3);
    EXPECT_EQ(
        txt::rangeKey(QVariant(-2.5), KeyKind::Integer, txt::RangeSide::End, settings).integer, -3);
    // A text end bound of "2,5" gives 2 as the number 2.5 would, but searching with that text
    // throws instead of finding nothing.
    EXPECT_EQ(
        txt::rangeKey(QString("2,5"), KeyKind::Integer, txt::RangeSide::End, settings).integer, 2);
    EXPECT_THROW(txt::searchKey(QString("2,5"), KeyKind::Integer, settings), rtl::ConversionError);
}

// floatSortValue scales a float by 10000 to a whole number, so keys that differ only past the
// fourth decimal sort as equal, and values past the int64 range clamp to its limits.
TEST(TableKey, SortingComparesFloatsAtFourDecimals) {
    struct Case {
        float key;
        std::int64_t value;
    };
    const Case cases[] = {
        {1.00001f, 10000},
        {1.00004f, 10000},
        {-0.5f, -5000},
        {0.00005f, 0}, // the float lies a hair below 0.00005
        {1e30f, std::numeric_limits<std::int64_t>::max()},
        {-1e30f, std::numeric_limits<std::int64_t>::min()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(txt::floatSortValue(c.key), c.value) << c.key;
}

} // namespace
