/*
 * Finds the ZIP end record near the tail of the bytes, walks the central directory it points to
 * into ZipEntry records, and later reaches each entry's data through its local header, checking
 * every offset and length against the span first. The directory keeps a view of the caller's
 * bytes, which must outlive it. find, content and checkLimits only mean something once read has
 * succeeded. content inflates deflated entries with zlib into a buffer sized from the directory,
 * and checkLimits refuses containers whose declared sizes, entry count or compression ratios pass
 * the class's limits.
 */
#include "spreadsheet/zip_directory.h"

#include "rtl/errors.h"

#include <algorithm>
#include <zlib.h>

namespace spreadsheet {
namespace {

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kDirectoryEntrySize = 46;
constexpr std::size_t kLocalHeaderSize = 30;

// Little-endian, as ZIP stores its fields; callers check that the record lies inside bytes before
// reading it.
std::uint16_t u16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t u32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(u16(bytes, at)) |
           static_cast<std::uint32_t>(u16(bytes, at + 2)) << 16;
}

// The end record sits in the last 22 bytes plus at most a 64 KiB comment.
std::optional<std::size_t> findEndRecord(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kEndRecordSize)
        return std::nullopt;
    // Scans backward from the last position where a 22-byte record fits, so the record nearest the
    // end wins: 100 bytes give last 78 and first 0, and positions 78 down to 0 are tried.
    const std::size_t last = bytes.size() - kEndRecordSize;
    const std::size_t first = last > 0xFFFF ? last - 0xFFFF : 0;
    // Starting at last + 1 with at-- > first tests first itself without wrapping below zero.
    for (std::size_t at = last + 1; at-- > first;)
        if (u32(bytes, at) == kEndOfDirectory)
            return at;
    return std::nullopt;
}

QString damaged() {
    return QStringLiteral("файл пошкоджено або обрізано (архів ZIP книги не читається)");
}

} // namespace

std::optional<ZipDirectory> ZipDirectory::read(std::span<const std::uint8_t> bytes) {
    const auto end = findEndRecord(bytes);
    if (!end)
        return std::nullopt;
    // Fields of the end record: the entry count, the directory's size, and its offset from the
    // start of the bytes.
    const std::size_t count = u16(bytes, *end + 10);
    const std::size_t size = u32(bytes, *end + 12);
    const std::size_t offset = u32(bytes, *end + 16);
    // The directory must lie wholly before the end record: with the record at 1000 and an offset
    // of 900, a size of 100 passes and 101 fails. The subtraction keeps offset + size from
    // overflowing.
    if (offset > *end || size > *end - offset)
        return std::nullopt;
    ZipDirectory directory;
    directory.bytes_ = bytes;
    const auto records = bytes.subspan(offset, size);
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // at never passes records.size(), since each step is checked below, so the subtraction
        // cannot wrap. A count larger than the records can hold ends here.
        if (records.size() - at < kDirectoryEntrySize || u32(records, at) != kDirectoryEntry)
            return std::nullopt;
        ZipEntry entry;
        entry.method = u16(records, at + 10);
        entry.compressedSize = u32(records, at + 20);
        entry.uncompressedSize = u32(records, at + 24);
        entry.localHeaderOffset = u32(records, at + 42);
        const std::size_t nameLength = u16(records, at + 28);
        // The name, extra field and comment lengths follow the fixed 46 bytes; only the name is
        // kept.
        const std::size_t tail =
            nameLength + u16(records, at + 30) + static_cast<std::size_t>(u16(records, at + 32));
        if (records.size() - at - kDirectoryEntrySize < tail)
            return std::nullopt;
        const auto name = records.subspan(at + kDirectoryEntrySize, nameLength);
        entry.name.assign(name.begin(), name.end());
        directory.entries_.push_back(std::move(entry));
        at += kDirectoryEntrySize + tail;
    }
    return directory;
}

// Linear search; with duplicate names, the first entry in directory order is returned.
const ZipEntry* ZipDirectory::find(std::string_view name) const {
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const ZipEntry& entry) { return entry.name == name; });
    return found != entries_.end() ? &*found : nullptr;
}

std::optional<std::span<const std::uint8_t>>
ZipDirectory::storedBytes(const ZipEntry& entry) const {
    return entry.method == 0 ? entryData(entry) : std::nullopt;
}

