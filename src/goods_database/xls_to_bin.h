#pragma once

// "XLS -> BIN": a workbook file chosen by the user becomes a goods database file beside it.

#include "rtl/user_interaction.h"
#include "spreadsheet/workbook.h"

#include <QString>
#include <optional>

namespace goods {

inline const QString kWorkbookFilter = QStringLiteral("XLS files|*.xls");
inline const QString kTooFewSheets = QStringLiteral("Недостатньо сторiнок в файлi!");

// The path with its extension replaced by ".bin" (added when it has none).
QString binPathFor(const QString& workbookPath);

// After the user chose the workbook: loads it, requires three sheets and converts it into
// outputPath (by default beside the workbook, binPathFor). The result is the conversion's
// outcome, or nothing when the workbook has fewer than three sheets (the message has been
// shown). Load failures are raised as rtl::Error.
std::optional<bool> convertWorkbookFile(const QString& path, spreadsheet::Workbook& workbook,
                                        rtl::UserInteraction& user,
                                        const QString& outputPath = QString());

// The whole "XLS -> BIN" action as far as it is the window's business: the user picks the
// workbook, it becomes the current workbook name (the workbook's Hint) and is converted beside
// itself; sheet 0 is active afterwards. chosen is false when the user cancelled (nothing
// changed); convertOk is the new value of the window's ConvertOk, nothing when it keeps its
// value (fewer than three sheets).
struct XlsToBinOutcome {
    bool chosen = false;
    std::optional<bool> convertOk;
};
XlsToBinOutcome runXlsToBin(spreadsheet::Workbook& workbook, rtl::UserInteraction& user);

} // namespace goods
