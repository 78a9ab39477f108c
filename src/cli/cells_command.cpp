#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/csv_writer.h"
#include "cli/help_text.h"
#include "cli/workbook_argument.h"
#include "spreadsheet/workbook.h"

namespace cli {

int runCells(Context& context, const QStringList& arguments) {
    QCommandLineParser parser;
    if (!parseCommand(parser, QStringLiteral("cells"), arguments, {}, 1, 1))
        return printHelp();
    const QString file = parser.positionalArguments().at(0);
    spreadsheet::Workbook workbook(context.settings);
    loadWorkbookArgument(context, file, workbook);
    CsvWriter csv;
    for (int index = 0; index < workbook.SheetCount(); ++index) {
        workbook.SetActiveSheetIndex(index);
        csv.rawLine(u'[' + workbook.ActiveSheet().Caption() + u']');
        auto table = workbook.ActiveSheetAsTable();
        for (int row = 0; row < table.Rows(); ++row) {
            for (int column = 0; column < table.Columns(); ++column)
                csv.field(table.CreateCell(row, column).AsString());
            csv.endLine();
        }
        std::fwrite(csv.text().data(), 1, csv.text().size(), context.out);
        csv.text().clear();
    }
    return 0;
}

} // namespace cli
