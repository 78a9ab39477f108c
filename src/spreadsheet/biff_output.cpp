/*
 * Writes little-endian BIFF8 data into a growing byte vector. StreamBuilder appends fields,
 * strings and records, leaving a record's length at zero until endRecord patches it.
 * SharedStringWriter uses that pair to spread the shared string table over an SST record and
 * CONTINUE records, opening a new record when the current one fills. beginRecord and endRecord
 * must alternate, since only the latest start is remembered.
 */
#include "spreadsheet/biff_output.h"

#include "rtl/errors.h"
#include "spreadsheet/biff_record_ids.h"

#include <algorithm>
#include <bit>

namespace spreadsheet::biff {

void StreamBuilder::f64(double value) {
    // The low 32 bits are written first, matching f64At.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    std::uint8_t* at = grow(8);
    putU32(at, static_cast<std::uint32_t>(bits));
    putU32(at + 4, static_cast<std::uint32_t>(bits >> 32));
}

void StreamBuilder::beginRecord(std::uint16_t id) {
    // Kept so that endRecord can find the length field at recordStart_ + 2 and compute the data
    // length as everything after the 4-byte header.
    recordStart_ = bytes_.size();
    u16(id);
    u16(0);
}

void StreamBuilder::endRecord() {
    const std::size_t length = bytes_.size() - recordStart_ - 4;
    // Every caller keeps within the limit; a longer record would be a corrupt file.
    if (length > kMaxRecordData)
        throw rtl::Error(
            QStringLiteral("Запис книги Excel задовгий (%1 байтів); книгу не збережено")
                .arg(length));
    putU16(bytes_.data() + recordStart_ + 2, static_cast<std::uint16_t>(length));
}

void StreamBuilder::record(std::uint16_t id, std::initializer_list<std::uint16_t> fields) {
    // Writes the whole header with its length at once, without beginRecord/endRecord: three fields
    // give a length of 6.
    std::uint8_t* at = grow(4 + 2 * fields.size());
    putU16(at, id);
    putU16(at + 2, static_cast<std::uint16_t>(2 * fields.size()));
    at += 4;
    for (const std::uint16_t field : fields) {
        putU16(at, field);
        at += 2;
    }
}

bool StreamBuilder::needsWideCharacters(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
}

void StreamBuilder::characters(std::u16string_view text, bool wide) {
    std::uint8_t* at = grow(text.size() * (wide ? 2 : 1));
    if (wide) {
        for (const char16_t c : text) {
            putU16(at, c);
            at += 2;
        }
    } else {
        // The narrow path keeps only the low byte, so callers pass wide whenever
        // needsWideCharacters is true.
        for (const char16_t c : text)
            *at++ = static_cast<std::uint8_t>(c);
    }
}

void StreamBuilder::string(QStringView text, bool wideCount) {
    const std::u16string_view chars(reinterpret_cast<const char16_t*>(text.utf16()),
                                    static_cast<std::size_t>(text.size()));
    const bool wide = needsWideCharacters(chars);
    if (wideCount)
        u16(static_cast<std::uint16_t>(chars.size()));
    else
        u8(static_cast<std::uint8_t>(chars.size()));
    // The flag byte follows the count; 1 marks UTF-16 characters.
    u8(wide ? 1 : 0);
    characters(chars, wide);
}

void StreamBuilder::string16(QStringView text) {
    string(text, true);
}

void StreamBuilder::string8(QStringView text) {
    string(text, false);
}

SharedStringWriter::SharedStringWriter(StreamBuilder& out, std::uint32_t references,
                                       std::uint32_t unique)
    : out_(out) {
    out_.beginRecord(kSst);
    // The data begins after the SST header, and the two u32 counts are the first 8 bytes of that
    // data.
    dataStart_ = out_.size();
    out_.u32(references);
    out_.u32(unique);
}

std::size_t SharedStringWriter::room() const {
    // Bytes left in the current record; after nextRecord this resets to the full kMaxRecordData.
    return kMaxRecordData - (out_.size() - dataStart_);
}

void SharedStringWriter::nextRecord() {
    out_.endRecord();
    out_.beginRecord(kContinue);
    dataStart_ = out_.size();
}

void SharedStringWriter::add(std::u16string_view text) {
    const bool wide = StreamBuilder::needsWideCharacters(text);
    const std::size_t width = wide ? 2 : 1;
    // A string's count and flag take 3 bytes and must sit with its first character, so a record
    // with too little room is closed first. With 4 bytes left, a wide string needing 5 moves to a
    // new CONTINUE.
    if (room() < 3 + (text.empty() ? 0 : width))
        nextRecord();
    out_.u16(static_cast<std::uint16_t>(text.size()));
    out_.u8(wide ? 1 : 0);
    while (!text.empty()) {
        // Each CONTINUE that carries the rest of a string begins with a fresh flag byte. With 7
        // bytes left and 5 wide characters, 3 fit, then the last byte cannot hold one and the
        // other 2 go on in a new record.
        if (room() < width) {
            nextRecord();
            out_.u8(wide ? 1 : 0);
        }
        const std::size_t take = std::min(text.size(), room() / width);
        out_.characters(text.substr(0, take), wide);
        text.remove_prefix(take);
    }
}

void SharedStringWriter::finish() {
    // Closes the last SST or CONTINUE record; it must be called once after the last add.
    out_.endRecord();
}

} // namespace spreadsheet::biff
