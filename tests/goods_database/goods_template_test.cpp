// The empty goods workbook the program carries: its sheets, title rows (the tables' column
// titles), widths, formats and font, and that other readers open it.

#include "goods_database/goods_records.h"
#include "goods_database/workbook_template.h"
#include "spreadsheet/compound_file.h"
#include "spreadsheet/workbook.h"
#include "support/freexl_reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// The template fixes its own sheets and formats. The settings are needed only to build the
// workbook object.
const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));

// Loads the built-in template into a cleared workbook and returns it by value.
spreadsheet::Workbook templateWorkbook() {
    spreadsheet::Workbook workbook(comma);
    workbook.ClearAll();
    workbook.LoadFromStream(goods::TemplateStream());
    return workbook;
}

TEST(WorkbookTemplate, SheetsTitlesWidthsFormatsAndFont) {
    auto workbook = templateWorkbook();
    const auto& data = workbook.data();
    ASSERT_EQ(workbook.SheetCount(), 3);
    EXPECT_EQ(workbook.ActiveSheetIndex(), 0);
    const char* captions[] = {"Товари", "Группи", "Знижки"};
    // The column counts of the three sheets, in sheet order. The last test checks them against the
    // table definitions.
    const int columns[] = {14, 4, 18};
    for (int i = 0; i < 3; ++i) {
        const spreadsheet::Sheet& sheet = data.sheets[static_cast<std::size_t>(i)];
        EXPECT_EQ(sheet.Caption().toStdString(), captions[i]);
        EXPECT_EQ(sheet.visibility(), spreadsheet::SheetVisibility::Visible);
        EXPECT_EQ(sheet.rowCount(), 1);
        EXPECT_EQ(sheet.columnCount(), columns[i]);
        // Every title row has the same stored height.
        EXPECT_EQ(sheet.rowHeights().at(0), 274);
    }
    workbook.SetActiveSheetIndex(2);
    // The title is compared exactly, including its backquote, so the template's spelling cannot
    // change unnoticed.
    EXPECT_EQ(workbook.ActiveSheetAsTable().CreateCell(0, 15).AsString(), u"П`ятниця");
    workbook.SetActiveSheetIndex(0);
    EXPECT_EQ(workbook.ActiveSheetAsTable().CreateCell(0, 3).AsString(), u"Штирх-код");

    const spreadsheet::Sheet& goods = data.sheets[0];
    EXPECT_DOUBLE_EQ(goods.column(1).width, 11.43);
    EXPECT_DOUBLE_EQ(goods.column(13).width, 19.57);
    EXPECT_DOUBLE_EQ(goods.column(0).width, 0); // default
    // Follows a style index to its number format id, then to that format's code string.
    const auto formatOf = [&](std::uint16_t style) {
        return data.styles.formatCode(data.styles.styles()[style].numberFormat);
    };
    // The barcode column holds whole numbers, the quantity (9) three decimals and the price (10)
    // two. The price title cell carries the same two-decimal format as its column.
    EXPECT_EQ(formatOf(goods.column(3).style), u"0");
    EXPECT_EQ(formatOf(goods.column(9).style), u"0.000");
    EXPECT_EQ(formatOf(goods.column(10).style), u"0.00");
    EXPECT_EQ(formatOf(goods.findCell(0, 10)->style), u"0.00");
    EXPECT_EQ(formatOf(goods.findCell(0, 0)->style), u"General");
    // On the groups sheet the first title cell is formatted as a whole number and the second as
    // General.
    EXPECT_EQ(formatOf(data.sheets[1].findCell(0, 0)->style), u"0");
    EXPECT_EQ(formatOf(data.sheets[1].findCell(0, 1)->style), u"General");
    EXPECT_DOUBLE_EQ(data.sheets[2].column(1).width, 10.71);

    // Checking for at least one font first keeps the loop from passing on an empty list. Every
    // font must be Arial at 200 twips (10 pt) with charset 204 and normal weight.
    ASSERT_FALSE(data.styles.fonts().empty());
    for (const spreadsheet::Font& font : data.styles.fonts()) {
        EXPECT_EQ(font.name, u"Arial");
        EXPECT_EQ(font.heightTwips, 200);
        EXPECT_EQ(font.charset, 204);
        EXPECT_EQ(font.weight, 400);
    }
}

// In a compound file, streams shorter than 4096 bytes are kept in the mini stream. The workbook
// stream must be at least that long to stay out of it.
TEST(WorkbookTemplate, WorkbookStreamStaysOutOfTheMiniStream) {
    const auto content =
        spreadsheet::readCompoundFile(goods::TemplateStream(), QStringLiteral("template"));
    ASSERT_TRUE(content.workbook);
    EXPECT_GE(content.workbook->size(), 4096u);
}

// The title cells of each sheet must equal its table definition's titles. The field list must hold
// one ';' per title, and the field types one character per title.
TEST(WorkbookTemplate, TheTitleRowsAreTheTablesColumnTitles) {
    auto workbook = templateWorkbook();
    const goods::TableDefinition* tables[] = {&goods::goodsTable(), &goods::groupsTable(),
                                              &goods::discountsTable()};
    for (int sheet = 0; sheet < 3; ++sheet) {
        workbook.SetActiveSheetIndex(sheet);
        auto table = workbook.ActiveSheetAsTable();
        const goods::TableDefinition& definition = *tables[sheet];
        QStringList titles;
        for (int column = 0; column < table.Columns(); ++column)
            titles << table.CreateCell(0, column).AsString();
        EXPECT_EQ(titles, definition.titles) << sheet;
        EXPECT_EQ(QString::fromLatin1(definition.fieldList).count(u';'), titles.size());
        EXPECT_EQ(static_cast<qsizetype>(std::strlen(definition.fieldTypes)), titles.size());
    }
}

// The template image is written to a file and read with FreeXL, a reader independent of the
// program's own workbook code.
TEST(WorkbookTemplate, OpensInFreexl) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("template.xls"));
    const auto image = goods::TemplateStream();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(image.data()), static_cast<qint64>(image.size()));
    file.close();
    const auto sheets = test_support::readWithFreexl(path);
    ASSERT_EQ(sheets.size(), 3u);
    EXPECT_EQ(sheets[2].name, u"Знижки");
    ASSERT_EQ(sheets[2].rows.size(), 1u);
    EXPECT_EQ(sheets[2].rows[0].size(), 18u);
    // FreeXL must see all 18 title cells of the discounts sheet, up to the last one.
    EXPECT_EQ(sheets[2].rows[0][17], u"Неділя");
}

} // namespace
