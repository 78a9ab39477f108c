#include "spreadsheet/xlsx_save.h"

#include "rtl/errors.h"
#include "rtl/file_io.h"
#include "spreadsheet/xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <cerrno>
#include <memory>

namespace spreadsheet {
namespace {

struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Copies the finished file into the target's stream; false (errno set) when a read or write
// fails.
bool copyFile(const QString& from, std::FILE* to) {
    const std::unique_ptr<std::FILE, FileClose> in(
        std::fopen(QFile::encodeName(from).constData(), "rb"));
    if (!in)
        return false;
    std::array<char, 1 << 16> block{};
    for (;;) {
        const std::size_t read = std::fread(block.data(), 1, block.size(), in.get());
        if (read > 0 && std::fwrite(block.data(), 1, read, to) != read)
            return false;
        if (read < block.size())
            return std::ferror(in.get()) == 0;
    }
}

} // namespace

void saveXlsxFile(const WorkbookData& workbook, const QString& path) {
    // libxlsxwriter writes only to a file name of its own: it writes a private file, which then
    // goes to the target by the one set of rules every save follows. The folder goes, with
    // whatever the library left in it, on every path.
    const QTemporaryDir folder;
    if (!folder.isValid())
        throw rtl::IoError(
            path, QStringLiteral("не вдалося створити тимчасову папку в %1").arg(QDir::tempPath()));
    const QString written = folder.filePath(QStringLiteral("book.xlsx"));
    writeXlsxWorkbook(workbook, written, folder.path(), path);
    rtl::writeFileAtomically(path, [&](std::FILE* out) { return copyFile(written, out); });
}

} // namespace spreadsheet
