/*
 * Writes a ZIP archive in memory, every number little-endian through putU16 and putU32. add
 * appends a local header, the name, and the XML followed by kParserOverread blanks, recording
 * where the header starts. finish appends one central directory record per recorded entry and then
 * the end record, so every add must come before finish.
 */
#include "spreadsheet/orcus_input_container.h"

namespace spreadsheet {
namespace {

// Writes the low two bytes of value, low byte first; any higher bits are dropped.
void putU16(std::string& out, std::uint32_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

// Low half first, so 0x12345678 becomes the bytes 78 56 34 12.
void putU32(std::string& out, std::uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

} // namespace

// Sizes fit 32 bits: the directory's limits allow 512 MiB in all. No checksums: liborcus
// does not read them.
void OrcusInputContainer::add(std::string_view name, std::string_view xml) {
    const auto offset = static_cast<std::uint32_t>(bytes_.size());
    // The padding counts as part of the entry's data, so a reader of the entry finds the blanks
    // inside it and a parser's overread stays within the part.
    const auto size = static_cast<std::uint32_t>(xml.size() + kParserOverread);
    putU32(bytes_, 0x04034b50);
    putU16(bytes_, 20);
    putU16(bytes_, 0);
    putU16(bytes_, 0); // stored
    putU32(bytes_, 0);
    putU32(bytes_, 0);
    // Compressed and uncompressed sizes are equal because the data is stored as is.
    putU32(bytes_, size);
    putU32(bytes_, size);
    putU16(bytes_, static_cast<std::uint32_t>(name.size()));
    putU16(bytes_, 0);
    bytes_ += name;
    bytes_ += xml;
    bytes_.append(kParserOverread, ' ');
    entries_.push_back({std::string(name), offset, size});
}

std::string_view OrcusInputContainer::finish() {
    // The directory starts where the last entry ends; the end record points back to this offset.
    const auto directory = static_cast<std::uint32_t>(bytes_.size());
    for (const Entry& entry : entries_) {
        putU32(bytes_, 0x02014b50);
        putU16(bytes_, 20);
        putU16(bytes_, 20);
        putU16(bytes_, 0);
        putU16(bytes_, 0);
        putU32(bytes_, 0);
        putU32(bytes_, 0);
        putU32(bytes_, entry.size);
        putU32(bytes_, entry.size);
        putU16(bytes_, static_cast<std::uint32_t>(entry.name.size()));
        putU16(bytes_, 0);
        putU16(bytes_, 0);
        putU16(bytes_, 0);
        putU16(bytes_, 0);
        putU32(bytes_, 0);
        putU32(bytes_, entry.offset);
        bytes_ += entry.name;
    }
    const auto directorySize = static_cast<std::uint32_t>(bytes_.size() - directory);
    putU32(bytes_, 0x06054b50);
    putU16(bytes_, 0);
    putU16(bytes_, 0);
    putU16(bytes_, static_cast<std::uint32_t>(entries_.size()));
    putU16(bytes_, static_cast<std::uint32_t>(entries_.size()));
    putU32(bytes_, directorySize);
    putU32(bytes_, directory);
    putU16(bytes_, 0);
    const std::size_t size = bytes_.size();
    bytes_.append(kParserOverread, ' ');
    // The view ends at the end record while the blanks after it stay readable. It points into
    // bytes_, so it lasts only while this container lives unchanged.
    return {bytes_.data(), size};
}

} // namespace spreadsheet
