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

} // namespace goods
