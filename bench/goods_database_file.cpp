/*
 * Writes a goods database file by loading the template into a workbook with comma decimals and
 * dd.MM.yyyy dates, generating the rows into it, and returning what goods::ConvertSheetsToBin
 * reports.
 */
#include "goods_database_file.h"

#include "goods_data.h"
#include "goods_database/workbook_conversion.h"

#include <cstdio>

namespace bench {

namespace {

// Passes the converter's messages to standard error and declines every request to choose a file.
class SilentUser : public rtl::UserInteraction {
public:
    void showMessage(const QString& text) override {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
    }
    std::optional<QString> chooseFileToOpen(const QString&, const QString&) override {
        return std::nullopt;
    }
};

} // namespace

bool writeGoodsDatabase(const QString& path, int goodsRows) {
    spreadsheet::Workbook workbook(rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy")));
    loadTemplate(workbook);
    generateIntoWorkbook(workbook, goodsRows);
    SilentUser user;
    return goods::ConvertSheetsToBin(workbook, path, user);
}

} // namespace bench
