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

QString unreadableContainer(GsfInput* input, gsf_off_t fileSize) {
    std::uint8_t header[512] = {};
    const auto available = static_cast<std::size_t>(std::min<gsf_off_t>(fileSize, sizeof header));
    const bool read = gsf_input_seek(input, 0, G_SEEK_SET) == FALSE &&
                      gsf_input_read(input, available, header) != nullptr;
    if (read &&
        endsBeforeItsSectors(std::span(header, available), static_cast<std::uint64_t>(fileSize)))
        return QStringLiteral("файл обрізано: він закінчується раніше, ніж його вміст (його "
                              "записали або скопіювали не до кінця)");
    return QStringLiteral("файл не є книгою Excel 97-2003 або пошкоджений");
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
        if (!stream ||
            (GSF_IS_INFILE(stream.get()) && gsf_infile_num_children(GSF_INFILE(stream.get())) >= 0))
            continue; // a storage of that name, not a stream
        // Every byte of a stream is stored in the file, so a larger size is a damaged entry
        // that must not make us allocate it.
        const gsf_off_t declared = gsf_input_size(stream.get());
        if (declared < 0 || declared > fileSize)
            throw rtl::FileFormatError(
                fileName, QStringLiteral("контейнер файлу Excel пошкоджено: хибний розмір потоку "
                                         "книги"));
        const auto size = static_cast<std::size_t>(declared);
        std::vector<std::uint8_t> data(size);
        if (size > 0 && !gsf_input_read(stream.get(), size, data.data()))
            throw rtl::FileFormatError(fileName, unreadableContainer(input, fileSize));
        content.workbook = std::move(data);
    }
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
