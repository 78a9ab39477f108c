#pragma once

// Walking the records of a goods database file (and of the sales report files, which share the
// frame): the magic, then records found from their length bytes alone.

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace goods {

// One record's bytes, from its length byte on.
using RecordBytes = std::span<const std::uint8_t>;

enum class WalkResult {
    Complete,
    WrongMagic, // "Помилкова сигнатура файлу!"
    Damaged,    // a length byte below 2, or a record too short for its type's fields
    Truncated,  // the file ends inside a record
    ShortFile,  // the file is shorter than the magic
};

// What a walk does with a record that starts within the last 8 bytes of the file (after the
// first record): the goods database keeps it when it ends exactly at the end of the file (a short
// last group record is not lost); the sales reports ignore those bytes, as their loading loop does.
enum class LastBytes { WholeRecordKept, Ignored };

// Calls visit with each record's type byte and bytes (length byte included, cut at the end of
// the file); visit returns false when the record is too short for its fields, which ends the walk
// as damaged, or as truncated when the file ended inside the record. Records of any type are passed
// on. A record that starts within the last 8 bytes of the file is treated as lastBytes says;
// other trailing bytes are ignored.
WalkResult walkRecords(std::span<const std::uint8_t> file, std::string_view magic,
                       const std::function<bool(std::uint8_t, RecordBytes)>& visit,
                       LastBytes lastBytes = LastBytes::WholeRecordKept);

} // namespace goods
