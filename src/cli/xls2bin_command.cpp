#include "cli/command_line_user.h"
#include "cli/commands.h"
#include "goods_database/xls_to_bin.h"
#include "spreadsheet/workbook.h"

namespace cli {

int runXlsToBin(const Context& context, const QStringList& arguments) {
    spreadsheet::Workbook workbook(context.settings);
    CommandLineUser user;
    const auto converted =
        goods::convertWorkbookFile(arguments.at(0), workbook, user, arguments.value(1));
    return converted && *converted ? 0 : 1;
}

} // namespace cli
