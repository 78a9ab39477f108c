// The workbook operations the window relies on: cell texts, counts, focus, updates.

#include "rtl/errors.h"
#include "spreadsheet/workbook.h"
#include "support/titled_workbook.h"

#include <gtest/gtest.h>

namespace {

const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));

// Each text in the list would read as a number, a date, a boolean or a time under these settings.
// It is written over the same cell (row 1, column 10) in turn and must come back unchanged and be
// kept as text.
TEST(Workbook, WrittenTextIsStoredAsTextNeverParsed) {
    auto workbook = test_support::titledWorkbook(comma);
    auto table = workbook.ActiveSheetAsTable();
    for (const QString& text :
         {QStringLiteral("12,50"), QStringLiteral("01.01.2001"), QStringLiteral("4820000123456"),
          QStringLiteral("TRUE"), QStringLiteral("08:30:00"),
          QStringLiteral("Хліб \"Дарницький\"")}) {
        table.CreateCell(1, 10).SetAsString(text);
        EXPECT_EQ(table.CreateCell(1, 10).AsString(), text);
        // findCell looks at the stored cell itself, so the kind check sees what was kept, not what
        // AsString renders from it.
        const spreadsheet::Cell* cell = workbook.ActiveSheet().findCell(1, 10);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->kind, spreadsheet::CellKind::Text);
    }
}

TEST(Workbook, RowsAndColumnsReachTheLastCellWithAValue) {
    auto workbook = test_support::titledWorkbook(comma);
    auto table = workbook.ActiveSheetAsTable();
    // The titled workbook's active sheet starts with one row of 14 columns, as these checks
    // expect.
    EXPECT_EQ(table.Rows(), 1);
    EXPECT_EQ(table.Columns(), 14);
    // Reading never creates a cell.
    EXPECT_EQ(table.CreateCell(10, 20).AsString(), u"");
    EXPECT_EQ(table.Rows(), 1);
    // An empty text written to a cell counts: the row is a data row.
    table.CreateCell(3, 15).SetAsString(QString());
    // Counts are one past the last used zero-based index: the cell at row 3, column 15 gives 4
    // rows and 16 columns.
    EXPECT_EQ(table.Rows(), 4);
    EXPECT_EQ(table.Columns(), 16);
    // The in-memory workbook holds more rows than an .xls sheet.
    table.CreateCell(74'999, 0).SetAsString(QStringLiteral("1"));
    // Row index 74,999 makes 75,000 rows.
    EXPECT_EQ(table.Rows(), 75'000);

    workbook.SetActiveSheetIndex(1);
    // Sheet index 1 of the titled workbook is expected to have 4 columns.
    EXPECT_EQ(workbook.ActiveSheetAsTable().Columns(), 4);
    workbook.ClearAll();
    EXPECT_EQ(workbook.SheetCount(), 0);
    // With no sheets left, the active sheet as a table must still answer, with 0 rows.
    EXPECT_EQ(workbook.ActiveSheetAsTable().Rows(), 0);
}

TEST(Workbook, FocusedCellAndUpdateNotifications) {
    auto workbook = test_support::titledWorkbook(comma);
    int notifications = 0;
    workbook.setChangeListener([&] { ++notifications; });
    workbook.SetActiveSheetIndex(2);
    auto table = workbook.ActiveSheetAsTable();
    table.SetFocusedColumn(10);
    table.SetFocusedRow(5);
    EXPECT_EQ(table.FocusedColumn(), 10);
    EXPECT_EQ(table.FocusedRow(), 5);

    // Reset after the focus calls, since they may notify too; only the batch's notifications are
    // counted from here.
    notifications = 0;
    workbook.BeginUpdate();
    for (int row = 1; row <= 100; ++row)
        table.CreateCell(row, 0).SetAsString(QString::number(row));
    // None of the 100 writes made inside BeginUpdate and EndUpdate may notify; EndUpdate then
    // notifies exactly once.
    EXPECT_EQ(notifications, 0);
    workbook.EndUpdate();
    EXPECT_EQ(notifications, 1);
    // Index 3 is past the sheets of the titled workbook, so this must throw.
    EXPECT_THROW(workbook.SetActiveSheetIndex(3), rtl::Error);
}

} // namespace
