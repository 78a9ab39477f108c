/*
 * Splits a table file's bytes into three sections and joins three sections back into bytes.
 * splitTableFile reads a 4-byte little-endian length and checks it against the bytes left before
 * taking a view of that length, for each section in turn. The views point into the caller's bytes
 * and are valid only while those bytes live. tableFileBytes writes each length then its bytes,
 * reserving the exact total first.
 */
#include "TxtTable/table_file_format.h"

#include "rtl/errors.h"

#include <array>
#include <cstdint>
#include <limits>

namespace txt {

namespace {

constexpr std::size_t kLengthBytes = 4;

} // namespace

TableFileSections splitTableFile(std::span<const char> bytes, const QString& fileName) {
    std::array<std::string_view, kTableFileSections> sections;
    std::size_t at = 0;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        // The offset never passes the end, because each length was checked against what was left,
        // so this subtraction cannot wrap.
        if (bytes.size() - at < kLengthBytes)
            throw rtl::IoError(fileName, QStringLiteral("файл закінчується до довжини розділу %1 "
                                                        "(пошкоджений або не файл таблиці)")
                                             .arg(number));
        std::uint32_t length = 0;
        // Bytes are read low first: 0x10 0x00 0x00 0x00 gives 16, and 0x00 0x01 0x00 0x00 gives
        // 256.
        for (std::size_t b = 0; b < kLengthBytes; ++b)
            length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + b]))
                      << (8 * b);
        at += kLengthBytes;
        const std::size_t left = bytes.size() - at;
        if (length > left)
            throw rtl::IoError(fileName, QStringLiteral("розділ %1 має %2 байт, а у файлі "
                                                        "залишилося %3 (пошкоджений або не файл "
                                                        "таблиці)")
                                             .arg(number)
                                             .arg(length)
                                             .arg(left));
        sections[i] = std::string_view(bytes.data() + at, length);
        at += length;
    }
    // Leftover bytes are a FileFormatError, while a file cut short is an IoError.
    if (at != bytes.size())
        throw rtl::FileFormatError(fileName,
                                   QStringLiteral("після трьох розділів таблиці є ще %1 "
                                                  "байт (пошкоджений або не файл таблиці)")
                                       .arg(bytes.size() - at));
    return {sections[0], sections[1], sections[2]};
}

std::string tableFileBytes(const TableFileSections& sections, const QString& fileName) {
    const std::array<std::string_view, kTableFileSections> parts{
        sections.freeText, sections.headerAndSums, sections.cells};
    // Each section adds its 4 length bytes, so sections of 5, 0 and 20 bytes give 37.
    std::size_t size = 0;
    for (const std::string_view part : parts)
        size += kLengthBytes + part.size();
    std::string bytes;
    bytes.reserve(size);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Checked before the cast below, which would otherwise silently drop the high bits of the
        // length.
        if (parts[i].size() > std::numeric_limits<std::uint32_t>::max())
            throw rtl::IoError(fileName, QStringLiteral("розділ %1 довший, ніж уміщує файл таблиці "
                                                        "(%2 байт)")
                                             .arg(i + 1)
                                             .arg(parts[i].size()));
        const auto length = static_cast<std::uint32_t>(parts[i].size());
        for (std::size_t b = 0; b < kLengthBytes; ++b)
            bytes += static_cast<char>((length >> (8 * b)) & 0xFF);
        bytes += parts[i];
    }
    return bytes;
}

} // namespace txt
