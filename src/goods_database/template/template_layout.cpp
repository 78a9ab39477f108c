/*
 * Builds the empty goods workbook in memory. addSheet appends one sheet with its column widths and
 * number formats, then writes the titles into row 0 as shared strings. buildTemplateWorkbook calls
 * it for goods, groups and discounts in that order, so they land at indexes 0, 1 and 2, then
 * restyles one groups title.
 */
#include "goods_database/template/template_layout.h"

#include "goods_database/goods_records.h"

#include <initializer_list>

namespace goods {
namespace {

using spreadsheet::Cell;
using spreadsheet::WorkbookData;

constexpr std::uint16_t kTitleRowHeight = 274; // 13.7 points

// A column that does not look like the default one.
struct ColumnLook {
    int index;
    double width;       // 0: default width
    const char* format; // nullptr: general
};

void addSheet(WorkbookData& workbook, const QString& caption, const QStringList& titles,
              std::initializer_list<ColumnLook> columns,
              std::initializer_list<int> formattedTitles) {
    spreadsheet::Sheet& sheet = workbook.sheets.emplace_back(caption);
    spreadsheet::StyleTable& styles = workbook.styles;
    // Title cells start in the default style. Only those listed in formattedTitles take their
    // column's format: the goods titles 3, 9 and 10 get "0", "0.000" and "0.00".
    std::vector<std::uint16_t> titleStyles(static_cast<std::size_t>(titles.size()), 0);
    for (const ColumnLook& column : columns) {
        std::uint16_t style = 0;
        // A column without a format keeps style 0 but still gets its width.
        if (column.format)
            style = styles.addStyle({0, styles.addFormatCode(QString::fromLatin1(column.format))});
        sheet.setColumn(column.index, {column.width, style});
        for (const int titled : formattedTitles)
            if (titled == column.index)
                titleStyles[static_cast<std::size_t>(titled)] = style;
    }
    sheet.setRowHeight(0, kTitleRowHeight);
    std::uint16_t column = 0;
    for (const QString& title : titles) {
        const auto id = workbook.strings.add(QStringView(title));
        // column counts the titles, so title i lands in column i of row 0.
        sheet.setCell(0, Cell::text(column, titleStyles[column], id));
        ++column;
    }
}

} // namespace

WorkbookData buildTemplateWorkbook() {
    WorkbookData workbook;
    addSheet(workbook, QStringLiteral("Товари"), goodsTable().titles,
             {{1, 11.43, nullptr},
              {2, 11.86, nullptr},
              {3, 19.29, "0"},
              {4, 14.71, nullptr},
              {5, 15.43, nullptr},
              {7, 15.14, nullptr},
              {8, 18.14, nullptr},
              {9, 9.14, "0.000"},
              {10, 9.14, "0.00"},
              {12, 15.43, nullptr},
              {13, 19.57, nullptr}},
             {3, 9, 10});
    addSheet(workbook, QStringLiteral("Группи"), groupsTable().titles,
             {{0, 13.14, nullptr}, {1, 12.71, nullptr}, {2, 14.71, nullptr}, {3, 26.14, nullptr}},
             {});
    // Only the title cell of the group number carries the format "0".
    spreadsheet::Sheet& groups = workbook.sheets.back();
    const std::uint16_t wholeNumber = workbook.styles.addStyle({0, 1});
    // Rewrites cell A1 with its existing string id, changing only its style, so the title is not
    // added to the strings a second time.
    groups.setCell(0, Cell::text(0, wholeNumber, groups.findCell(0, 0)->textId()));
    addSheet(workbook, QStringLiteral("Знижки"), discountsTable().titles,
             {{0, 13.00, nullptr}, {1, 10.71, nullptr}, {2, 11.00, nullptr}}, {});
    // The goods sheet opens active.
    workbook.activeSheet = 0;
    return workbook;
}

} // namespace goods
