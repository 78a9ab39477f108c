#include "goods_database/xls_to_bin.h"

#include "goods_database/workbook_conversion.h"
#include "rtl/file_io.h"

#include <QFileInfo>

namespace goods {

QString binPathFor(const QString& workbookPath) {
    return rtl::changeFileExt(workbookPath, QStringLiteral(".bin"));
}

std::optional<bool> convertWorkbookFile(const QString& path, spreadsheet::Workbook& workbook,
                                        rtl::UserInteraction& user, const QString& outputPath) {
    workbook.LoadFromFile(path);
    if (workbook.SheetCount() < 3) {
        user.showMessage(kTooFewSheets);
        return std::nullopt;
    }
    return ConvertSheetsToBin(workbook, outputPath.isEmpty() ? binPathFor(path) : outputPath, user);
}

XlsToBinOutcome runXlsToBin(spreadsheet::Workbook& workbook, rtl::UserInteraction& user) {
    const auto path = user.chooseFileToOpen(kWorkbookFilter);
    if (!path)
        return {};
    workbook.Hint = *path;
    XlsToBinOutcome outcome{true, convertWorkbookFile(*path, workbook, user)};
    if (outcome.convertOk)
        workbook.SetActiveSheetIndex(0);
    return outcome;
}

} // namespace goods
