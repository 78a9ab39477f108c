/*
 * Loads the workbook named by a command-line argument, either from the named file or, for the
 * standard-input name, from bytes read off standard input. It sets the context's subject to the
 * name that messages use.
 */
#include "cli/workbook_argument.h"

#include "cli/command_line.h"
#include "spreadsheet/workbook_reader.h"

namespace cli {

void loadWorkbookArgument(Context& context, const QString& file, spreadsheet::Workbook& workbook) {
    if (file != kStandardInput) {
        context.subject = file;
        workbook.LoadFromFile(file);
        return;
    }
    context.subject = kStandardInputName;
    // Held to the limit of a workbook file, and read no further.
    const QByteArray bytes = readStandardInput(spreadsheet::kMaxWorkbookFileSize);
    spreadsheet::requireWorkbookFileSize(bytes.size(), kStandardInputName);
    workbook.LoadFromStream(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())),
                            kStandardInputName);
}

} // namespace cli
