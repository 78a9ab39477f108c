// The window's file workflows on real files: workbooks written by LibreOffice and gnumeric opened,
// saved, converted and reopened, a rejected cell, the report page, and files given on the command
// line.

#include "goods_database/sample_records.h"
#include "main_window/db_grid.h"
#include "main_window/rejected_cells_dialog.h"
#include "main_window/spreadsheet_view.h"
#include "main_window/window_fixture.h"
#include "spreadsheet/workbook.h"
#include "support/register_files.h"

#include <QDir>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>

namespace {

using namespace test_window;
using test_support::tableRows;

// Each step reads what an earlier one wrote (shop.bin from the open, saved.xls from the save,
// out.bin from the conversion), so the steps cannot be reordered or run apart.
TEST_F(Form, OpenEditSaveConvertAndReopenRealFiles) {
    const QString workbook = openWorkbook();
    const QString database = path(QStringLiteral("shop.bin"));
    // An ASSERT and not an EXPECT: any message means the open failed, and every later check would
    // only compare against nothing; the messages are joined into the failure text so the cause
    // shows.
    ASSERT_TRUE(user.messages.isEmpty()) << user.messages.join(u'\n').toStdString();
    EXPECT_TRUE(form.ConvertOk);
    EXPECT_EQ(form.CurrentWorkbookName(), workbook);
    EXPECT_EQ(form.SPB1->toolTip(), workbook);
    EXPECT_EQ(saveButtons(), u"11111");
    const QByteArray converted = fileBytes(database);
    // Converting empty tables writes only the 8-byte "RX90BASE" (see the next test), so more than
    // 8 bytes shows that records were written after the signature.
    ASSERT_GT(converted.size(), 8);
    const QStringList goods = tableRows(form.TT);
    ASSERT_FALSE(goods.isEmpty());
    // The goods grid shows one row per table record, each row of tableRows being one record.
    EXPECT_EQ(form.DBGrid1->model()->rowCount(), goods.size());
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("fileLabel"))->text(), workbook);

    // Saved under a name typed without its extension, and read back.
    user.filesToSave.push_back(path(QStringLiteral("saved")));
    ASSERT_TRUE(form.runAction([this] { form.Button6Click(); }));
    // The typed name "saved" had no extension, so the file is expected under saved.xls.
    const QString saved = path(QStringLiteral("saved.xls"));
    ASSERT_TRUE(QFile::exists(saved));
    // A separate workbook reads the file back, so the check is on what reached the disk and not on
    // the form's own copy.
    spreadsheet::Workbook reread(comma);
    reread.LoadFromFile(saved);
    // The saved book keeps all three sheets of the template.
    ASSERT_EQ(reread.SheetCount(), 3);
    QStringList firstRow;
    // Row 0 holds the titles, so row 1 is the first goods record; its 14 cells are joined with '|'
    // to match one line of tableRows.
    for (int column = 0; column < 14; ++column)
        firstRow << reread.cellDisplayText(0, 1, column);
    EXPECT_EQ(firstRow.join(u'|'), goods.front());
    // After saving, the last sheet is the active one and the goods grid stands on its last row.
    EXPECT_EQ(form.Workbook().ActiveSheetIndex(), 2);
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), goods.size() - 1) << "the last goods row";

    // Converted back: the same bytes the workbook gave.
    user.filesToSave.push_back(path(QStringLiteral("out.BIN")));
    // Another page is shown first, so the last check of this block can see that converting brings
    // the goods page, index 0, to the front.
    form.PC2->setCurrentIndex(2);
    ASSERT_TRUE(form.runAction([this] { form.Button10Click(); }));
    // The proposed name follows the workbook (saved.xls becomes saved.bin); the user answers with
    // out.BIN, which is written as out.bin.
    EXPECT_EQ(user.proposedNames.back(), path(QStringLiteral("saved.bin")));
    const QString out = path(QStringLiteral("out.bin"));
    EXPECT_EQ(user.messages, QStringList{"Таблиці експортовано до файлу \"" + out + "\""});
    // Byte for byte the conversion made when the original workbook was opened, so saving and
    // rereading lost nothing that converting writes.
    EXPECT_EQ(fileBytes(out), converted);
    EXPECT_EQ(form.PC2->currentIndex(), 0);

    // Reopened as a goods database: no workbook is written.
    form.Button9Click();
    // Button9Click empties the tables, and the workbook name falls back to test.xls.
    EXPECT_EQ(form.TT.RecordCount(), 0);
    EXPECT_EQ(form.CurrentWorkbookName(), u"test.xls");
    user.filesToOpen.push_back(out);
    ASSERT_TRUE(form.runAction([this] { form.Button13Click(); }));
    // Loading out.bin names its workbook out.xls but writes no such file.
    EXPECT_EQ(form.CurrentWorkbookName(), path(QStringLiteral("out.xls")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("out.xls"))));
    EXPECT_EQ(tableRows(form.TT), goods);
    form.Button1Click();
    // The workbook dialog starts from the last workbook opened, while OBIN keeps the last database
    // file apart from it.
    EXPECT_EQ(user.lastFileNames.back(), workbook) << "a dialog starts from its last file";
    EXPECT_EQ(form.OBIN.FileName, out);
}

