#pragma once

// Building a BIFF8 workbook stream: little-endian fields, records with their length patched in,
// Unicode strings, and the shared string table split over CONTINUE records by the format's rules.

#include <QStringView>
#include <cstdint>
#include <string_view>
#include <vector>

namespace spreadsheet::biff {

inline void putU16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void putU32(std::uint8_t* at, std::uint32_t value) {
    putU16(at, static_cast<std::uint16_t>(value));
    putU16(at + 2, static_cast<std::uint16_t>(value >> 16));
}

class StreamBuilder {
public:
    std::vector<std::uint8_t>& bytes() { return bytes_; }
    std::size_t size() const { return bytes_.size(); }
    void reserve(std::size_t bytes) { bytes_.reserve(bytes); }
    // Room for count more bytes, to be filled by the caller.
    std::uint8_t* grow(std::size_t count) {
        const std::size_t at = bytes_.size();
        bytes_.resize(at + count);
        return bytes_.data() + at;
    }

    void u8(std::uint8_t value) { *grow(1) = value; }
    void u16(std::uint16_t value) { putU16(grow(2), value); }
    void u32(std::uint32_t value) { putU32(grow(4), value); }
    void f64(double value);
    void zeros(std::size_t count) { grow(count); }
    void patchU32(std::size_t at, std::uint32_t value) { putU32(bytes_.data() + at, value); }

    // Starts a record; its length is filled in by endRecord. One record holds at most 8224 bytes.
    void beginRecord(std::uint16_t id);
    void endRecord();
    // A record of fixed little-endian u16 fields.
    void record(std::uint16_t id, std::initializer_list<std::uint16_t> fields);

    // XLUnicodeString (16-bit count) or ShortXLUnicodeString (8-bit count): 8-bit characters
    // when every character fits, UTF-16 otherwise.
    void string16(QStringView text);
    void string8(QStringView text);

    // Characters as the format stores them: 8-bit when all are below 256.
    static bool needsWideCharacters(std::u16string_view text);
    void characters(std::u16string_view text, bool wide);

private:
    void string(QStringView text, bool wideCount);

    std::vector<std::uint8_t> bytes_;
    std::size_t recordStart_ = 0;
};

// Writes the SST record and as many CONTINUE records as it needs: a string's header and first
// character stay together, and character data cut at a record boundary goes on after a fresh
// width flag.
class SharedStringWriter {
public:
    SharedStringWriter(StreamBuilder& out, std::uint32_t references, std::uint32_t unique);
    void add(std::u16string_view text);
    void finish();

private:
    std::size_t room() const;
    void nextRecord();

    StreamBuilder& out_;
    std::size_t dataStart_ = 0;
};

} // namespace spreadsheet::biff
