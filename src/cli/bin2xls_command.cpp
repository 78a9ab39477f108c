#include "cli/command_line.h"
#include "cli/command_line_user.h"
#include "cli/commands.h"
#include "cli/help_text.h"
#include "cli/output_checks.h"
#include "goods_database/decoded_goods.h"
#include "goods_database/workbook_rows.h"
#include "goods_database/workbook_template.h"
#include "rtl/errors.h"
#include "rtl/file_io.h"
#include "sales_reports/report_format.h"
#include "spreadsheet/workbook.h"

#include <array>
#include <optional>

namespace cli {

namespace {

void loadTemplate(spreadsheet::Workbook& workbook) {
    workbook.ClearAll();
    workbook.LoadFromStream(goods::TemplateStream(), QStringLiteral("шаблон"));
}

void refuseSalesReport(const goods::RegisterFile& file) {
    for (const std::string_view signature : {reports::kCurrentSignature, reports::kPeriodSignature})
        if (file.bytes.startsWith(
                QByteArrayView(signature.data(), static_cast<qsizetype>(signature.size()))))
            throw rtl::FileFormatError(
                file.name, QStringLiteral("це звіт про продажі, а не база товарів; його таблиці "
                                          "друкує rx90conv show"));
}

} // namespace

// "Вiдкрити BIN", then "Зберегти XLS як...". The save rebuilds the workbook from a fresh template,
// so the transfer the opening makes into its own template is left out: the file is the same.
// The output is written in the kind its name says (spreadsheet::kindToSaveAs); a name of another
// kind is refused before the database is read.
int runBinToXls(Context& context, const QStringList& arguments) {
    const QCommandLineOption force(QStringLiteral("force"));
    QCommandLineParser parser;
    if (!parseCommand(parser, QStringLiteral("bin2xls"), arguments, std::array{force}, 1, 2))
        return printHelp();
    const QStringList files = parser.positionalArguments();
    const QString& path = files.at(0);
    const bool defaultOutput = files.size() < 2;
    const QString output =
        defaultOutput ? rtl::changeFileExt(path, QStringLiteral(".xls")) : outputFile(files.at(1));
    context.subject = path;
    refuseInputAsOutput(path, output);
    spreadsheet::requireKindToSaveAs(output);
    if (defaultOutput && !parser.isSet(force))
        refuseExistingDefaultOutput(output, QStringLiteral("--force"));
    const goods::RegisterFile file = goods::readRegisterFile(path);
    refuseSalesReport(file);
    spreadsheet::Workbook workbook(context.settings);
    CommandLineUser user(path);
    // The records go from the file straight into the workbook: the tables would hold the same
    // texts.
    std::optional<goods::DecodedGoods> decoded =
        goods::DecodedGoods::read(file, context.settings, user);
    if (!decoded)
        return 1;
    loadTemplate(workbook);
    goods::RowsToWorkbook(decoded->sheets(), workbook);
    context.subject = output;
    workbook.SaveToFile(output);
    return 0;
}

} // namespace cli
