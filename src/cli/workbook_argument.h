#pragma once

// A workbook named on the command line: a file, or "-" for standard input.

#include "cli/commands.h"
#include "spreadsheet/workbook.h"

#include <QString>

namespace cli {

// Loads it into the workbook; the context's subject names it for messages.
void loadWorkbookArgument(Context& context, const QString& file, spreadsheet::Workbook& workbook);

} // namespace cli
