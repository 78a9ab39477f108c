#pragma once

// The register's goods database file: the magic, then length-framed little-endian records,
// packed without alignment. One place for the bytes; the loader and the sales reports read the
// same frame and goods item block.

#include <cstdint>
#include <string_view>
#include <vector>

namespace goods {

inline constexpr std::string_view kGoodsDatabaseMagic = "RX90BASE";

// The type byte after the length byte.
enum RecordType : std::uint8_t {
    kGoodsRecord = 0,
    kGroupRecord = 1,
    kDiscountRecord = 2,
    kGoodsRecordAlternative = 4, // read like 0, never written
};

// Goods flags byte.
inline constexpr std::uint8_t kWeightUnitFlag = 0x08;
inline constexpr std::uint8_t kNoPayoutsFlag = 0x20;
inline constexpr int kItemKindShift = 6;
// Group print flags.
inline constexpr std::uint8_t kPrintUktzedFlag = 0x40;
inline constexpr std::uint8_t kPrintBarcodeFlag = 0x80;
// Discount condition flags.
inline constexpr std::uint8_t kByDateFlag = 0x01;
inline constexpr std::uint8_t kByTimeFlag = 0x02;
inline constexpr std::uint8_t kByDayFlag = 0x04;

inline constexpr int kDiscountRecordLength = 35;
// TCOD above the low 20 bits of the code and party word.
inline constexpr int kPartyBits = 20;
inline constexpr std::int64_t kSecondsPerDay = 86400;

// Appends the first count bytes of a number, least significant first.
template <typename Int>
void LowBytes(std::vector<std::uint8_t>& out, Int value, int count) {
    auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < count; ++i, bits >>= 8)
        out.push_back(static_cast<std::uint8_t>(bits));
}

} // namespace goods
