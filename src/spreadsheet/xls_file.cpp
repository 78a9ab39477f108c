#include "spreadsheet/xls_file.h"

#include "rtl/errors.h"
#include "spreadsheet/biff_reader.h"
#include "spreadsheet/biff_writer.h"
#include "spreadsheet/compound_file.h"
#include "spreadsheet/file_sniffer.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace spreadsheet {
namespace {

bool hasStream(const CompoundFileContent& content, const char* name) {
    return std::any_of(
        content.streamNames.begin(), content.streamNames.end(), [&](const std::string& stream) {
            return stream.size() == std::strlen(name) &&
                   std::equal(stream.begin(), stream.end(), name, [](char a, char b) {
                       return std::tolower(static_cast<unsigned char>(a)) ==
                              std::tolower(static_cast<unsigned char>(b));
                   });
        });
}

QString missingWorkbookReason(const CompoundFileContent& content) {
    if (hasStream(content, "Book"))
        return QStringLiteral("це книга старого формату Excel 5.0/95; збережіть її у форматі "
                              "Excel 97-2003 (.xls)");
    if (hasStream(content, "EncryptedPackage"))
        return QStringLiteral("це зашифрована паролем книга Excel 2007 або новіша; зніміть "
                              "пароль і збережіть її у форматі Excel 97-2003 (.xls)");
    if (hasStream(content, "WordDocument"))
        return QStringLiteral("це документ Word, а не книга Excel 97-2003 (.xls)");
    return QStringLiteral("у файлі немає книги Excel (це інший документ Office?)");
}

} // namespace

WorkbookData readXlsFile(std::span<const std::uint8_t> bytes, const QString& fileName) {
    if (bytes.size() < sizeof kCompoundFileSignature ||
        !std::equal(std::begin(kCompoundFileSignature), std::end(kCompoundFileSignature),
                    bytes.begin()))
        throw rtl::FileFormatError(fileName, describeForeignFile(bytes));
    const CompoundFileContent content = readCompoundFile(bytes, fileName);
    if (!content.workbook)
        throw rtl::FileFormatError(fileName, missingWorkbookReason(content));
    return readBiffWorkbook(*content.workbook, fileName);
}

std::vector<std::uint8_t> writeXlsFile(const WorkbookData& workbook) {
    return writeCompoundFile("Workbook", writeBiffWorkbook(workbook));
}

} // namespace spreadsheet
