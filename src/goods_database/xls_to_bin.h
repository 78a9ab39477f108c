#pragma once

// "XLS -> BIN": a workbook file chosen by the user becomes a goods database file beside it.

#include "goods_database/workbook_conversion.h"
#include "rtl/user_interaction.h"
#include "spreadsheet/workbook.h"

#include <QString>
#include <optional>

namespace goods {

// Every kind of workbook that is read comes first, then the entry the dialogs always offered; the
// save dialog offers the kinds that are written.
inline const QString kWorkbookFilter =
    QStringLiteral("Усі книги|*.xls *.xlsx *.ods|XLS files|*.xls");
inline const QString kSaveWorkbookFilter = QStringLiteral("XLS files|*.xls|XLSX files|*.xlsx");
inline const QString kTooFewSheets = QStringLiteral("Недостатньо сторiнок в файлi!");

// The path with its extension replaced by ".bin" (added when it has none).
QString binPathFor(const QString& workbookPath);

// After the user chose the workbook: loads it, requires three sheets and converts it into
// outputPath (by default beside the workbook, binPathFor). The result is the conversion's
// outcome, or nothing when the workbook has fewer than three sheets (the message has been
// shown). Load failures are raised as rtl::Error.
std::optional<bool> convertWorkbookFile(const QString& path, spreadsheet::Workbook& workbook,
                                        rtl::UserInteraction& user,
                                        const QString& outputPath = QString(),
                                        const BinOutput& output = {});

// "XLS -> BIN" once the user chose the workbook: it becomes the current workbook name (the
// workbook's Hint), is loaded and converted beside itself; sheet 0 is active afterwards. The
// result is the window's new ConvertOk, nothing when it keeps its value (fewer than three
// sheets). Load failures are raised as rtl::Error.
std::optional<bool> runXlsToBin(spreadsheet::Workbook& workbook, rtl::UserInteraction& user,
                                const QString& chosenWorkbook, const BinOutput& output = {});

} // namespace goods
