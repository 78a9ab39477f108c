#pragma once

// The register's sales report files: a signature, then records framed like those of the goods
// database file. A period record holds four sales counters, a shift record eight, each followed by
// the goods item block.

#include <cstdint>
#include <string_view>

namespace reports {

inline constexpr std::string_view kCurrentSignature = "RX90GDCR";
inline constexpr std::string_view kPeriodSignature = "RX90GDPR";

enum RecordType : std::uint8_t {
    kShiftRecord = 3,
    kPeriodRecord = 5,
};

// Unsigned 48-bit counts of thousandths.
inline constexpr int kCounterBytes = 6;
inline constexpr int kPeriodCounters = 4; // KOLSALE, KOLRET, SUMSALE, SUMRET
inline constexpr int kShiftCounters = 8;  // ... SALEDISK, RETDISK, SALENAC, RETNAC

} // namespace reports
