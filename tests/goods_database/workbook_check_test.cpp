// Listing every rejected cell of a goods workbook at once: each cell once, with its reason, and
// exactly when the conversion would refuse the workbook.

#include "goods_database/sample_records.h"
#include "goods_database/workbook_check.h"
#include "goods_database/workbook_conversion.h"
#include "goods_database/workbook_template.h"
#include "rtl/errors.h"
#include "support/scripted_user.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace test_support;

// Comma as decimal separator and day.month.year dates, the form kGoodsRow and kDiscountRow are
// written in.
const rtl::FormatSettings comma = rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));

// Writes the texts into columns from A onward of one row and leaves that sheet active; columns
// past the list's end are not touched, so a shorter list keeps the rest of an earlier row.
void writeRow(spreadsheet::Workbook& workbook, int sheet, int row, const QStringList& texts) {
    workbook.SetActiveSheetIndex(sheet);
    auto table = workbook.ActiveSheetAsTable();
    for (int column = 0; column < texts.size(); ++column)
        table.CreateCell(row, column).SetAsString(texts[column]);
}

// Loading the template first gives the three sheets and their header rows; row index 1 is the
// second row, which messages show as 2.
spreadsheet::Workbook goodsWorkbook() {
    spreadsheet::Workbook workbook(comma);
    workbook.LoadFromStream(goods::TemplateStream());
    writeRow(workbook, 0, 1, kGoodsRow);
    writeRow(workbook, 1, 1, kGroupRow);
    writeRow(workbook, 2, 1, kDiscountRow);
    // Sheet 0 is made active because writeRow left the discount sheet active.
    workbook.SetActiveSheetIndex(0);
    return workbook;
}

// The cells that refuse the conversion, without the warnings.
std::vector<goods::RejectedCell> refusedCells(spreadsheet::Workbook& workbook) {
    // FindRejectedCells mixes warnings in with the refusing cells and marks them with their
    // warning flag; dropping them leaves only what ConvertSheetsToBin would stop at.
    std::vector<goods::RejectedCell> cells = goods::FindRejectedCells(workbook).cells;
    std::erase_if(cells, [](const goods::RejectedCell& cell) { return cell.warning; });
    return cells;
}

// kGoodsRow without the price that the file keeps cut (a warning of its own).
QStringList plainGoodsRow() {
    QStringList row = kGoodsRow;
    // -0,01 fits the two decimals the price keeps, so this row adds no warning to the ones a test
    // sets up.
    row[10] = QStringLiteral("-0,01");
    return row;
}

// One expected entry: zero-based sheet, row and column, and the reason text compared exactly.
struct Expected {
    int sheet;
    int row;
    int column;
    const char* reason;
};

// The temporary directory and the file in it are deleted on return, so only the success flag and
// the messages shown to the user are kept.
bool convertsInto(spreadsheet::Workbook& workbook, QStringList& messages) {
    QTemporaryDir dir;
    ScriptedUser user;
    const bool ok =
        goods::ConvertSheetsToBin(workbook, dir.filePath(QStringLiteral("goods.bin")), user);
    messages = user.messages;
    return ok;
}

