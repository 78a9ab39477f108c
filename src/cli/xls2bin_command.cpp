/*
 * Runs the xls2bin command: it converts a workbook file into a goods database. The output is the
 * second argument or, when there is none, the path that goods::binPathFor derives from the input.
 */
#include "cli/command_line.h"
#include "cli/command_line_user.h"
#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/output_checks.h"
#include "goods_database/xls_to_bin.h"
#include "spreadsheet/workbook.h"

namespace cli {

int runXlsToBin(Context& context, const QStringList& arguments) {
    QCommandLineParser parser;
    if (!parseCommand(parser, QStringLiteral("xls2bin"), arguments, {}, 1, 2))
        return printHelp();
    const QStringList files = parser.positionalArguments();
    const QString& input = files.at(0);
    // Like "Вiдкрити XLS", the database beside the workbook is replaced.
    const QString output = files.size() > 1 ? outputFile(files.at(1)) : goods::binPathFor(input);
    context.subject = input;
    // Refused before the workbook is opened or anything is written.
    refuseInputAsOutput(input, output);
    spreadsheet::Workbook workbook(context.settings);
    CommandLineUser user(input);
    const auto converted = goods::convertWorkbookFile(input, workbook, user, output);
    // The exit code is 0 only when the conversion returned a value and that value is true; an
    // empty result or false gives 1.
    return converted && *converted ? 0 : 1;
}

} // namespace cli
