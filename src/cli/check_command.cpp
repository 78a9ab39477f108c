/*
 * Checks one workbook for the check command. The single argument is loaded, and the goods
 * checker's rejected cells are written to the output one line each. A closing line follows when
 * the list was cut, and the exit code says whether anything was refused.
 */
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/workbook_argument.h"
#include "goods_database/workbook_check.h"
#include "spreadsheet/workbook.h"

namespace cli {

int runCheck(Context& context, const QStringList& arguments) {
    QCommandLineParser parser;
    if (!parseCommand(parser, QStringLiteral("check"), arguments, {}, 1, 1))
        return printHelp();
    spreadsheet::Workbook workbook(context.settings);
    loadWorkbookArgument(context, parser.positionalArguments().at(0), workbook);
    const goods::CheckedCells checked = goods::FindRejectedCells(workbook);
    QByteArray lines;
    for (const goods::RejectedCell& cell : checked.cells)
        lines += goods::describeRejectedCell(cell).toUtf8() + '\n';
    if (checked.cut)
        lines += goods::describeCutList().toUtf8() + '\n';
    // The whole report goes out in one write; a failed write is left for main to find on stdout.
    std::fwrite(lines.constData(), 1, static_cast<std::size_t>(lines.size()), context.out);
    // Warnings alone do not stop the conversion.
    return checked.refused() ? 1 : 0;
}

} // namespace cli
