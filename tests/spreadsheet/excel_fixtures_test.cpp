// Workbooks written by Excel for Windows and Mac: what the program reads from them.

#include "spreadsheet/workbook.h"
#include "support/fixture_path.h"

#include <gtest/gtest.h>

namespace {

using test_support::fixture;

// Loads workbooks that Excel wrote from the excel-written fixture folder and checks what a reader
// sees: cell texts through the active sheet's table, sheet captions, and how far a sheet's rows
// and columns reach. Most checks use decimal-comma, day-first settings; one test reads the same
// fixture under decimal-point, month-first settings to show that number and date texts follow the
// settings, not the file.
const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));

// File name, zero-based sheet, row and column, and the expected text under the comma settings.
struct Expected {
    const char* file;
    int sheet;
    int row;
    int column;
    const char* text;
};

TEST(ExcelFixtures, CellTexts) {
    const Expected cases[] = {
        // integers, negative RK in MULRK, NUMBER, currency format read as a plain number
        {"excel-mixed-types-cyrillic.xls", 0, 0, 3, "-345"},
        {"excel-mixed-types-cyrillic.xls", 0, 1, 1, "1,23"},
        {"excel-mixed-types-cyrillic.xls", 0, 1, 3, "3,45E-6"},
        {"excel-mixed-types-cyrillic.xls", 0, 1, 4, "-45,678"},
        {"excel-mixed-types-cyrillic.xls", 0, 1, 5, "56,78"},
        {"excel-mixed-types-cyrillic.xls", 0, 2, 3, "Привіт Світ!"},
        {"excel-mixed-types-cyrillic.xls", 0, 3, 1, "TRUE"},
        {"excel-mixed-types-cyrillic.xls", 0, 3, 2, "FALSE"},
        // a date format with a locale prefix, and built-in time format 20
        {"excel-mixed-types-cyrillic.xls", 0, 4, 1, "19.12.1960"},
        {"excel-mixed-types-cyrillic.xls", 0, 4, 2, "10.10.2010"},
        {"excel-mixed-types-cyrillic.xls", 0, 5, 1, "09:30:00"},
        {"excel-mixed-types-cyrillic.xls", 0, 5, 2, "23:59:00"},
        {"excel-mixed-types-cyrillic.xls", 0, 6, 1, "468"},
        {"excel-mixed-types-cyrillic.xls", 0, 6, 2, "-20,99799655"},
        // 1904 date system, RK serials and formula results with a date format
        {"excel-1904-dates.xls", 0, 0, 0, "01.01.2022"},
        {"excel-1904-dates.xls", 0, 0, 1, "31.12.2021"},
        {"excel-1904-dates.xls", 0, 1, 1, "01.01.2023"},
        {"excel-1904-date-windowing.xls", 0, 0, 0, "01.01.2000"},
        // formula results: boolean, error, string (FORMULA + STRING), number
        {"excel-formula-results.xls", 0, 0, 0, "FALSE"},
        {"excel-formula-results.xls", 0, 2, 0, "#N/A"},
        {"excel-formula-results.xls", 0, 3, 4, "abcdef"},
        {"excel-formula-results.xls", 0, 3, 6, "0,2"},
        {"excel-formula-results.xls", 0, 2, 3, "-1"},
        {"excel-thai-formula-strings.xls", 0, 2, 1, "สหXYZ"},
        // a shared string cut inside its characters by CONTINUE, and the strings after it
        {"excel-sst-continue-split-string.xls", 0, 26, 1, "项目融资贷款利息收入"},
        {"excel-sst-continue-split-string.xls", 0, 27, 1, "短期项目融资贷款利息收入"},
        {"excel-sst-continue-split-string.xls", 0, 1, 0, "还原利润表"},
        {"excel-cyrillic-sheets-sst-continue.xls", 0, 0, 0, "МАЛЬДИВЫ"},
        {"excel-cyrillic-sheets-sst-continue.xls", 0, 2, 5, " ул.Межигорская 56, оф.2"},
    };
    // Each case loads its file into a fresh Workbook, so no active sheet carries over between
    // cases.
    for (const Expected& c : cases) {
        spreadsheet::Workbook workbook(comma);
        workbook.LoadFromFile(fixture("excel-written/") + QString::fromLatin1(c.file));
        workbook.SetActiveSheetIndex(c.sheet);
        EXPECT_EQ(
            workbook.ActiveSheetAsTable().CreateCell(c.row, c.column).AsString().toStdString(),
            c.text)
            << c.file << " row " << c.row << " column " << c.column;
    }
}

TEST(ExcelFixtures, PointLocaleAndMonthFirstDates) {
    // Cells that read 1,23 and 19.12.1960 under the comma settings must follow the decimal point
    // and month-first pattern here.
    spreadsheet::Workbook workbook(rtl::FormatSettings::make(u'.', QStringLiteral("M/d/yy")));
    workbook.LoadFromFile(fixture("excel-written/excel-mixed-types-cyrillic.xls"));
    auto table = workbook.ActiveSheetAsTable();
    EXPECT_EQ(table.CreateCell(1, 1).AsString(), u"1.23");
    EXPECT_EQ(table.CreateCell(4, 1).AsString(), u"12/19/1960");
}

// One Workbook loads three files in turn; each group of checks reads only the file just loaded.
TEST(ExcelFixtures, SheetsCaptionsAndCounts) {
    spreadsheet::Workbook workbook(comma);
    workbook.LoadFromFile(fixture("excel-written/excel-cyrillic-sheets-sst-continue.xls"));
    ASSERT_EQ(workbook.SheetCount(), 3);
    const char* captions[] = {"СОДЕРЖАНИЕ", "DELUXE 01.08-31.10.11", "Международный авиаперелет"};
    for (int i = 0; i < 3; ++i) {
        workbook.SetActiveSheetIndex(i);
        EXPECT_EQ(workbook.ActiveSheet().Caption().toStdString(), captions[i]);
    }

    workbook.LoadFromFile(fixture("excel-written/excel-mixed-types-cyrillic.xls"));
    auto table = workbook.ActiveSheetAsTable();
    // Rows and columns up to the last cell with a value.
    EXPECT_EQ(table.Rows(), 8);
    // An error result in row 7 is the last cell with a value, which gives the 8 rows.
    EXPECT_EQ(table.CreateCell(7, 2).AsString(), u"#DIV/0!");
    EXPECT_EQ(table.Columns(), 6);
    // A blank cell inside the extent and a cell far outside it both read as an empty string.
    EXPECT_EQ(table.CreateCell(3, 3).AsString(), u"");
    EXPECT_EQ(table.CreateCell(500, 200).AsString(), u"");

    workbook.LoadFromFile(fixture("excel-written/excel-1904-date-windowing.xls"));
    // Sheet 1 of this file holds no cells, so its table is 0 by 0.
    workbook.SetActiveSheetIndex(1);
    EXPECT_EQ(workbook.ActiveSheetAsTable().Rows(), 0);
    EXPECT_EQ(workbook.ActiveSheetAsTable().Columns(), 0);
}

} // namespace