// Three fixtures hold the same goods, so each open must give the rows of the first one.
TEST_F(Form, WorkbooksOfEveryKindOpenAndSaveAsXlsxKeepsItsKind) {
    // The same goods in an .ods and an .xlsx (the .xlsx under a .xls name) as in the .xls.
    openWorkbook("goods/lo-goods-text.xls", QStringLiteral("shop.xls"));
    const QStringList goods = tableRows(form.TT);
    ASSERT_FALSE(goods.isEmpty());
    openWorkbook("goods/gnumeric-goods-text.ods", QStringLiteral("shop.ods"));
    EXPECT_EQ(tableRows(form.TT), goods);
    // An .xlsx under a .xls name opens without a message and with the same rows, so the kind is
    // not taken from the extension alone.
    openWorkbook("goods/lo-goods-text.xlsx", QStringLiteral("named.xls"));
    EXPECT_TRUE(user.messages.isEmpty()) << user.messages.join(u'\n').toStdString();
    EXPECT_EQ(tableRows(form.TT), goods);
    EXPECT_EQ(user.filters.back(), QStringLiteral("Усі книги|*.xls *.xlsx *.ods|XLS files|*.xls"));

    // Saved as .xlsx, it stays .xlsx, and "Зберегти" writes that kind again.
    user.filesToSave.push_back(path(QStringLiteral("book.XLSX")));
    ASSERT_TRUE(form.runAction([this] { form.Button6Click(); }));
    // The save dialog offers both kinds, and the chosen name is kept with its upper-case
    // extension.
    EXPECT_EQ(user.filters.back(), QStringLiteral("XLS files|*.xls|XLSX files|*.xlsx"));
    EXPECT_EQ(form.CurrentWorkbookName(), path(QStringLiteral("book.XLSX")));
    EXPECT_TRUE(fileBytes(path(QStringLiteral("book.XLSX"))).startsWith("PK\x03\x04"));
    // Button5Click saves again under the current name; the file is then opened with Button2Click
    // and converted, giving the same rows.
    ASSERT_TRUE(form.runAction([this] { form.Button5Click(); }));
    user.filesToOpen.push_back(path(QStringLiteral("book.XLSX")));
    ASSERT_TRUE(form.runAction([this] { form.Button2Click(); }));
    EXPECT_TRUE(form.ConvertOk);
    EXPECT_EQ(tableRows(form.TT), goods);

    // Any other name becomes .xls, as before.
    user.filesToSave.push_back(path(QStringLiteral("plain.txt")));
    ASSERT_TRUE(form.runAction([this] { form.Button6Click(); }));
    EXPECT_EQ(form.CurrentWorkbookName(), path(QStringLiteral("plain.xls")));
    EXPECT_TRUE(fileBytes(path(QStringLiteral("plain.xls"))).startsWith("\xD0\xCF\x11\xE0"));
}

// With nothing loaded, converting writes the signature only and reports once.
TEST_F(Form, ConvertingTakesARowStillBeingEditedAndEmptyTablesGiveTheSignatureOnly) {
    user.filesToSave.push_back(path(QStringLiteral("empty.bin")));
    form.Button10Click();
    EXPECT_EQ(fileBytes(path(QStringLiteral("empty.bin"))), QByteArray("RX90BASE"));
    EXPECT_EQ(user.messages.size(), 1);

    // Edit and SetAsString without Post: the conversion must still take the row as typed.
    form.Button7Click();
    form.TT.Edit();
    form.TT.FieldByName(u"NAME").SetAsString(QStringLiteral("Хліб"));
    form.TT.FieldByName(u"TCOD").SetAsString(QStringLiteral("12"));
    user.filesToSave.push_back(path(QStringLiteral("one.bin")));
    form.Button10Click();
    form.Button9Click();
    ASSERT_TRUE(form.LoadBin(path(QStringLiteral("one.bin"))));
    // The fields not typed come back with the values a new row is given; numbers are shown with
    // the decimal comma.
    EXPECT_EQ(tableRows(form.TT), QStringList{"1|12|0|0|А|Штучний|0|0|Товар|0,000|0,00|1|0|Хліб"});
}