TEST(WorkbookCheck, EveryRejectedCellOfEverySheetOnceWithItsReason) {
    auto workbook = goodsWorkbook();
    // A row where every tested cell fails (column G is not tested), a good row, and a row with
    // one bad cell, on each sheet.
    writeRow(workbook, 0, 2,
             {"100", "0", "1048576", "x", "Е", "штучний", "x", "2", "Товари", "1.5", "21474837",
              "1,5", "1099511627776", ""});
    // Row 3 stays good, and it also shows that a bad row above does not spread errors into later
    // rows.
    writeRow(workbook, 0, 3, kGoodsRow);
    writeRow(workbook, 0, 4, kGoodsRow);
    // Row 4 is first written whole and then rewritten with a 48-character name, one past the 47
    // allowed, so only its column N is refused.
    writeRow(workbook, 0, 4,
             {"5", "123", "7", "4820000123456", "Б", "Ваговий", "1", "1", "Послуга", "12,5",
              "-0,015", "3", "8517120000", QString(48, u'Ж')});
    // Each group cell fails: x is not a number, 2 and -1 fall outside 0..1, and the 21-character
    // name is one past 20.
    writeRow(workbook, 1, 2, {"x", "2", "-1", QString(21, u'Ж')});
    // Every discount cell fails, including both dates, both times and all seven day flags.
    writeRow(workbook, 2, 2,
             {"21", "100", "10000000000000", "1,5", "2", "2", "2", "31.12.2000", "2021-03-15",
              "25:00", "x", "2", "2", "2", "2", "2", "2", "2"});
    writeRow(workbook, 2, 3, kDiscountRow);
    // The group sheet is made active so the assertion further down can show that the check leaves
    // the active sheet where it was.
    workbook.SetActiveSheetIndex(1);

    // Listed by sheet, then row, then column; FindRejectedCells must return them in exactly this
    // order, because the loop compares the two lists position by position.
    const Expected expected[] = {
        {0, 2, 0, "поза межами 0..99"},
        {0, 2, 1, "поза межами 1..9999999999999"},
        {0, 2, 2, "поза межами 0..1048575"},
        {0, 2, 3, "не число"},
        {0, 2, 4, "невідома податкова група (має бути А, Б, В, Г, Д)"},
        {0, 2, 5, "невідома одиниця: має бути \"Штучний\" або \"Ваговий\""},
        {0, 2, 7, "має бути 0 або 1"},
        {0, 2, 8,
         "невідомий вид: має бути \"Товар\", \"Послуга\", \"Виплата\" або \"Товар з акцизом\""},
        {0, 2, 9, "дробову частину відокремлено не знаком \",\""},
        {0, 2, 10, "поза межами -21474836,48..21474836,47"},
        {0, 2, 11, "не ціле число"},
        {0, 2, 12, "поза межами 0..1099511627775"},
        {0, 2, 13, "порожня назва"},
        {0, 4, 13, "назва довша за 47 знаків"},
        {1, 2, 0, "не число"},
        {1, 2, 1, "поза межами 0..1"},
        {1, 2, 2, "поза межами 0..1"},
        {1, 2, 3, "назва довша за 20 знаків"},
        {2, 2, 0, "поза межами 0..20"},
        {2, 2, 1, "поза межами 0..99,99"},
        {2, 2, 2, "більше за 9999999999999"},
        {2, 2, 3, "не ціле число"},
        {2, 2, 4, "має бути 0 або 1"},
        {2, 2, 5, "має бути 0 або 1"},
        {2, 2, 6, "має бути 0 або 1"},
        {2, 2, 7, "поза межами 01.01.2001..07.02.2137"},
        {2, 2, 8, "не дата у форматі ДД.ММ.РРРР"},
        {2, 2, 9, "не час у форматі ГГ:ХХ"},
        {2, 2, 10, "не час у форматі ГГ:ХХ"},
        {2, 2, 11, "має бути 0 або 1"},
        {2, 2, 12, "має бути 0 або 1"},
        {2, 2, 13, "має бути 0 або 1"},
        {2, 2, 14, "має бути 0 або 1"},
        {2, 2, 15, "має бути 0 або 1"},
        {2, 2, 16, "має бути 0 або 1"},
        {2, 2, 17, "має бути 0 або 1"},
    };
    const std::vector<goods::RejectedCell> found = refusedCells(workbook);
    // ASSERT rather than EXPECT, because the loop below indexes expected by the positions in
    // found.
    ASSERT_EQ(found.size(), std::size(expected));
    // Sheet captions in sheet order, as the template names them; they are compared with each
    // cell's sheetCaption.
    const char* captions[] = {"Товари", "Группи", "Знижки"};
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Expected& e = expected[i];
        const goods::RejectedCell& cell = found[i];
        const std::string label = std::string(captions[e.sheet]) + " row " + std::to_string(e.row) +
                                  " column " + std::to_string(e.column);
        EXPECT_EQ(cell.sheet, e.sheet) << label;
        EXPECT_EQ(cell.sheetCaption.toStdString(), captions[e.sheet]) << label;
        EXPECT_EQ(cell.row, e.row) << label;
        EXPECT_EQ(cell.column, e.column) << label;
        EXPECT_EQ(cell.reason.toStdString(), e.reason) << label;
    }
    // found[3] is sheet 0, row 2, column 3: column D and row 2 + 1, which gives the cell name D:3.
    EXPECT_EQ(goods::describeRejectedCell(found[3]).toStdString(),
              "сторінка \"Товари\", комірка \"D:3\", \"x\": не число");
    EXPECT_EQ(workbook.ActiveSheetIndex(), 1);

    // The conversion stops at the first of them.
    QStringList messages;
    // The conversion walks the cells in the same order, so its single message names the first
    // entry, row 2, column 0 of Товари.
    EXPECT_FALSE(convertsInto(workbook, messages));
    EXPECT_EQ(messages.value(0), goods::cellErrorMessage(2, 0, QStringLiteral("Товари")));
}

