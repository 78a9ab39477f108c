#include "spreadsheet/compound_file_extent.h"

#include <algorithm>

namespace spreadsheet {
namespace {

constexpr std::size_t kHeaderSize = 512;
constexpr std::uint32_t kLastRealSector = 0xFFFFFFF9; // above: end of chain, free and the like

std::uint32_t u16At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8;
}

std::uint32_t u32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

} // namespace

bool endsBeforeItsSectors(std::span<const std::uint8_t> header, std::uint64_t fileSize) {
    if (header.size() < kHeaderSize)
        return true;
    const std::uint32_t shift = u16At(header, 30);
    if (shift != 9 && shift != 12)
        return false; // not a header we can measure: damage, not a cut
    const std::uint64_t sectorSize = std::uint64_t(1) << shift;
    // The header fills the first sector; sector 0 follows it.
    const std::uint64_t sectors = fileSize > sectorSize ? (fileSize - sectorSize) / sectorSize : 0;
    std::uint64_t needed = 0;
    const auto need = [&](std::uint32_t sector) {
        if (sector <= kLastRealSector)
            needed = std::max<std::uint64_t>(needed, std::uint64_t(sector) + 1);
    };
    need(u32At(header, 48)); // the directory's first sector
    need(u32At(header, 60)); // the mini allocation table's
    need(u32At(header, 68)); // the first extra sector of allocation table locations
    const std::uint32_t tableSectors = std::min<std::uint32_t>(u32At(header, 44), 109);
    for (std::uint32_t i = 0; i < tableSectors; ++i)
        need(u32At(header, 76 + 4 * std::size_t(i)));
    return needed > sectors;
}

} // namespace spreadsheet
