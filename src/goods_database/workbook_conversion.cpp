#include "goods_database/workbook_conversion.h"

#include "TxtTable/str_grid.h"
#include "goods_database/goods_file_format.h"
#include "goods_database/sheet_converters.h"
#include "rtl/file_io.h"
#include "rtl/progress_steps.h"
#include "spreadsheet/column_name.h"

#include <utility>
#include <vector>

namespace goods {
namespace {

// A cell whose text lost characters to code page 1251.
struct LostCell {
    int row;
    int column;
    QString sheetCaption;
};

// One sheet's records in the order of its rows, or false after reporting the first rejected
// cell (then nothing of the sheet is kept).
bool convertSheet(spreadsheet::Workbook& workbook, SheetKind kind, rtl::UserInteraction& user,
                  rtl::ProgressSteps& progress, std::vector<std::uint8_t>& out,
                  std::vector<LostCell>& lostCells) {
    auto table = workbook.ActiveSheetAsTable();
    const int rows = table.Rows();
    if (rows - 1 <= 0)
        return true;
    const bool shortGroups = table.Columns() < 3;
    std::vector<std::uint8_t> sheet;
    std::vector<std::uint8_t> record;
    std::vector<int> lostColumns;
    try {
        for (int r = 1; r < rows; ++r) {
            // The tables take no more goods: a file of more would be refused by every reader.
            if (kind == SheetKind::Goods && r > txt::kMaxTableRecords) {
                table.SetFocusedColumn(0);
                table.SetFocusedRow(r);
                user.showMessage(tooManyGoodsMessage(workbook.ActiveSheet().Caption(), rows - 1));
                return false;
            }
            lostColumns.clear();
            const DataRow row(table, r, workbook.formatSettings(), &lostColumns);
            record.clear();
            convertRow(kind, row, shortGroups, record);
            // The length byte counts itself.
            sheet.push_back(static_cast<std::uint8_t>(record.size() + 1));
            sheet.insert(sheet.end(), record.begin(), record.end());
            for (const int column : lostColumns)
                lostCells.push_back({r, column, workbook.ActiveSheet().Caption()});
            progress.step();
        }
    } catch (const CellRejected& rejected) {
        ReportCellError(workbook, user, rejected.row, rejected.column);
        return false;
    }
    out.insert(out.end(), sheet.begin(), sheet.end());
    return true;
}

} // namespace

QString cellErrorMessage(int row, int column, const QString& sheetCaption) {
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
    std::vector<std::uint8_t> file(kGoodsDatabaseMagic.begin(), kGoodsDatabaseMagic.end());
    int rows = 0;
    for (const SheetKind kind : kSheetKinds)
        rows += workbook.data().sheets.at(static_cast<std::size_t>(kind)).rowCount();
    rtl::ProgressSteps progress(&user, rows);
    std::vector<LostCell> lostCells;
    for (const SheetKind kind : kSheetKinds) {
        workbook.SetActiveSheetIndex(static_cast<int>(kind));
        if (!convertSheet(workbook, kind, user, progress, file, lostCells))
            return false;
    }
    if (!output.mayReplace || !rtl::fileStatus(outputPath).exists || output.mayReplace(file))
        rtl::writeFileAtomically(outputPath, file);
    if (output.bytes != nullptr)
        *output.bytes = std::move(file);
    for (const LostCell& cell : lostCells)
        user.showWarning(lostCharactersWarning(cell.row, cell.column, cell.sheetCaption));
    return true;
}

} // namespace goods
