/*
 * Builds the empty goods workbook as three sheets, one addSheet call each. addSheet appends a
 * sheet, gives the listed columns their widths and turns any format code into a new style. It then
 * sets the title row's height and stores each title as a pooled text cell of row 0, in column
 * order. A title takes its column's style only when that column is listed in formattedTitles, so
 * other titles keep style 0 even under a formatted column.
 */
#include "template/template_layout.h"

#include <initializer_list>
#include <utility>

namespace spreadsheet {
namespace {

constexpr std::uint16_t kTitleRowHeight = 274; // 13.7 points

// One listed column of a sheet: its zero-based index, its width, and a number format code that
// addSheet turns into a style of its own.
struct ColumnSpec {
    int column;
    double width;       // 0: default width
    const char* format; // nullptr: general
};

void addSheet(WorkbookData& workbook, const QString& caption,
              std::initializer_list<const char16_t*> titles,
              std::initializer_list<ColumnSpec> columns,
              std::initializer_list<int> formattedTitles) {
    Sheet& sheet = workbook.sheets.emplace_back(caption);
    StyleTable& styles = workbook.styles;
    // One style per title, indexed by column number because title i goes into column i; a title
    // whose column is not in formattedTitles keeps style 0.
    std::vector<std::uint16_t> titleStyles(titles.size(), 0);
    for (const ColumnSpec& spec : columns) {
        std::uint16_t style = 0;
        if (spec.format)
            style = styles.addStyle({0, styles.addFormatCode(QString::fromLatin1(spec.format))});
        sheet.setColumn(spec.column, {spec.width, style});
        // A column listed in formattedTitles passes its style to the title above it: on the first
        // sheet, titles 3, 9 and 10 get the styles of the codes "0", "0.000" and "0.00".
        for (const int titled : formattedTitles)
            if (titled == spec.column)
                titleStyles[static_cast<std::size_t>(titled)] = style;
    }
    sheet.setRowHeight(0, kTitleRowHeight);
    std::uint16_t column = 0;
    for (const char16_t* title : titles) {
        const auto id = workbook.strings.add(std::u16string_view(title));
        sheet.setCell(0, Cell::text(column, titleStyles[column], id));
        ++column;
    }
}

} // namespace

WorkbookData buildTemplateWorkbook() {
    WorkbookData workbook;
    addSheet(workbook, QStringLiteral("Товари"),
             {u"Товарна група", u"Код товару", u"Номер партії", u"Штирх-код", u"Податкова група",
              u"Ваговий/штучний товар", u"Контроль наявності", u"Заборона виплат",
              u"Товар/послуга/виплата", u"Наявність, шт/кг", u"Ціна, грн", u"Дисконтна група",
              u"УКТЗЕД", u"Назва товару"},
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
    addSheet(workbook, QStringLiteral("Группи"),
             {u"Товарна група", u"Друк УКТЗЕД", u"Друк Штрихкоду", u"Назва"},
             {{0, 13.14, nullptr}, {1, 12.71, nullptr}, {2, 14.71, nullptr}, {3, 26.14, nullptr}},
             {});
    // Only the title cell of the group number carries the format "0".
    Sheet& groups = workbook.sheets.back();
    const std::uint16_t wholeNumber = workbook.styles.addStyle({0, 1});
    // Reuses the pooled id of the title addSheet stored at row 0, column 0, so the text is not
    // added again; setCell replaces that cell with the same text under the new style.
    groups.setCell(0, Cell::text(0, wholeNumber, groups.findCell(0, 0)->textId()));
    addSheet(workbook, QStringLiteral("Знижки"),
             {u"Номер групи", u"Знижка, %", u"Мінімальний номер карти", u"Максимальний номер карти",
              u"Умови дії групи:діапазон дат", u"Умови дії групи:часовий проміжок",
              u"Умови дії групи:дні тижня", u"Початкова дата та час", u"Кінцева дата та час",
              u"Початок часового проміжку, хв", u"Кінець часового проміжку, хв", u"Понеділок",
              u"Вівторок", u"Середа", u"Четвер", u"П`ятниця", u"Субота", u"Неділя"},
             {{0, 13.00, nullptr}, {1, 10.71, nullptr}, {2, 11.00, nullptr}}, {});
    workbook.activeSheet = 0;
    return workbook;
}

} // namespace spreadsheet
