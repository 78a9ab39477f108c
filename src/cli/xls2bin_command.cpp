#include "cli/commands.h"
#include "goods_database/xls_to_bin.h"
#include "rtl/user_interaction.h"
#include "spreadsheet/workbook.h"

namespace cli {
namespace {

// Messages go to standard error, the carriage return of the cell error message as a line break.
class CommandLineUser : public rtl::UserInteraction {
public:
    void showMessage(const QString& text) override {
        QString lines = text;
        lines.replace(u'\r', u'\n');
        const std::string utf8 = lines.toStdString() + '\n';
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    }
    std::optional<QString> chooseFileToOpen(const QString&) override { return std::nullopt; }
};

} // namespace

int runXlsToBin(const Context& context, const QStringList& arguments) {
    spreadsheet::Workbook workbook(context.settings);
    CommandLineUser user;
    const auto converted =
        goods::convertWorkbookFile(arguments.at(0), workbook, user, arguments.value(1));
    return converted && *converted ? 0 : 1;
}

} // namespace cli