TEST(WorkbookCheck, NothingListedExactlyWhenTheConversionSucceeds) {
    auto good = goodsWorkbook();
    writeRow(good, 0, 2, kGoodsRow);
    // A workbook with only good rows has nothing that refuses, which matches the conversion
    // succeeding below.
    EXPECT_FALSE(goods::FindRejectedCells(good).refused());
    QStringList messages;
    EXPECT_TRUE(convertsInto(good, messages)) << messages.join(u'\n').toStdString();

    // A blank row inside the data fails at its first cell, as the conversion does, and a cell
    // shown with line breaks stays on one line of the list.
    auto gap = goodsWorkbook();
    // Row index 2 is left blank between two good rows, which forms a gap inside the data.
    writeRow(gap, 0, 3, kGoodsRow);
    gap.SetActiveSheetIndex(0);
    // Column K of row index 3 holds a line break, so it is both a bad number and a multi-line
    // cell.
    gap.ActiveSheetAsTable().CreateCell(3, 10).SetAsString(QStringLiteral("1\n2"));
    const auto found = refusedCells(gap);
    ASSERT_EQ(found.size(), 2u); // the blank row as one line, then K:4
    EXPECT_EQ(found[0].row, 2);
    // Row index 2 is shown as row 3, and the whole blank row becomes one line rather than one per
    // cell.
    EXPECT_EQ(goods::describeRejectedCell(found[0]).toStdString(),
              "сторінка \"Товари\", рядок 3: порожній рядок");
    // The line break in the cell text appears as a space in the description.
    EXPECT_EQ(goods::describeRejectedCell(found.back()).toStdString(),
              "сторінка \"Товари\", комірка \"K:4\", \"1 2\": не число");
    EXPECT_FALSE(convertsInto(gap, messages));
    EXPECT_EQ(messages.value(0), goods::cellErrorMessage(2, 0, QStringLiteral("Товари")));

    spreadsheet::Workbook twoSheets(comma);
    twoSheets.data().sheets.resize(2);
    // Without the discount sheet the check throws rtl::Error instead of returning a list.
    EXPECT_THROW(goods::FindRejectedCells(twoSheets), rtl::Error);
}

