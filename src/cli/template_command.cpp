#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/output_checks.h"
#include "goods_database/workbook_template.h"
#include "spreadsheet/workbook.h"

namespace cli {

int runTemplate(Context& context, const QStringList& arguments) {
    QCommandLineParser parser;
    if (!parseCommand(parser, QStringLiteral("template"), arguments, {}, 1, 1))
        return printHelp();
    context.subject = outputFile(parser.positionalArguments().at(0));
    // What "Новий XLS" followed by a save gives: the template loaded, then written out.
    spreadsheet::Workbook workbook(context.settings);
    workbook.ClearAll();
    workbook.LoadFromStream(goods::TemplateStream());
    workbook.SaveToFile(context.subject);
    return 0;
}

} // namespace cli
