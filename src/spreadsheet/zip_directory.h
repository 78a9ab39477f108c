#pragma once

// The central directory of a ZIP container (.xlsx, .ods), read from its bytes with every offset
// checked, so that we can tell the kind of workbook and refuse a damaged or inflating-to-gigabytes
// container before the parser inflates its parts in memory.

#include <QString>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace spreadsheet {

struct ZipEntry {
    std::string name;
    std::uint16_t method = 0; // 0 stored, 8 deflated
    std::uint64_t compressedSize = 0;
    std::uint64_t uncompressedSize = 0;
    std::uint64_t localHeaderOffset = 0;
};

class ZipDirectory {
public:
    // Nothing when the bytes hold no readable central directory.
    static std::optional<ZipDirectory> read(std::span<const std::uint8_t> bytes);

    const std::vector<ZipEntry>& entries() const { return entries_; }
    const ZipEntry* find(std::string_view name) const;
    // The bytes of a stored (uncompressed) entry; nothing for a compressed or damaged one.
    std::optional<std::span<const std::uint8_t>> storedBytes(const ZipEntry& entry) const;
    // The entry's content, stored or deflated, followed by padding blanks; nothing when its data
    // is damaged or does not inflate to exactly the size the directory gives (so it never grows
    // beyond what checkLimits allowed).
    std::optional<std::string> content(const ZipEntry& entry, std::size_t padding) const;

    // Throws rtl::FileFormatError naming the file when an entry cannot be inflated within the
    // limits below or its data lies outside the file.
    void checkLimits(const QString& fileName) const;

    static constexpr std::uint64_t kMaxTotalInflated = 512ull << 20;
    // Deflate reaches about 1032:1 at best; workbook XML rarely passes 100:1.
    static constexpr std::uint64_t kMaxRatio = 500;
    static constexpr std::size_t kMaxEntries = 65'536;

private:
    // The entry's bytes as the container holds them, after its local header.
    std::optional<std::span<const std::uint8_t>> entryData(const ZipEntry& entry) const;

    std::span<const std::uint8_t> bytes_;
    std::vector<ZipEntry> entries_;
};

} // namespace spreadsheet
