#include "cli/command_line_user.h"
#include "cli/commands.h"
#include "goods_database/goods_loader.h"
#include "goods_database/tables_to_workbook.h"
#include "goods_database/workbook_template.h"
#include "rtl/file_io.h"
#include "spreadsheet/workbook.h"

namespace cli {

namespace {

void loadTemplate(spreadsheet::Workbook& workbook) {
    workbook.ClearAll();
    workbook.LoadFromStream(goods::TemplateStream(), QStringLiteral("шаблон"));
}

} // namespace

// "Вiдкрити BIN", then "Зберегти XLS як...". The save rebuilds the workbook from a fresh template,
// so the transfer the opening makes into its own template is left out: the file is the same.
int runBinToXls(const Context& context, const QStringList& arguments) {
    const QString& path = arguments.at(0);
    const QString output =
        arguments.size() > 1 ? arguments.at(1) : rtl::changeFileExt(path, QStringLiteral(".xls"));
    spreadsheet::Workbook workbook(context.settings);
    goods::GoodsTables tables(context.settings);
    CommandLineUser user;
    if (!goods::LoadBin(path, tables, user))
        return 1;
    loadTemplate(workbook);
    goods::TablesToWorkbook(tables, workbook);
    workbook.SaveToFile(output);
    return 0;
}

} // namespace cli
