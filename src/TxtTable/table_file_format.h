#pragma once

// The table file: three sections, each a 32-bit little-endian length N followed by N bytes of
// code page 1251 text: the caller's free text, the header and sums, the grid's text. No magic,
// version or checksum: the file is exactly the three sections.

#include <QString>
#include <span>
#include <string>
#include <string_view>

namespace txt {

inline constexpr int kTableFileSections = 3;

struct TableFileSections {
    std::string_view freeText;
    std::string_view headerAndSums;
    std::string_view cells;
};

// Views into the bytes. A file that ends inside a length or a section is an IoError, bytes after
// the third section a FileFormatError; both name the file. A length is only compared with what
// is left, never used to allocate.
TableFileSections splitTableFile(std::span<const char> bytes, const QString& fileName);

// The file's bytes; a section longer than a 32-bit length can say is an IoError naming the file.
std::string tableFileBytes(const TableFileSections& sections, const QString& fileName);

} // namespace txt