TEST_F(Form, ARejectedCellIsShownAndFocusedAndNothingIsLoaded) {
    openWorkbook("goods/lo-goods-bad-price.xls");
    // The message breaks its lines with '\r'; K:6 is column K, row 6 counted from 1.
    EXPECT_EQ(user.messages,
              QStringList{"Виникла помилка при обробцi комiрки \"K:6\"\rНа сторiнцi \"Товари\" !"});
    // A refused cell stops the conversion: no shop.bin is written and the tables stay empty.
    EXPECT_FALSE(form.ConvertOk);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("shop.bin"))));
    EXPECT_EQ(form.TT.RecordCount(), 0);
    EXPECT_EQ(form.Workbook().ActiveSheetIndex(), 0);
    const QModelIndex focused = form.SPB1->sheetTable()->currentIndex();
    // K:6 as zero-based indexes: row 6 − 1 = 5, and K, the 11th letter, is column 10.
    EXPECT_EQ(focused.row(), 5);
    EXPECT_EQ(focused.column(), 10);

    user.messages.clear();
    // A workbook with fewer sheets than the template is refused; its path is shown with native
    // separators.
    const QString two = openWorkbook("goods/lo-goods-two-sheets.xls", QStringLiteral("two.xls"));
    EXPECT_EQ(user.messages, QStringList{"Файл \"" + QDir::toNativeSeparators(two) +
                                         "\":\rНедостатньо сторiнок в файлi!"});
}

TEST_F(Form, EveryRejectedCellIsListedAndGoneToFromTheStatusBar) {
    // The button is hidden until some cell has been refused.
    EXPECT_FALSE(form.allErrorsButton()->isVisibleTo(&form));
    openWorkbook("goods/lo-goods-bad-price.xls");
    ASSERT_TRUE(form.allErrorsButton()->isVisibleTo(&form));
    // The active sheet is moved first so that listing can be seen to leave it alone.
    form.Workbook().SetActiveSheetIndex(2);
    form.allErrorsButton()->click();
    main_window::RejectedCellsDialog* dialog = form.rejectedCellsDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    const QAbstractItemModel* list = dialog->list()->model();
    // The cells written otherwise than typed come as warnings, in their order.
    ASSERT_EQ(list->rowCount(), 3);
    EXPECT_EQ(list->index(0, 1).data().toString(), QStringLiteral("J:3"));
    EXPECT_TRUE(
        list->index(0, 3).data().toString().startsWith(u"попередження: буде записано як 1,234"))
        << list->index(0, 3).data().toString().toStdString();
    const int refused = 2;
    EXPECT_EQ(list->index(refused, 0).data().toString(), QStringLiteral("Товари"));
    EXPECT_EQ(list->index(refused, 1).data().toString(), QStringLiteral("K:6"));
    EXPECT_EQ(list->index(refused, 2).data().toString(), QStringLiteral("abc"));
    EXPECT_EQ(list->index(refused, 3).data().toString(), QStringLiteral("не число"));
    EXPECT_EQ(form.Workbook().ActiveSheetIndex(), 2); // listing leaves the workbook as it was
    // Emitted as a user's choice would be: the workbook goes to the refused cell's sheet and
    // focuses row 5, column 10, that is K:6.
    emit dialog->list()->activated(list->index(refused, 2));
    EXPECT_EQ(form.Workbook().ActiveSheetIndex(), 0);
    EXPECT_EQ(form.Workbook().ActiveSheetAsTable().FocusedRow(), 5);
    EXPECT_EQ(form.Workbook().ActiveSheetAsTable().FocusedColumn(), 10);

    // The next action takes the list away.
    openWorkbook("goods/lo-goods-text.xls", QStringLiteral("good.xls"));
    EXPECT_TRUE(form.ConvertOk);
    EXPECT_FALSE(form.allErrorsButton()->isVisibleTo(&form));
    EXPECT_FALSE(dialog->isVisible());

    // Cells typed into the tables: a line goes to the grid's row and column, and the list
    // follows the tables as they are mended.
    form.TT.Last();
    form.TT.Edit();
    // A code of letters cannot be converted, so no typed.bin is written and the grid moves to that
    // cell.
    form.TT.FieldByName(u"TCOD").SetAsString(QStringLiteral("код"));
    form.TT.Post();
    user.filesToSave.push_back(path(QStringLiteral("typed.bin")));
    form.runAction([this] { form.Button10Click(); });
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("typed.bin"))));
    ASSERT_TRUE(form.allErrorsButton()->isVisibleTo(&form));
    const int lastRow = form.TT.RecordCount() - 1;
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), lastRow) << "on the refused cell";
    EXPECT_EQ(form.DBGrid1->currentIndex().column(), 1);
    // Another record is made current first, so the next check shows that listing alone does not
    // move the user.
    form.TT.SetRecNo(1);
    form.allErrorsButton()->click();
    EXPECT_EQ(form.TT.RecNo(), 1) << "listing leaves the user where they were";
    ASSERT_EQ(list->rowCount(), 1);
    // The cell is named as in the sheet: the zero-based row plus one for the title row plus one
    // for counting from 1; with 4 records, lastRow 3 gives B:5.
    EXPECT_EQ(list->index(0, 1).data().toString(), QStringLiteral("B:%1").arg(lastRow + 2));
    form.PC2->setCurrentIndex(2);
    // Activating a line from another page brings the goods page back and puts the grid on the
    // refused cell.
    emit dialog->list()->activated(list->index(0, 0));
    EXPECT_EQ(form.PC2->currentIndex(), 0);
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), lastRow);
    EXPECT_EQ(form.DBGrid1->currentIndex().column(), 1);
    form.TT.Edit();
    form.TT.FieldByName(u"TCOD").SetAsString(QStringLiteral("77"));
    form.TT.Post();
    form.allErrorsButton()->click();
    // Mended to digits, the cell is no longer refused; the list is built again at each click, so
    // it is now empty.
    EXPECT_EQ(list->rowCount(), 0);
}

