#pragma once

// Goods items, goods groups and discount groups: the tables' field lists, the column titles and
// the vocabularies, defined once for the converter, the loader, the window, the reports and the
// workbook template (whose title rows are built from the titles at build time).

#include <QString>
#include <QStringList>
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

inline constexpr int kMaxGoodsNameLength = 47;
inline constexpr int kMaxGroupNameLength = 20;

} // namespace goods
