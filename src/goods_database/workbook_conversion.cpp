/*
 * Turns the three sheets of a workbook into the bytes of a goods database, and tells the user
 * about the first refused cell or about cells that lost characters. ConvertSheetsToBin makes each
 * sheet active in turn and hands its rows to convertRows, sharing one progress counter, one output
 * buffer and one list of lost cells. It stops at the first refusal, which reportRefusal shows in
 * one of two ways: as the too-many-goods message, or through ReportCellError as the cell error
 * message at the focused cell.
 */
#include "goods_database/workbook_conversion.h"

#include "TxtTable/str_grid.h"
#include "goods_database/goods_file_format.h"
#include "goods_database/rows_conversion.h"
#include "goods_database/sheet_converters.h"
#include "goods_database/sheet_row_source.h"
#include "rtl/file_io.h"
#include "rtl/progress_steps.h"
#include "spreadsheet/column_name.h"

#include <utility>
#include <vector>

namespace goods {
namespace {

// Shows a refusal of the active sheet's rows at its cell.
void reportRefusal(spreadsheet::Workbook& workbook, rtl::UserInteraction& user,
                   SheetRowSource& rows, const RowsRefusal& refusal) {
    // A refusal with goodsRows above zero is the table-limit one. The cell is focused through the
    // row source, and the row count is told instead of a cell error.
    if (refusal.goodsRows > 0) {
        rows.focusCell(refusal.cell.row, refusal.cell.column);
        user.showMessage(tooManyGoodsMessage(rows.caption(), refusal.goodsRows));
        return;
    }
    ReportCellError(workbook, user, refusal.cell.row, refusal.cell.column);
}

} // namespace

QString cellErrorMessage(int row, int column, const QString& sheetCaption) {
    // Rows are zero-based here, so row 4 is shown to the user as 5.
    return QStringLiteral("Виникла помилка при обробцi комiрки \"") +
           spreadsheet::columnName(column) + u':' + QString::number(row + 1) +
           QStringLiteral("\"\rНа сторiнцi \"") + sheetCaption + QStringLiteral("\" !");
}

QString tooManyGoodsMessage(const QString& sheetCaption, int goodsRows) {
    return QStringLiteral("На сторінці \"%1\" %2 рядків товарів, а база каси вміщує не більше %3 "
                          "товарів.\rКонвертацію не виконано.")
        .arg(sheetCaption)
        .arg(goodsRows)
        .arg(txt::kMaxTableRecords);
}

QString lostCharactersWarning(int row, int column, const QString& sheetCaption) {
    return QStringLiteral("комірка %1%2 на сторінці \"%3\": знаки, яких немає в кодуванні "
                          "Windows-1251, записано як \"?\"")
        .arg(spreadsheet::columnName(column))
        .arg(row + 1)
        .arg(sheetCaption);
}

void ReportCellError(spreadsheet::Workbook& workbook, rtl::UserInteraction& user, int row,
                     int column) {
    auto table = workbook.ActiveSheetAsTable();
    table.SetFocusedColumn(column);
    table.SetFocusedRow(row);
    user.showMessage(cellErrorMessage(row, column, workbook.ActiveSheet().Caption()));
}

bool ConvertSheetsToBin(spreadsheet::Workbook& workbook, const QString& outputPath,
                        rtl::UserInteraction& user, const BinOutput& output) {
    // The buffer starts with the magic bytes, and the same buffer is handed to convertRows for
    // each sheet in order.
    std::vector<std::uint8_t> file(kGoodsDatabaseMagic.begin(), kGoodsDatabaseMagic.end());
    int rows = 0;
    // The row total of all three sheets is summed before any sheet is read, so the progress runs
    // once across the whole conversion.
    for (const SheetKind kind : kSheetKinds)
        rows += workbook.data().sheets.at(static_cast<std::size_t>(kind)).rowCount();
    rtl::ProgressSteps progress(&user, rows);
    std::vector<LostCell> lostCells;
    for (const SheetKind kind : kSheetKinds) {
        // The sheet is made active first because both SheetRowSource and ReportCellError work on
        // the active sheet.
        workbook.SetActiveSheetIndex(static_cast<int>(kind));
        SheetRowSource sheetRows(workbook);
        if (const std::optional<RowsRefusal> refusal = convertRows(
                kind, sheetRows, workbook.formatSettings(), progress, file, lostCells)) {
            reportRefusal(workbook, user, sheetRows, *refusal);
            return false;
        }
    }
    // The file is written when there is no check, when no file stands at the path, or when the
    // check accepts the bytes. A declined replace still ends in true.
    if (!output.mayReplace || !rtl::fileStatus(outputPath).exists || output.mayReplace(file))
        rtl::writeFileAtomically(outputPath, file);
    if (output.bytes != nullptr)
        *output.bytes = std::move(file);
    // Warnings come only after all sheets converted, so a refused conversion shows nothing but the
    // refusal.
    for (const LostCell& cell : lostCells)
        user.showWarning(lostCharactersWarning(cell.row, cell.column, cell.sheetCaption));
    return true;
}

} // namespace goods