TEST_F(Form, TheReportPageLoadsBothSignaturesAndStartsOnTheFirstRow) {
    QTemporaryDir folder;
    // Each record's first byte holds its total length, set last once the record is assembled; the
    // file gets two copies of the record.
    const auto report = [&](const char* signature) {
        test_support::Bytes period{0, 5};
        period.resize(2 + 4 * 6, 0);
        period.insert(period.end(), test_support::kGoodsRecord.begin() + 3,
                      test_support::kGoodsRecord.end());
        period[0] = static_cast<std::uint8_t>(period.size());
        return test_support::writeNumberedFile(
            folder, test_support::registerFile(signature, {period, period}));
    };
    // Both report signatures load: two records each, with the grid starting on the first one.
    for (const char* signature : {"RX90GDPR", "RX90GDCR"}) {
        user.filesToOpen.push_back(report(signature));
        ASSERT_TRUE(form.runAction([this] { form.Button4Click(); }));
        EXPECT_EQ(form.TTPeriod.RecordCount(), 2) << signature;
        EXPECT_EQ(form.DBGrid2->currentIndex().row(), 0);
        EXPECT_EQ(form.DBGrid2->model()->index(1, 0).data().toString(), u"2");
    }
    EXPECT_EQ(user.filters.back(), u"bin files|*.bin");
    // A database signature is refused by the report page with a message.
    user.filesToOpen.push_back(report("RX90BASE"));
    form.runAction([this] { form.Button4Click(); });
    EXPECT_EQ(user.messages, QStringList{"Помилкова сигнатура файлу!"});
}

TEST_F(Form, AFileGivenOnTheCommandLineOpensAsItsButtonWould) {
    const QString workbook = copyFixture("goods/gnumeric-goods-text.xls", QStringLiteral("a.xls"));
    // OpenFile picks the action from the file, as the matching button would; opening the workbook
    // also writes a.bin beside it.
    form.OpenFile(workbook);
    EXPECT_TRUE(form.ConvertOk);
    const QStringList goods = tableRows(form.TT);
    EXPECT_FALSE(goods.isEmpty());

    form.Button9Click();
    // After clearing, the database opens, takes back the workbook name a.xls and enables Button12.
    form.OpenFile(path(QStringLiteral("a.bin")));
    EXPECT_EQ(tableRows(form.TT), goods);
    EXPECT_EQ(form.CurrentWorkbookName(), workbook);
    EXPECT_TRUE(form.Button12->isEnabled());

    // A missing file gives one message naming it and leaves the tables, the open file's name and
    // the workbook name as they were.
    form.OpenFile(path(QStringLiteral("missing.bin")));
    ASSERT_EQ(user.messages.size(), 1);
    EXPECT_TRUE(user.messages[0].contains(u"missing.bin")) << user.messages[0].toStdString();
    EXPECT_EQ(tableRows(form.TT), goods) << "a file that cannot be read changes nothing";
    EXPECT_EQ(form.OpenFileName(), path(QStringLiteral("a.bin")));
    EXPECT_EQ(form.CurrentWorkbookName(), workbook);
}

} // namespace
