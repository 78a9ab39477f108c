// The rows the conversion and the transfer into the workbook read: a workbook's sheet and a
// table's records convert alike, a refused cell comes back as a value, and a goods database's
// decoded records fill the workbook as the tables loaded from it do.

#include "goods_database/decoded_goods.h"
#include "goods_database/goods_loader.h"
#include "goods_database/goods_records.h"
#include "goods_database/rows_conversion.h"
#include "goods_database/sample_records.h"
#include "goods_database/sheet_row_source.h"
#include "goods_database/table_row_source.h"
#include "goods_database/tables_to_workbook.h"
#include "goods_database/workbook_rows.h"
#include "goods_database/workbook_template.h"
#include "goods_database/xls_to_bin.h"
#include "rtl/file_io.h"
#include "support/fixture_path.h"
#include "support/register_files.h"
#include "support/scripted_user.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace test_support;

const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));

// The three fixtures converted below. The third has short group records.
const char* const kWorkbooks[] = {"goods/lo-goods-numbers.xls", "goods/gnumeric-goods-text.xls",
                                  "goods/lo-goods-short-groups.xls"};

void loadTemplate(spreadsheet::Workbook& workbook) {
    workbook.ClearAll();
    workbook.LoadFromStream(goods::TemplateStream());
}

// Every cell of the three sheets: "sheet:row:column=text", the sheets' shapes included.
QStringList cellsOf(spreadsheet::Workbook& workbook) {
    // Each sheet starts with a line giving its rows and columns, so a difference in shape fails
    // even where the cells that exist match.
    QStringList cells;
    for (int sheet = 0; sheet < 3; ++sheet) {
        workbook.SetActiveSheetIndex(sheet);
        auto table = workbook.ActiveSheetAsTable();
        cells << QStringLiteral("%1: %2 x %3").arg(sheet).arg(table.Rows()).arg(table.Columns());
        for (int row = 0; row < table.Rows(); ++row)
            for (int column = 0; column < table.Columns(); ++column)
                cells << QStringLiteral("%1:%2:%3=%4")
                             .arg(sheet)
                             .arg(row)
                             .arg(column)
                             .arg(table.CreateCell(row, column).AsString());
    }
    return cells;
}

class RowSources : public ::testing::Test {
protected:
    // The goods database a fixture workbook converts into.
    QString database(const char* workbookName) {
        // Every call writes to the same goods.bin, so its result must be read before the next
        // call.
        spreadsheet::Workbook workbook(comma);
        const QString path = folder.filePath(QStringLiteral("goods.bin"));
        // This is an EXPECT, not an ASSERT, because gtest's ASSERT can only be used in functions
        // returning void.
        EXPECT_EQ(goods::convertWorkbookFile(fixture(workbookName), workbook, user, path), true)
            << workbookName << user.messages.join(u' ').toStdString();
        return path;
    }

    QTemporaryDir folder;
    ScriptedUser user;
};

TEST_F(RowSources, DecodedRecordsFillTheWorkbookAsTheLoadedTablesDo) {
    std::vector<goods::RegisterFile> files;
    for (const char* name : kWorkbooks)
        files.push_back(goods::readRegisterFile(database(name)));
    // Texts beyond the plain: Cyrillic names, a group of the largest number, a discount's dates.
    const Bytes records = registerFile("RX90BASE", {kGoodsRecord, kGroupRecord, kDiscountRecord});
    // The sample file is built in memory. Its name only labels it in failure messages.
    files.push_back(
        {QStringLiteral("samples.bin"),
         QByteArray(reinterpret_cast<const char*>(records.data()), std::ssize(records))});
    for (const goods::RegisterFile& file : files) {
        spreadsheet::Workbook fromTables(comma);
        loadTemplate(fromTables);
        goods::GoodsTables tables(comma);
        ASSERT_TRUE(goods::LoadBin(file, tables, user, {}, &fromTables));

        spreadsheet::Workbook fromRecords(comma);
        loadTemplate(fromRecords);
        // The same file is decoded straight into rows without tables, and the rows are written
        // into a second template.
        std::optional<goods::DecodedGoods> decoded = goods::DecodedGoods::read(file, comma, user);
        ASSERT_TRUE(decoded);
        goods::RowsToWorkbook(decoded->sheets(), fromRecords);
        EXPECT_EQ(fromRecords.ActiveSheetIndex(), fromTables.ActiveSheetIndex());

        // Besides the cell texts, the two workbooks are saved and their files compared byte for
        // byte. That also covers what the texts do not show.
        EXPECT_EQ(cellsOf(fromRecords), cellsOf(fromTables)) << file.name.toStdString();
        const QString a = folder.filePath(QStringLiteral("tables.xls"));
        const QString b = folder.filePath(QStringLiteral("records.xls"));
        fromTables.SaveToFile(a);
        fromRecords.SaveToFile(b);
        EXPECT_EQ(rtl::readWholeFile(a), rtl::readWholeFile(b)) << file.name.toStdString();
    }
}

