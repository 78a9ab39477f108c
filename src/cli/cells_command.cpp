#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/csv_writer.h"
#include "cli/help_text.h"
#include "cli/workbook_argument.h"
#include "spreadsheet/cell_display_text.h"
#include "spreadsheet/workbook.h"

#include <cstdio>

namespace cli {
namespace {

// Rows go out as they are made, a piece at a time: a sheet's CSV may be far larger than the
// workbook (one far cell makes every row 16,384 fields wide).
constexpr std::size_t kPieceSize = std::size_t(1) << 20;

// One row: the cells' texts at their columns, empty fields between and after them up to the
// sheet's width. A run of empty fields is written at once rather than field by field.
void writeRow(CsvWriter& csv, const spreadsheet::Workbook& workbook,
              const std::vector<spreadsheet::Cell>& cells, int columns) {
    int written = 0;
    const auto emptyFields = [&](int count) {
        if (count <= 0)
            return;
        if (written == 0) {
            csv.field(QString());
            --count;
            ++written;
        }
        // After the first field each empty field is its separator alone.
        csv.text().append(static_cast<std::size_t>(count), ',');
        written += count;
    };
    for (const spreadsheet::Cell& cell : cells) {
        emptyFields(cell.column - written);
        csv.field(spreadsheet::cellDisplayText(workbook.data(), cell, workbook.formatSettings()));
        ++written;
    }
    emptyFields(columns - written);
    csv.endLine();
}

} // namespace

int runCells(Context& context, const QStringList& arguments) {
    QCommandLineParser parser;
    if (!parseCommand(parser, QStringLiteral("cells"), arguments, {}, 1, 1))
        return printHelp();
    const QString file = parser.positionalArguments().at(0);
    spreadsheet::Workbook workbook(context.settings);
    loadWorkbookArgument(context, file, workbook);
    CsvWriter csv;
    // False once the output fails (a full disk): main reports it, and nothing more is made.
    const auto pieceOut = [&] {
        std::fwrite(csv.text().data(), 1, csv.text().size(), context.out);
        csv.text().clear();
        return std::ferror(context.out) == 0;
    };
    const std::vector<spreadsheet::Cell> none;
    for (const spreadsheet::Sheet& sheet : workbook.data().sheets) {
        csv.rawLine(u'[' + sheet.Caption() + u']');
        const std::vector<spreadsheet::SheetRow>& rows = sheet.rows();
        auto next = rows.begin();
        for (int row = 0; row < sheet.rowCount(); ++row) {
            const bool stored = next != rows.end() && next->index == row;
            writeRow(csv, workbook, stored ? next->cells : none, sheet.columnCount());
            if (stored)
                ++next;
            if (csv.text().size() >= kPieceSize && !pieceOut())
                return 0;
        }
        if (!pieceOut())
            return 0;
    }
    return 0;
}

} // namespace cli