// A stray value far below the data: the empty rows between are one line, and the goods beyond
// what the tables take are one line at the first of them; the conversion refuses such a sheet
// naming its count.
TEST(WorkbookCheck, RunsOfEmptyRowsAndGoodsBeyondTheTablesAreOneLineEach) {
    auto workbook = goodsWorkbook();
    // The plain row keeps warnings out, so the only lines come from the empty run and the stray
    // row.
    writeRow(workbook, 0, 1, plainGoodsRow());
    workbook.SetActiveSheetIndex(0);
    // Row index 1'048'575 is the last row a sheet has, shown as 1048576.
    workbook.ActiveSheetAsTable().CreateCell(1'048'575, 0).SetAsString(QStringLiteral("1"));
    const goods::CheckedCells checked = goods::FindRejectedCells(workbook);
    QStringList lines;
    for (const goods::RejectedCell& cell : checked.cells)
        lines << goods::describeRejectedCell(cell);
    ASSERT_GE(lines.size(), 3) << lines.join(u'\n').toStdString();
    // Rows 2 to 1048574 are empty, shown one-based as rows 3–1048575, and together they take a
    // single line.
    EXPECT_EQ(lines[0], u"сторінка \"Товари\", рядки 3–1048575: порожні рядки");
    // 75000 goods fit in row indices 1 to 75000, so the first goods row past the limit is index
    // 75001, shown as A:75002; the count 1048575 covers rows 1 through the last.
    EXPECT_EQ(lines[1], u"сторінка \"Товари\", комірка \"A:75002\", \"\": товарів понад 75000: "
                        u"на сторінці 1048575 рядків товарів, а база каси вміщує не більше 75000");
    // The stray row's column A holds 1 and passes, so its first refused cell is B.
    EXPECT_TRUE(lines[2].startsWith(u"сторінка \"Товари\", комірка \"B:1048576\""))
        << lines[2].toStdString();
    EXPECT_LE(lines.size(), 20) << "the stray row's own cells, not a line per empty cell";
    EXPECT_TRUE(checked.refused());
    // The list stayed under kMaxListedCells, so it was not cut short.
    EXPECT_FALSE(checked.cut);

    // 75,001 good goods, each of its own code: the conversion refuses them with the count, the
    // check lists one line.
    auto many = goodsWorkbook();
    QStringList goods = plainGoodsRow();
    for (int row = 1; row <= 75'001; ++row) {
        // Codes 1 to 75001 keep every row distinct, so no repeated-goods warning appears and the
        // overflow line is the only entry.
        goods[1] = QString::number(row);
        writeRow(many, 0, row, goods);
    }
    const goods::CheckedCells manyChecked = goods::FindRejectedCells(many);
    ASSERT_EQ(manyChecked.cells.size(), 1u);
    EXPECT_EQ(manyChecked.cells[0].row, 75'001);
    QStringList messages;
    EXPECT_FALSE(convertsInto(many, messages));
    // The overflow message names the sheet and its count, with \r before the closing sentence.
    EXPECT_EQ(messages, QStringList{"На сторінці \"Товари\" 75001 рядків товарів, а база каси "
                                    "вміщує не більше 75000 товарів.\rКонвертацію не виконано."});
    // The conversion focuses the first goods row past the limit, row index 75001.
    EXPECT_EQ(many.ActiveSheetAsTable().FocusedRow(), 75'001);
}

// Cells the conversion takes but writes otherwise than typed are warnings: listed, not refused.
TEST(WorkbookCheck, ValuesWrittenOtherwiseThanTypedAreWarnings) {
    auto workbook = goodsWorkbook();
    QStringList goods = plainGoodsRow();
    goods[0] = QStringLiteral("0");        // group 0: read back as 256
    goods[9] = QStringLiteral("1,23456");  // stock: thousandths kept
    goods[10] = QStringLiteral("12,345");  // price: hundredths kept
    goods[13] = QStringLiteral("Кава 5₴"); // a character code page 1251 lacks
    writeRow(workbook, 0, 1, goods);
    QStringList discount = kDiscountRow;
    discount[4] = QStringLiteral("1,5"); // a flag that is neither 0 nor 1: written as not set
    // Column L, a day flag, holds -0,5, which like 1,5 is neither 0 nor 1.
    discount[11] = QStringLiteral("-0,5");
    writeRow(workbook, 2, 1, discount);
    const goods::CheckedCells checked = goods::FindRejectedCells(workbook);
    // These warnings alone leave refused() false.
    EXPECT_FALSE(checked.refused());
    QStringList lines;
    for (const goods::RejectedCell& cell : checked.cells) {
        EXPECT_TRUE(cell.warning);
        lines << goods::describeRejectedCell(cell);
    }
    // The lines come in sheet, row, column order, the same order as the rejected cells.
    EXPECT_EQ(lines, (QStringList{
                         "сторінка \"Товари\", комірка \"A:2\", \"0\": попередження: номер 0 "
                         "каса прочитає як 256: номери груп рахуються від 1",
                         "сторінка \"Товари\", комірка \"J:2\", \"1,23456\": попередження: буде "
                         "записано як 1,234: файл каси тримає 3 знаки після коми",
                         "сторінка \"Товари\", комірка \"K:2\", \"12,345\": попередження: буде "
                         "записано як 12,34: файл каси тримає 2 знаки після коми",
                         "сторінка \"Товари\", комірка \"N:2\", \"Кава 5₴\": попередження: знаки, "
                         "яких немає в кодуванні Windows-1251, буде записано як \"?\"",
                         "сторінка \"Знижки\", комірка \"E:2\", \"1,5\": попередження: буде "
                         "записано як 0 (не встановлено): має бути рівно 0 або 1",
                         "сторінка \"Знижки\", комірка \"L:2\", \"-0,5\": попередження: буде "
                         "записано як 0 (не встановлено): має бути рівно 0 або 1",
                     }));
    QStringList messages;
    EXPECT_TRUE(convertsInto(workbook, messages)) << messages.join(u'\n').toStdString();
}

// A goods that repeats an earlier one's code, party and barcode (as numbers) is a warning at its
// code, naming the first; the conversion takes both.
TEST(WorkbookCheck, RepeatedGoodsAreWarnings) {
    auto workbook = goodsWorkbook();
    // Row 2 is the first goods; row 3 differs in code, row 4 repeats it because 005 equals 5 as a
    // number, row 5 differs in party, row 6 repeats it again, and row 7 has a code that is
    // refused.
    const struct {
        const char* code;
        const char* party;
        const char* barcode;
    } rows[] = {
        {"5", "0", "4820000000017"}, {"6", "0", "4820000000017"}, {"005", "0", "4820000000017"},
        {"5", "1", "4820000000017"}, {"5", "0", "4820000000017"}, {"x", "0", "4820000000017"},
    };
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        QStringList goods = plainGoodsRow();
        goods[1] = QString::fromUtf8(rows[i].code);
        goods[2] = QString::fromUtf8(rows[i].party);
        goods[3] = QString::fromUtf8(rows[i].barcode);
        writeRow(workbook, 0, i + 1, goods);
    }
    // Only warnings are collected, so the refused code x in row 7 does not show up here.
    QStringList warnings;
    for (const goods::RejectedCell& cell : goods::FindRejectedCells(workbook).cells)
        if (cell.warning)
            warnings << goods::describeRejectedCell(cell);
    EXPECT_EQ(warnings, (QStringList{"сторінка \"Товари\", комірка \"B:4\", \"005\": попередження: "
                                     "повторює товар рядка 2: той самий код, номер партії і "
                                     "штрих-код",
                                     "сторінка \"Товари\", комірка \"B:6\", \"5\": попередження: "
                                     "повторює товар рядка 2: той самий код, номер партії і "
                                     "штрих-код"}));
    // Row index 6 held the refused code x; replacing it with a plain row leaves only the repeats,
    // which the conversion accepts.
    writeRow(workbook, 0, 6, plainGoodsRow());
    QStringList messages;
    EXPECT_TRUE(convertsInto(workbook, messages)) << messages.join(u'\n').toStdString();
}

// The list stops at its bound, and says so.
TEST(WorkbookCheck, TheListIsBounded) {
    auto workbook = goodsWorkbook();
    QStringList bad = kGoodsRow;
    // Three refused cells in every row: columns B, C and D.
    for (const int column : {1, 2, 3})
        bad[column] = QStringLiteral("x");
    // Enough rows for about 30 cells more than kMaxListedCells.
    const int rows = static_cast<int>(goods::kMaxListedCells / 3) + 10;
    for (int row = 1; row <= rows; ++row)
        writeRow(workbook, 0, row, bad);
    const goods::CheckedCells checked = goods::FindRejectedCells(workbook);
    EXPECT_TRUE(checked.cut);
    EXPECT_TRUE(checked.refused());
    EXPECT_GE(checked.cells.size(), goods::kMaxListedCells);
    // The list may run past the bound by part of a row but stays within 20 cells of it.
    EXPECT_LT(checked.cells.size(), goods::kMaxListedCells + 20);
}

} // namespace
