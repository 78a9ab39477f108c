#include "spreadsheet/workbook_reader.h"

#include "rtl/errors.h"
#include "rtl/file_io.h"
#include "spreadsheet/xls_file.h"
#include "spreadsheet/zip_workbook_file.h"

#include <algorithm>

namespace spreadsheet {
namespace {

bool isZip(std::span<const std::uint8_t> head) {
    return head.size() >= sizeof kZipSignature &&
           std::equal(std::begin(kZipSignature), std::end(kZipSignature), head.begin());
}

std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

} // namespace

void requireWorkbookFileSize(qint64 size, const QString& fileName) {
    if (size > kMaxWorkbookFileSize)
        throw rtl::FileFormatError(fileName,
                                   QStringLiteral("файл надто великий для книги (понад %1 МіБ)")
                                       .arg(kMaxWorkbookFileSize >> 20));
}

WorkbookData readWorkbook(std::span<const std::uint8_t> bytes, const QString& fileName) {
    if (isZip(bytes))
        return readZipWorkbook(bytes, fileName);
    // Everything else goes to the .xls reader, which names foreign files for what they are.
    return readXlsFile(bytes, fileName);
}

WorkbookData loadWorkbook(const QString& path) {
    const rtl::FileStatus status = rtl::fileStatus(path);
    if (status.exists && !status.isRegular && !status.isDir) {
        // A pipe reads once, from its start: its bytes are taken whole, as standard input's are,
        // and told apart in memory.
        const QByteArray bytes = rtl::readFileHead(path, kMaxWorkbookFileSize + 1);
        requireWorkbookFileSize(bytes.size(), path);
        return readWorkbook(bytesOf(bytes), path);
    }
    requireWorkbookFileSize(status.size, path);
    const QByteArray head = rtl::readFileHead(path, kXlsHeadSize);
    if (!isZip(bytesOf(head)))
        return loadXlsFile(path, bytesOf(head));
    // liborcus reads the container from memory; this is the only copy of the file. A file that
    // grew since it was measured is read no further than the limit.
    const QByteArray bytes =
        rtl::readFileHead(path, std::min(status.size, kMaxWorkbookFileSize) + 1);
    requireWorkbookFileSize(bytes.size(), path);
    return readZipWorkbook(bytesOf(bytes), path);
}

} // namespace spreadsheet
