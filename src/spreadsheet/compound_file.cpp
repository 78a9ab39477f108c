#include "spreadsheet/compound_file.h"

#include "rtl/errors.h"
#include "rtl/native_file_name.h"
#include "rtl/system_error_text.h"
#include "spreadsheet/compound_file_extent.h"
#include "spreadsheet/gobject_ptr.h"

#include <algorithm>
#include <cerrno>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output-stdio.h>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace spreadsheet {
namespace {

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

// libgsf logs what it finds odd in damaged files to the console; we report the failure to the
// user ourselves, and the window must not print.
void silenceLibraryWarnings() {
    static std::once_flag once;
    std::call_once(once, [] {
        const auto ignore = [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {
        };
        for (const char* domain : {"libgsf", "libgsf:msole"})
            g_log_set_handler(domain,
                              static_cast<GLogLevelFlags>(
                                  G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                  G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG),
                              ignore, nullptr);
    });
}

bool cutShort(GsfInput* input, gsf_off_t fileSize) {
    std::uint8_t header[512] = {};
    const auto available = static_cast<std::size_t>(std::min<gsf_off_t>(fileSize, sizeof header));
    const bool read = gsf_input_seek(input, 0, G_SEEK_SET) == FALSE &&
                      gsf_input_read(input, available, header) != nullptr;
    return read &&
           endsBeforeItsSectors(std::span(header, available), static_cast<std::uint64_t>(fileSize));
}

QString cutShortReason() {
    return QStringLiteral("файл обрізано: він закінчується раніше, ніж його вміст (його "
                          "записали або скопіювали не до кінця)");
}

QString unreadableContainer(GsfInput* input, gsf_off_t fileSize) {
    if (cutShort(input, fileSize))
        return cutShortReason();
    return QStringLiteral("файл не є книгою Excel 97-2003 або пошкоджений");
}

QString unreadableWorkbookStream(GsfInput* input, gsf_off_t fileSize) {
    if (cutShort(input, fileSize))
        return cutShortReason();
    return QStringLiteral("контейнер файлу Excel пошкоджено: потік книги не вдається прочитати "
                          "(у каталозі файлу його розмір більший, ніж дані, або хибний ланцюжок "
                          "секторів)");
}

// libgsf leaves out of the directory an entry whose size is more than the file holds, so that
// such a workbook stream seems not to be there at all: its entry is sought in the file's bytes.
// Directory entries take 128 bytes each, in sectors of 512 or 4096 bytes after the 512-byte
// header: a UTF-16 name, its length in bytes at 64 and the entry's type (2, a stream) at 66.
bool hasWorkbookStreamEntry(GsfInput* input, gsf_off_t fileSize) {
    constexpr std::size_t kEntrySize = 128;
    constexpr std::string_view kName = "workbook";
    std::vector<std::uint8_t> block(std::size_t(1) << 16);
    for (gsf_off_t at = 512; at + static_cast<gsf_off_t>(kEntrySize) <= fileSize;) {
        const auto length = static_cast<std::size_t>(
            std::min<gsf_off_t>(static_cast<gsf_off_t>(block.size()), fileSize - at));
        if (gsf_input_seek(input, at, G_SEEK_SET) || !gsf_input_read(input, length, block.data()))
            return false;
        for (std::size_t entry = 0; entry + kEntrySize <= length; entry += kEntrySize) {
            const std::uint8_t* bytes = block.data() + entry;
            if (bytes[64] != (kName.size() + 1) * 2 || bytes[65] != 0 || bytes[66] != 2)
                continue;
            bool same = true;
            for (std::size_t i = 0; i < kName.size() && same; ++i)
                same = bytes[2 * i + 1] == 0 &&
                       g_ascii_tolower(static_cast<gchar>(bytes[2 * i])) == kName[i];
            if (same)
                return true;
        }
        at += static_cast<gsf_off_t>(length / kEntrySize * kEntrySize);
    }
    return false;
}

CompoundFileContent readContent(GsfInput* input, const QString& fileName) {
    silenceLibraryWarnings();
    const gsf_off_t fileSize = gsf_input_size(input);
    GError* rawError = nullptr;
    GPtr<GsfInfile> root(gsf_infile_msole_new(input, &rawError));
    std::unique_ptr<GError, GErrorFree> error(rawError);
    // libgsf's reasons are English and name its internals: the user learns what it means.
    if (!root)
        throw rtl::FileFormatError(fileName, unreadableContainer(input, fileSize));
    CompoundFileContent content;
    const int count = gsf_infile_num_children(root.get());
    for (int i = 0; i < count; ++i) {
        const char* name = gsf_infile_name_by_index(root.get(), i);
        content.streamNames.emplace_back(name ? name : "");
        if (!name || g_ascii_strcasecmp(name, "Workbook") != 0 || content.workbook)
            continue;
        GPtr<GsfInput> stream(gsf_infile_child_by_index(root.get(), i));
        // libgsf opens no stream whose size its sectors cannot hold: the entry is there, damaged.
        if (!stream)
            throw rtl::FileFormatError(fileName, unreadableWorkbookStream(input, fileSize));
        if (GSF_IS_INFILE(stream.get()) && gsf_infile_num_children(GSF_INFILE(stream.get())) >= 0)
            continue; // a storage of that name, not a stream
        // Every byte of a stream is stored in the file, so a larger size is a damaged entry
        // that must not make us allocate it.
        const gsf_off_t declared = gsf_input_size(stream.get());
        if (declared < 0 || declared > fileSize)
            throw rtl::FileFormatError(
                fileName, QStringLiteral("контейнер файлу Excel пошкоджено: хибний розмір потоку "
                                         "книги"));
        // A size beyond 4 GiB keeps only its low 32 bits in files of 512-byte sectors, as the
        // format has it: often none.
        if (declared == 0)
            throw rtl::FileFormatError(
                fileName, QStringLiteral("контейнер файлу Excel пошкоджено: потік книги в ньому "
                                         "порожній (у каталозі файлу хибний розмір потоку)"));
        const auto size = static_cast<std::size_t>(declared);
        std::vector<std::uint8_t> data(size);
        if (size > 0 && !gsf_input_read(stream.get(), size, data.data()))
            throw rtl::FileFormatError(fileName, unreadableContainer(input, fileSize));
        content.workbook = std::move(data);
    }
    if (!content.workbook && hasWorkbookStreamEntry(input, fileSize))
        throw rtl::FileFormatError(fileName, unreadableWorkbookStream(input, fileSize));
    return content;
}

} // namespace

CompoundFileContent readCompoundFile(std::span<const std::uint8_t> bytes, const QString& fileName) {
    GPtr<GsfInput> input(
        gsf_input_memory_new(bytes.data(), static_cast<gsf_off_t>(bytes.size()), FALSE));
    return readContent(input.get(), fileName);
}

CompoundFileContent readCompoundFile(const QString& path) {
    GError* rawError = nullptr;
    errno = 0;
    GPtr<GsfInput> input(gsf_input_stdio_new(rtl::nativeFileName(path).constData(), &rawError));
    const int errorNumber = errno;
    std::unique_ptr<GError, GErrorFree> error(rawError);
    if (!input)
        throw rtl::IoError(
            path,
            QStringLiteral("не вдалося прочитати (%1)").arg(rtl::systemErrorText(errorNumber)));
    return readContent(input.get(), path);
}

namespace {

// False when libgsf could not write the container into the sink.
bool writeContainer(GsfOutput* sink, const char* streamName, std::span<const std::uint8_t> stream) {
    GPtr<GsfOutfile> root(gsf_outfile_msole_new(sink));
    GPtr<GsfOutput> child(gsf_outfile_new_child(root.get(), streamName, FALSE));
    const bool written = gsf_output_write(child.get(), stream.size(), stream.data());
    const bool childClosed = gsf_output_close(child.get());
    const bool rootClosed = gsf_output_close(GSF_OUTPUT(root.get()));
    return written && childClosed && rootClosed;
}

} // namespace

std::vector<std::uint8_t> writeCompoundFile(const char* streamName,
                                            std::span<const std::uint8_t> stream) {
    std::vector<std::uint8_t> bytes;
    writeCompoundFile(streamName, stream, [&](std::span<const std::uint8_t> file) {
        bytes.assign(file.begin(), file.end());
    });
    return bytes;
}

void writeCompoundFile(const char* streamName, std::span<const std::uint8_t> stream,
                       const std::function<void(std::span<const std::uint8_t>)>& use) {
    GPtr<GsfOutput> memory(gsf_output_memory_new());
    if (!writeContainer(memory.get(), streamName, stream))
        throw rtl::Error(QStringLiteral("Не вдалося скласти файл Excel у пам'яті"));
    const auto size = static_cast<std::size_t>(gsf_output_size(memory.get()));
    const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    use(std::span(data, size));
}

bool writeCompoundFile(const char* streamName, std::span<const std::uint8_t> stream,
                       std::FILE* out) {
    GPtr<GsfOutput> sink(gsf_output_stdio_new_FILE("", out, TRUE));
    return sink && writeContainer(sink.get(), streamName, stream);
}

} // namespace spreadsheet
