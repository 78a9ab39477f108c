/*
 * Loads a workbook the user chose, checks that it has the three sheets the conversion reads, and
 * converts it, by default to the workbook's path with ".bin". runXlsToBin wraps this for the
 * window: it records the chosen name as the workbook's Hint, converts, and makes sheet 0 active
 * again.
 */
#include "goods_database/xls_to_bin.h"

#include "goods_database/workbook_conversion.h"
#include "rtl/file_io.h"

namespace goods {

QString binPathFor(const QString& workbookPath) {
    return rtl::changeFileExt(workbookPath, QStringLiteral(".bin"));
}

std::optional<bool> convertWorkbookFile(const QString& path, spreadsheet::Workbook& workbook,
                                        rtl::UserInteraction& user, const QString& outputPath,
                                        const BinOutput& output) {
    workbook.LoadFromFile(path);
    if (workbook.SheetCount() < 3) {
        user.showFileMessage(path, kTooFewSheets);
        // The message is shown here, and nullopt rather than false tells the caller to keep its
        // previous outcome.
        return std::nullopt;
    }
    return ConvertSheetsToBin(workbook, outputPath.isEmpty() ? binPathFor(path) : outputPath, user,
                              output);
}

std::optional<bool> runXlsToBin(spreadsheet::Workbook& workbook, rtl::UserInteraction& user,
                                const QString& chosenWorkbook, const BinOutput& output) {
    workbook.Hint = chosenWorkbook;
    const std::optional<bool> convertOk =
        convertWorkbookFile(chosenWorkbook, workbook, user, QString(), output);
    if (convertOk)
        workbook.SetActiveSheetIndex(0);
    return convertOk;
}

} // namespace goods
