#include "spreadsheet/xls_file.h"

#include "rtl/errors.h"
#include "rtl/file_io.h"
#include "spreadsheet/biff_reader.h"
#include "spreadsheet/biff_writer.h"
#include "spreadsheet/compound_file.h"
#include "spreadsheet/file_sniffer.h"

#include <algorithm>

namespace spreadsheet {
namespace {

bool hasStream(const CompoundFileContent& content, const char* name) {
    return std::any_of(content.streamNames.begin(), content.streamNames.end(),
                       [&](const std::string& stream) {
                           return QString::fromStdString(stream).compare(QLatin1String(name),
                                                                         Qt::CaseInsensitive) == 0;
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
        return QStringLiteral("це документ Word, а не книга (.xls, .xlsx або .ods)");
    return QStringLiteral("у файлі немає книги Excel (це інший документ Office?)");
}

void requireCompoundFile(std::span<const std::uint8_t> head, const QString& fileName) {
    if (head.size() < sizeof kCompoundFileSignature ||
        !std::equal(std::begin(kCompoundFileSignature), std::end(kCompoundFileSignature),
                    head.begin()))
        throw rtl::FileFormatError(fileName, describeForeignFile(head));
}

WorkbookData readWorkbookStream(const CompoundFileContent& content, const QString& fileName) {
    if (!content.workbook)
        throw rtl::FileFormatError(fileName, missingWorkbookReason(content));
    return readBiffWorkbook(*content.workbook, fileName);
}

} // namespace

WorkbookData readXlsFile(std::span<const std::uint8_t> bytes, const QString& fileName) {
    requireCompoundFile(bytes, fileName);
    return readWorkbookStream(readCompoundFile(bytes, fileName), fileName);
}

WorkbookData loadXlsFile(const QString& path, std::span<const std::uint8_t> head) {
    // The container is read from disk sector by sector, so the file is never held in memory
    // whole.
    requireCompoundFile(head, path);
    return readWorkbookStream(readCompoundFile(path), path);
}

std::vector<std::uint8_t> writeXlsFile(const WorkbookData& workbook) {
    return writeCompoundFile("Workbook", writeBiffWorkbook(workbook));
}

void saveXlsFile(const WorkbookData& workbook, const QString& path) {
    const std::vector<std::uint8_t> stream = writeBiffWorkbook(workbook);
    const rtl::FileStatus target = rtl::fileStatus(path);
    if (target.exists && !target.isRegular && !target.isDir) {
        // A pipe or device cannot seek back to the header the container gets last, so its reader
        // would get other bytes than a file holds: the container is made in memory and goes out
        // in one pass. A file gets it straight, without a second copy of the workbook in memory.
        writeCompoundFile("Workbook", stream, [&](std::span<const std::uint8_t> file) {
            rtl::writeFileAtomically(path, file);
        });
        return;
    }
    rtl::writeFileAtomically(
        path, [&](std::FILE* out) { return writeCompoundFile("Workbook", stream, out); });
}

} // namespace spreadsheet
