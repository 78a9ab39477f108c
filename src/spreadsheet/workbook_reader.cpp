#include "spreadsheet/workbook_reader.h"

#include "rtl/errors.h"
#include "rtl/file_io.h"
#include "spreadsheet/xls_file.h"
#include "spreadsheet/zip_workbook_file.h"

#include <algorithm>

namespace spreadsheet {
namespace {

// A ZIP container larger than this cannot hold a workbook we would inflate.
constexpr qint64 kMaxZipFileSize = 512ll << 20;

bool isZip(std::span<const std::uint8_t> head) {
    return head.size() >= sizeof kZipSignature &&
           std::equal(std::begin(kZipSignature), std::end(kZipSignature), head.begin());
}

std::span<const std::uint8_t> bytesOf(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

} // namespace

WorkbookData readWorkbook(std::span<const std::uint8_t> bytes, const QString& fileName) {
    if (isZip(bytes))
        return readZipWorkbook(bytes, fileName);
    // Everything else goes to the .xls reader, which names foreign files for what they are.
    return readXlsFile(bytes, fileName);
}

WorkbookData loadWorkbook(const QString& path) {
    const QByteArray head = rtl::readFileHead(path, kXlsHeadSize);
    if (!isZip(bytesOf(head)))
        return loadXlsFile(path, bytesOf(head));
    // liborcus reads the container from memory; this is the only copy of the file.
    if (rtl::fileStatus(path).size > kMaxZipFileSize)
        throw rtl::FileFormatError(path,
                                   QStringLiteral("файл надто великий для книги (понад %1 МіБ)")
                                       .arg(kMaxZipFileSize >> 20));
    const QByteArray bytes = rtl::readWholeFile(path);
    return readZipWorkbook(bytesOf(bytes), path);
}

} // namespace spreadsheet
