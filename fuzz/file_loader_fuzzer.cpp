// The loaders of the register's files: the input after a magic chosen by its first byte (goods
// database, or either sales report signature) is loaded into the window's tables; a goods
// database also fills the template workbook. Refusals are errors of the run time.

#include "goods_database/goods_loader.h"
#include "goods_database/workbook_template.h"
#include "rtl/errors.h"
#include "sales_reports/report_loader.h"

#include <QDir>
#include <QFile>
#include <array>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {

class SilentUser : public rtl::UserInteraction {
public:
    void showMessage(const QString&) override {}
    std::optional<QString> chooseFileToOpen(const QString&, const QString&) override {
        return std::nullopt;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const rtl::FormatSettings settings =
        rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
    constexpr std::array<const char*, 4> kMagics = {"RX90BASE", "RX90GDCR", "RX90GDPR", ""};
    const std::size_t choice = size > 0 ? data[0] % kMagics.size() : 0;
    QByteArray bytes(kMagics[choice]);
    if (size > 1)
        bytes.append(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const QString path =
        QDir::tempPath() + QStringLiteral("/rx90_file_loader_fuzz_%1.bin").arg(getpid());
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return 0;
        out.write(bytes);
    }
    SilentUser user;
    try {
        if (choice == 0 || choice == 3) {
            goods::GoodsTables tables(settings);
            spreadsheet::Workbook workbook(settings);
            workbook.LoadFromStream(goods::TemplateStream());
            goods::LoadBin(path, tables, user, {}, &workbook);
        } else {
            reports::ReportTables tables(settings);
            reports::LoadSalesReport(path, tables, user);
        }
    } catch (const rtl::Error&) {
    }
    QFile::remove(path);
    return 0;
}