TEST_F(RowSources, DecodedRecordsRefuseWhatTheLoadRefuses) {
    // A wrong signature is told, a damaged file raises the load's error.
    const Bytes report = registerFile("RX90REPT", {kGoodsRecord});
    goods::RegisterFile wrong{
        QStringLiteral("wrong.bin"),
        QByteArray(reinterpret_cast<const char*>(report.data()), std::ssize(report))};
    // read returns nothing for a wrong signature, and the user is shown the same single message as
    // LoadBin gives.
    EXPECT_FALSE(goods::DecodedGoods::read(wrong, comma, user));
    EXPECT_EQ(user.messages, QStringList{goods::kWrongSignature});

    // A length byte of 0 after the first record: the file is damaged.
    const Bytes cut = registerFile("RX90BASE", {kGoodsRecord, Bytes(10, 0), kGroupRecord});
    const goods::RegisterFile damaged{
        QStringLiteral("damaged.bin"),
        QByteArray(reinterpret_cast<const char*>(cut.data()), std::ssize(cut))};
    goods::GoodsTables tables(comma);
    QString loadError;
    // The load's error message is kept so that the decoder's message can be compared with it.
    try {
        goods::LoadBin(damaged, tables, user);
    } catch (const rtl::Error& error) {
        loadError = error.message();
    }
    // Guards against the load not throwing at all, which would leave nothing to compare.
    ASSERT_FALSE(loadError.isEmpty());
    try {
        goods::DecodedGoods::read(damaged, comma, user);
        FAIL() << "read";
    } catch (const rtl::Error& error) {
        // The decoder must raise an error with the same message text as the load.
        EXPECT_EQ(error.message(), loadError);
    }
}

// Tables loaded from each converted database are converted back row by row, in sheet order. The
// records appended from all three tables must equal the database file after its 8-byte signature.
TEST_F(RowSources, TablesConvertAsTheWorkbookTheyAreWrittenInto) {
    for (const char* name : kWorkbooks) {
        const QString path = database(name);
        goods::GoodsTables tables(comma);
        ASSERT_TRUE(goods::LoadBin(path, tables, user));
        const QStringList captions = {QStringLiteral("Товари"), QStringLiteral("Групи"),
                                      QStringLiteral("Знижки")};
        std::vector<std::uint8_t> fromTables;
        std::vector<goods::LostCell> lost;
        rtl::ProgressSteps progress(nullptr, 0);
        int sheet = 0;
        for (txt::TTextTable* table : tables.inSheetOrder()) {
            goods::TableRowSource rows(*table, captions[sheet]);
            // convertRows gives no value when no cell is refused. Each call appends to fromTables,
            // so the three sheets' records follow one another.
            EXPECT_FALSE(goods::convertRows(goods::kSheetKinds[static_cast<std::size_t>(sheet)],
                                            rows, comma, progress, fromTables, lost))
                << name;
            ++sheet;
        }
        const QByteArray file = rtl::readWholeFile(path);
        // The file starts with its signature, then the records.
        EXPECT_EQ(
            QByteArray(reinterpret_cast<const char*>(fromTables.data()), std::ssize(fromTables)),
            file.mid(8))
            << name;
    }
}

TEST_F(RowSources, ARefusedCellIsGivenBackAtItsCellWithNothingAdded) {
    // The same refused cell read from a table and from the workbook the table is written into.
    goods::GoodsTables tables(comma);
    // The table gets the sample row and then a copy with text in the price field. Written into the
    // workbook, they land on rows 1 and 2, below the title.
    goods::RowAppender goodsRows(tables.TT, goods::goodsTable().fieldList);
    goodsRows.append(kGoodsRow);
    QStringList badPrice = kGoodsRow;
    badPrice[10] = QStringLiteral("ціна");
    goodsRows.append(badPrice);
    spreadsheet::Workbook workbook(comma);
    loadTemplate(workbook);
    goods::TablesToWorkbook(tables, workbook);
    workbook.SetActiveSheetIndex(0);

    goods::TableRowSource tableRows(tables.TT, QStringLiteral("Товари"));
    goods::SheetRowSource sheetRows(workbook);
    for (goods::RowSource* rows :
         std::initializer_list<goods::RowSource*>{&tableRows, &sheetRows}) {
        // out starts with three bytes, so the checks below can show that a refusal adds nothing to
        // what was already there.
        std::vector<std::uint8_t> out{1, 2, 3};
        std::vector<goods::LostCell> lost;
        rtl::ProgressSteps progress(nullptr, 0);
        const std::optional<goods::RowsRefusal> refusal =
            goods::convertRows(goods::SheetKind::Goods, *rows, comma, progress, out, lost);
        ASSERT_TRUE(refusal);
        // Both sources report the same place: row 2, the second goods row, column 10, the price.
        EXPECT_EQ(refusal->cell.row, 2);
        EXPECT_EQ(refusal->cell.column, 10);
        EXPECT_EQ(refusal->cell.reason, QStringLiteral("не число"));
        // The valid first row is not kept either. goodsRows is 0 and out is unchanged.
        EXPECT_EQ(refusal->goodsRows, 0);
        EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
    }
}

} // namespace
