/*
 * Builds the column descriptions and pick lists for the window's grids. The goods, groups and
 * discounts grids take their field names and titles from the goods table definitions, and each
 * field is paired by position with a width from a fixed array. The report grids list their fields
 * and widths directly and have no titles, so they show their field names. Every column also gets a
 * digit count, looked up by field name, that keeps code columns wide enough for their longest
 * code. Pick lists name their columns by index constants from the goods tables.
 */
#include "main_window/grid_columns.h"

#include "goods_database/goods_records.h"
#include "goods_database/goods_tables.h"

#include <span>

namespace main_window {

namespace {

// Goods codes hold up to 13 digits (9,999,999,999,999), УКТЗЕД codes and card numbers as many,
// barcodes up to 14.
int digitsOf(const QString& field) {
    // The field name must match exactly, case included; any other spelling gets 0, and the column
    // then has only its width.
    if (field == u"NNOM")
        return 14;
    if (field == u"TCOD" || field == u"UKTZED" || field == u"MINNOM" || field == u"MAXNOM")
        return 13;
    return 0;
}

// Columns for every field of a goods table, titled as the workbook's title row.
std::vector<TColumn> tableColumns(const goods::TableDefinition& table,
                                  std::span<const int> widths) {
    // Each field reads widths[i] by its position, so the widths array needs at least as many
    // entries as the table has fields. A field added to a table needs a width here too.
    const QStringList names = goods::fieldNames(table.fieldList);
    std::vector<TColumn> columns;
    for (qsizetype i = 0; i < names.size(); ++i) {
        TColumn column;
        column.FieldName = names[i];
        // QStringList::value returns an empty string past the end of the list, so a field with no
        // title shows its field name through shownTitle.
        column.Title = table.titles.value(i);
        column.Width = widths[static_cast<std::size_t>(i)];
        column.Digits = digitsOf(column.FieldName);
        columns.push_back(column);
    }
    return columns;
}

// Report columns show their field names; the field list's own order, without TAG.
std::vector<TColumn> reportColumns(std::initializer_list<std::pair<const char*, int>> fields) {
    std::vector<TColumn> columns;
    for (const auto& [name, width] : fields) {
        TColumn column;
        column.FieldName = QString::fromLatin1(name);
        column.Width = width;
        column.Digits = digitsOf(column.FieldName);
        columns.push_back(column);
    }
    return columns;
}

// For example, numbers(3) gives "1", "2", "3". A last value below 1 gives an empty list.
QStringList numbers(int last) {
    QStringList texts;
    for (int i = 1; i <= last; ++i)
        texts.append(QString::number(i));
    return texts;
}

// The two values shared by every yes/no pick list.
const QStringList kFlags{QStringLiteral("0"), QStringLiteral("1")};

} // namespace

std::vector<TColumn> goodsGridColumns() {
    // Fourteen widths, one for each field in the goods table's field order.
    static constexpr int widths[] = {77, 61, 68, 94, 91, 125, 64, 53, 139, 89, 65, 93, 84, 281};
    std::vector<TColumn> columns = tableColumns(goods::goodsTable(), widths);
    // The goods_column constants index this vector by field position. The stock-control column
    // stays in the vector, hidden, so its data and pick list still work.
    columns[goods::goods_column::StockControl].Visible = false;
    columns[goods::goods_column::Balance].Alignment = Qt::AlignRight;
    columns[goods::goods_column::Price].Alignment = Qt::AlignRight;
    return columns;
}

std::vector<TColumn> groupsGridColumns() {
    static constexpr int widths[] = {77, 80, 88, 259};
    return tableColumns(goods::groupsTable(), widths);
}

std::vector<TColumn> discountsGridColumns() {
    // Eighteen widths, in the discounts table's field order.
    static constexpr int widths[] = {72, 60, 101, 116, 150, 131, 102, 87, 69,
                                     95, 85, 55,  47,  42,  41,  49,  41, 40};
    return tableColumns(goods::discountsTable(), widths);
}

std::vector<TColumn> periodGridColumns() {
    // The order listed here is the order the columns appear, with each name paired with its width.
    return reportColumns({{"NPP", 40},
                          {"GROUP", 43},
                          {"TCOD", 44},
                          {"PARTNOM", 57},
                          {"NNOM", 94},
                          {"TAX", 29},
                          {"VES", 82},
                          {"CONTR", 43},
                          {"ZAPRET", 46},
                          {"ATTRIBUTES", 80},
                          {"BALANCE", 57},
                          {"PRICE", 65},
                          {"DISCOUNT", 59},
                          {"UKTZED", 73},
                          {"NAME", 263},
                          {"KOLSALE", 65},
                          {"SUMSALE", 65},
                          {"KOLRET", 65},
                          {"SUMRET", 65}});
}

// The same leading fields as the period grid with some narrower widths, followed by four more
// fields.
std::vector<TColumn> shiftGridColumns() {
    return reportColumns({{"NPP", 40},      {"GROUP", 43},      {"TCOD", 44},    {"PARTNOM", 57},
                          {"NNOM", 94},     {"TAX", 29},        {"VES", 82},     {"CONTR", 43},
                          {"ZAPRET", 46},   {"ATTRIBUTES", 80}, {"BALANCE", 57}, {"PRICE", 55},
                          {"DISCOUNT", 53}, {"UKTZED", 73},     {"NAME", 212},   {"KOLSALE", 55},
                          {"SUMSALE", 55},  {"KOLRET", 45},     {"SUMRET", 49},  {"SALEDISK", 54},
                          {"SALENAC", 54},  {"RETDISK", 50},    {"RETNAC", 46}});
}

std::vector<PickListColumn> goodsPickLists() {
    using namespace goods::goods_column;
    QStringList taxes;
    // Each tax letter becomes its own one-character value.
    for (const QChar letter : goods::kTaxLetters)
        taxes.append(letter);
    // The group and discount lists show 20 rows at once; a 0 leaves the grid's default.
    return {{Group, numbers(goods::kMaxGroups), 20},
            {Discount, numbers(goods::kMaxDiscounts), 20},
            {Tax, taxes, 0},
            {Unit, {goods::kPieceUnit, goods::kWeightUnit}, 0},
            {StockControl, kFlags, 0},
            {NoPayouts, kFlags, 0},
            {Kind, QStringList(goods::kItemKinds.begin(), goods::kItemKinds.end()), 0}};
}

std::vector<PickListColumn> groupsPickLists() {
    using namespace goods::group_column;
    return {{Group, numbers(goods::kMaxGroups), 0},
            {PrintUktzed, kFlags, 0},
            {PrintBarcode, kFlags, 0}};
}

std::vector<PickListColumn> discountsPickLists() {
    using namespace goods::discount_column;
    std::vector<PickListColumn> lists{{Group, numbers(goods::kMaxGroups), 0},
                                      {ByDate, kFlags, 0},
                                      {ByTime, kFlags, 0},
                                      {ByDay, kFlags, 0}};
    // Seven consecutive column indexes starting at Monday, each with a flag list.
    for (int day = Monday; day < Monday + 7; ++day)
        lists.push_back({day, kFlags, 0});
    return lists;
}

} // namespace main_window