std::optional<std::string> ZipDirectory::content(const ZipEntry& entry, std::size_t padding) const {
    const auto data = entryData(entry);
    // A stored entry must hold exactly its declared size, and methods other than stored (0) and
    // deflated (8) are refused.
    if (!data || (entry.method != 0 && entry.method != 8) ||
        (entry.method == 0 && data->size() != entry.uncompressedSize))
        return std::nullopt;
    const auto size = static_cast<std::size_t>(entry.uncompressedSize);
    // The padding stays blanks after the content, because inflate is given room for only the first
    // size bytes.
    std::string text(size + padding, ' ');
    if (entry.method == 0) {
        std::copy(data->begin(), data->end(), text.begin());
        return text;
    }
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) // raw deflate, as ZIP stores it
        return std::nullopt;
    // zlib's interface takes non-const input it never writes.
    stream.next_in = const_cast<Bytef*>(data->data());
    stream.avail_in = static_cast<uInt>(data->size());
    stream.next_out = reinterpret_cast<Bytef*>(text.data());
    // A stream that would produce more than the declared size runs out of room, inflate stops
    // making progress, and the check below refuses it.
    stream.avail_out = static_cast<uInt>(size);
    // Ends at the stream's end, or without progress: out of input, or out of the declared room.
    int result = Z_OK;
    do
        result = inflate(&stream, Z_FINISH);
    while (result == Z_OK);
    // Z_STREAM_END alone is not enough: a stream that ends short of the declared size is refused
    // too, so no blanks are left inside the content.
    const bool whole = result == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    return whole ? std::optional(std::move(text)) : std::nullopt;
}

std::optional<std::span<const std::uint8_t>> ZipDirectory::entryData(const ZipEntry& entry) const {
    const std::uint64_t header = entry.localHeaderOffset;
    if (header > bytes_.size() || bytes_.size() - header < kLocalHeaderSize ||
        u32(bytes_, static_cast<std::size_t>(header)) != kLocalHeader)
        return std::nullopt;
    const auto at = static_cast<std::size_t>(header);
    // The local header has its own name and extra lengths at 26 and 28, which may differ from the
    // directory's. The 64-bit sums keep a large offset from wrapping.
    const std::uint64_t data = header + kLocalHeaderSize + u16(bytes_, at + 26) +
                               static_cast<std::uint64_t>(u16(bytes_, at + 28));
    // The length comes from the directory's compressed size and must fit in the bytes after the
    // local header.
    if (data > bytes_.size() || bytes_.size() - data < entry.compressedSize)
        return std::nullopt;
    return bytes_.subspan(static_cast<std::size_t>(data),
                          static_cast<std::size_t>(entry.compressedSize));
}

void ZipDirectory::checkLimits(const QString& fileName) const {
    if (entries_.size() > kMaxEntries)
        throw rtl::FileFormatError(fileName, damaged());
    std::uint64_t total = 0;
    for (const ZipEntry& entry : entries_) {
        // Sizes of 0xFFFFFFFF defer to ZIP64 records: no workbook needs parts of 4 GiB.
        if (entry.compressedSize == 0xFFFFFFFF || entry.uncompressedSize == 0xFFFFFFFF ||
            entry.localHeaderOffset >= bytes_.size() ||
            entry.compressedSize > bytes_.size() - entry.localHeaderOffset)
            throw rtl::FileFormatError(fileName, damaged());
        total += entry.uncompressedSize;
        // Only entries above 1 MiB meet the ratio test. For example, 10 MiB declared (10485760)
        // divided by 500 gives 20971, so fewer compressed bytes than that are refused.
        const bool extremeRatio = entry.uncompressedSize > (1u << 20) &&
                                  entry.uncompressedSize / kMaxRatio > entry.compressedSize;
        // total adds up every entry's declared size in directory order, so the first entry that
        // carries it past 512 MiB throws.
        if (total > kMaxTotalInflated || extremeRatio)
            throw rtl::FileFormatError(
                fileName, QStringLiteral("архів розпаковується у надто великий обсяг даних; "
                                         "це не звичайна книга"));
    }
}

} // namespace spreadsheet
