#pragma once

// Goods items, goods groups and discount groups: the tables' field lists, the column titles and
// the vocabularies, defined once for the converter, the loader, the window, the reports and the
// workbook template (whose title rows are built from the titles at build time).

#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

namespace goods {

struct TableDefinition {
    const char* fieldList;  // "GROUP;TCOD;...;" as the text table declares it
    const char* fieldTypes; // one type letter per field
    QStringList titles;     // column titles, also the template's title row
};

const TableDefinition& goodsTable();     // TT, sheet 0
const TableDefinition& groupsTable();    // TTGroup, sheet 1
const TableDefinition& discountsTable(); // TTDisk, sheet 2

// What a field of the three tables holds: the window's grids keep every field as text, while
// querying (rx90conv show) opens them typed, so that numbers order and compare as numbers.
enum class FieldValue { Text, WholeNumber, Amount };
FieldValue fieldValueOf(QStringView fieldName);

// Goods columns, by position (column A is 0).
namespace goods_column {
enum : int {
    Group,
    Code,
    Party,
    Barcode,
    Tax,
    Unit,
    StockControl,
    NoPayouts,
    Kind,
    Balance,
    Price,
    Discount,
    Uktzed,
    Name,
};
}

namespace group_column {
enum : int { Group, PrintUktzed, PrintBarcode, Name };
}

namespace discount_column {
enum : int {
    Group,
    Percent,
    MinCard,
    MaxCard,
    ByDate,
    ByTime,
    ByDay,
    DateStart,
    DateEnd,
    TimeStart,
    TimeEnd,
    Monday, // DAY1; Sunday is DAY7, column R
};
}

// Tax groups 0 to 4.
inline const QString kTaxLetters = QStringLiteral("АБВГД");
// Sale units: bit 3 of the goods flags.
inline const QString kPieceUnit = QStringLiteral("Штучний");
inline const QString kWeightUnit = QStringLiteral("Ваговий");
// Item kinds 0 to 3 (the flags' top two bits); the converter also takes the spelling with "с".
inline const std::array<QString, 4> kItemKinds = {
    QStringLiteral("Товар"), QStringLiteral("Послуга"), QStringLiteral("Виплата"),
    QStringLiteral("Товар з акцизом")};
inline const QString kExciseGoodsVariant = QStringLiteral("Товар с акцизом");

// The register holds 100 goods groups and 20 discount groups: the tables take as many rows, and
// the groups and discounts sheets number their rows up to them. The goods sheet takes group
// numbers 0 to 99 only, one less than the groups sheet, as the conversion always has; the grids'
// pick lists still offer 1 to 100 in every table, so a goods group of 100 is marked in the grid and
// refused by the conversion, never written.
inline constexpr int kMaxGroups = 100;
inline constexpr int kMaxDiscounts = 20;
inline constexpr int kMaxGoodsGroupNumber = 99;

inline constexpr int kMaxGoodsNameLength = 47;
inline constexpr int kMaxGroupNameLength = 20;

} // namespace goods
