#include "cli/commands.h"
#include "goods_database/workbook_template.h"
#include "spreadsheet/workbook.h"

namespace cli {

int runTemplate(const Context& context, const QStringList& arguments) {
    // What "Новий XLS" followed by a save gives: the template loaded, then written out.
    spreadsheet::Workbook workbook(context.settings);
    workbook.ClearAll();
    workbook.LoadFromStream(goods::TemplateStream());
    workbook.SaveToFile(arguments.at(0));
    return 0;
}

} // namespace cli
