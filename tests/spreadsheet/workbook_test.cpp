// The workbook operations the window relies on: cell texts, counts, focus, updates, template.

#include "rtl/errors.h"
#include "spreadsheet/compound_file.h"
#include "spreadsheet/workbook.h"
#include "spreadsheet/workbook_template.h"

#include <gtest/gtest.h>

namespace {

const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));

spreadsheet::Workbook templateWorkbook() {
    spreadsheet::Workbook workbook(comma);
    workbook.ClearAll();
    workbook.LoadFromStream(spreadsheet::TemplateStream());
    return workbook;
}

TEST(Workbook, WrittenTextIsStoredAsTextNeverParsed) {
    auto workbook = templateWorkbook();
    auto table = workbook.ActiveSheetAsTable();
    for (const QString& text :
         {QStringLiteral("12,50"), QStringLiteral("01.01.2001"), QStringLiteral("4820000123456"),
          QStringLiteral("TRUE"), QStringLiteral("08:30:00"),
          QStringLiteral("Хліб \"Дарницький\"")}) {
        table.CreateCell(1, 10).SetAsString(text);
        EXPECT_EQ(table.CreateCell(1, 10).AsString(), text);
        const spreadsheet::Cell* cell = workbook.ActiveSheet().findCell(1, 10);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->kind, spreadsheet::CellKind::Text);
    }
}

TEST(Workbook, RowsAndColumnsReachTheLastCellWithAValue) {
    auto workbook = templateWorkbook();
    auto table = workbook.ActiveSheetAsTable();
    EXPECT_EQ(table.Rows(), 1);
    EXPECT_EQ(table.Columns(), 14);
    // Reading never creates a cell.
    EXPECT_EQ(table.CreateCell(10, 20).AsString(), u"");
    EXPECT_EQ(table.Rows(), 1);
    // An empty text written to a cell counts: the row is a data row.
    table.CreateCell(3, 15).SetAsString(QString());
    EXPECT_EQ(table.Rows(), 4);
    EXPECT_EQ(table.Columns(), 16);
    // The in-memory workbook holds more rows than an .xls sheet.
    table.CreateCell(74'999, 0).SetAsString(QStringLiteral("1"));
    EXPECT_EQ(table.Rows(), 75'000);

    workbook.SetActiveSheetIndex(1);
    EXPECT_EQ(workbook.ActiveSheetAsTable().Columns(), 4);
    workbook.ClearAll();
    EXPECT_EQ(workbook.SheetCount(), 0);
    EXPECT_EQ(workbook.ActiveSheetAsTable().Rows(), 0);
}

TEST(Workbook, FocusedCellAndUpdateNotifications) {
    auto workbook = templateWorkbook();
    int notifications = 0;
    workbook.setChangeListener([&] { ++notifications; });
    workbook.SetActiveSheetIndex(2);
    auto table = workbook.ActiveSheetAsTable();
    table.SetFocusedColumn(10);
    table.SetFocusedRow(5);
    EXPECT_EQ(table.FocusedColumn(), 10);
    EXPECT_EQ(table.FocusedRow(), 5);

    notifications = 0;
    workbook.BeginUpdate();
    for (int row = 1; row <= 100; ++row)
        table.CreateCell(row, 0).SetAsString(QString::number(row));
    EXPECT_EQ(notifications, 0);
    workbook.EndUpdate();
    EXPECT_EQ(notifications, 1);
    EXPECT_THROW(workbook.SetActiveSheetIndex(3), rtl::Error);
}

TEST(WorkbookTemplate, SheetsTitlesWidthsFormatsAndFont) {
    auto workbook = templateWorkbook();
    const auto& data = workbook.data();
    ASSERT_EQ(workbook.SheetCount(), 3);
    EXPECT_EQ(workbook.ActiveSheetIndex(), 0);
    const char* captions[] = {"Товари", "Группи", "Знижки"};
    const int columns[] = {14, 4, 18};
    for (int i = 0; i < 3; ++i) {
        const spreadsheet::Sheet& sheet = data.sheets[static_cast<std::size_t>(i)];
        EXPECT_EQ(sheet.Caption().toStdString(), captions[i]);
        EXPECT_EQ(sheet.visibility(), spreadsheet::SheetVisibility::Visible);
        EXPECT_EQ(sheet.rowCount(), 1);
        EXPECT_EQ(sheet.columnCount(), columns[i]);
        EXPECT_EQ(sheet.rowHeights().at(0), 274);
    }
    workbook.SetActiveSheetIndex(2);
    EXPECT_EQ(workbook.ActiveSheetAsTable().CreateCell(0, 15).AsString(), u"П`ятниця");
    workbook.SetActiveSheetIndex(0);
    EXPECT_EQ(workbook.ActiveSheetAsTable().CreateCell(0, 3).AsString(), u"Штирх-код");

    const spreadsheet::Sheet& goods = data.sheets[0];
    EXPECT_DOUBLE_EQ(goods.column(1).width, 11.43);
    EXPECT_DOUBLE_EQ(goods.column(13).width, 19.57);
    EXPECT_DOUBLE_EQ(goods.column(0).width, 0); // default
    const auto formatOf = [&](std::uint16_t style) {
        return data.styles.formatCode(data.styles.styles()[style].numberFormat);
    };
    EXPECT_EQ(formatOf(goods.column(3).style), u"0");
    EXPECT_EQ(formatOf(goods.column(9).style), u"0.000");
    EXPECT_EQ(formatOf(goods.column(10).style), u"0.00");
    EXPECT_EQ(formatOf(goods.findCell(0, 10)->style), u"0.00");
    EXPECT_EQ(formatOf(goods.findCell(0, 0)->style), u"General");
    EXPECT_EQ(formatOf(data.sheets[1].findCell(0, 0)->style), u"0");
    EXPECT_EQ(formatOf(data.sheets[1].findCell(0, 1)->style), u"General");
    EXPECT_DOUBLE_EQ(data.sheets[2].column(1).width, 10.71);

    for (const spreadsheet::Font& font : data.styles.fonts()) {
        EXPECT_EQ(font.name, u"Arial");
        EXPECT_EQ(font.heightTwips, 200);
        EXPECT_EQ(font.charset, 204);
        EXPECT_EQ(font.weight, 400);
    }
}

TEST(WorkbookTemplate, WorkbookStreamStaysOutOfTheMiniStream) {
    const auto content =
        spreadsheet::readCompoundFile(spreadsheet::TemplateStream(), QStringLiteral("template"));
    ASSERT_TRUE(content.workbook);
    EXPECT_GE(content.workbook->size(), 4096u);
}

} // namespace
