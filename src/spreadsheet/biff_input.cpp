/*
 * Low-level readers for a BIFF8 stream. RecordReader walks record headers and gathers the CONTINUE
 * records that follow. FragmentCursor then reads a record's data and continuations as one byte
 * sequence for strings. Helpers decode doubles, RK numbers and the single-byte character table.
 * Every read past the available bytes throws DamagedStream. A cursor keeps a pointer to its
 * Record, so the record must outlive the cursor.
 */
#include "spreadsheet/biff_input.h"

#include "rtl/codepage1251.h"
#include "spreadsheet/biff_record_ids.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace spreadsheet::biff {

// The bounds are checked once for all eight bytes. The low 32-bit word comes first, as the stream
// is little-endian.
double f64At(Bytes data, std::size_t offset) {
    if (offset + 8 > data.size())
        throw DamagedStream(QStringLiteral("поле виходить за кінець свого запису"));
    const std::uint64_t bits = static_cast<std::uint64_t>(u32At(data, offset)) |
                               static_cast<std::uint64_t>(u32At(data, offset + 4)) << 32;
    return std::bit_cast<double>(bits);
}

// Fewer than four bytes left counts as a normal end (false), but a declared length that runs past
// the stream throws. At position 100 with length 10, data is bytes 104–113 and the position moves
// to 114.
bool RecordReader::readHeader(std::uint16_t& id, Bytes& data) {
    if (position_ + 4 > stream_.size())
        return false;
    id = u16At(stream_, position_);
    const std::size_t length = u16At(stream_, position_ + 2);
    if (position_ + 4 + length > stream_.size())
        throw DamagedStream(QStringLiteral("запис виходить за кінець потоку"));
    data = stream_.subspan(position_ + 4, length);
    position_ += 4 + length;
    return true;
}

bool RecordReader::next(Record& record) {
    // Taken before the header is read, so it holds the header's offset; continuations are cleared
    // because callers reuse one Record.
    record.offset = position_;
    record.continuations.clear();
    if (!readHeader(record.id, record.data))
        return false;
    while (position_ + 4 <= stream_.size() && u16At(stream_, position_) == kContinue) {
        std::uint16_t id = 0;
        Bytes data;
        // The loop condition already ensured a whole header, so the result can be ignored; a bad
        // length still throws.
        readHeader(id, data);
        record.continuations.push_back(data);
    }
    return true;
}

// Every byte maps to the same code point by default. Only code page 1251 replaces the upper half,
// 0x80–0xFF, one byte at a time through rtl::fromCp1251.
ByteDecoder byteDecoderForCodePage(std::uint16_t codePage) {
    ByteDecoder decoder{};
    for (std::size_t i = 0; i < decoder.size(); ++i)
        decoder[i] = static_cast<char16_t>(i);
    if (codePage == 1251) {
        for (std::size_t i = 0x80; i < decoder.size(); ++i) {
            const char byte = static_cast<char>(i);
            decoder[i] = rtl::fromCp1251(std::span(&byte, 1))[0].unicode();
        }
    }
    return decoder;
}

// An offset past the data is clamped, so the cursor starts at the end of the record data and the
// first read moves on to the continuations.
FragmentCursor::FragmentCursor(const Record& record, std::size_t offset)
    : record_(&record)
    , offset_(std::min(offset, record.data.size())) {}

// Index 0 is the record's own data, and index k is continuation k − 1; false once the last
// continuation is current.
bool FragmentCursor::nextFragment() {
    if (index_ >= record_->continuations.size())
        return false;
    ++index_;
    offset_ = 0;
    return true;
}

// Moves past exhausted and empty fragments as a side effect, so the next read starts on a fragment
// with bytes left.
bool FragmentCursor::atEnd() {
    while (offset_ >= current().size())
        if (!nextFragment())
            return true;
    return false;
}

std::uint8_t FragmentCursor::u8() {
    if (atEnd())
        throw DamagedStream(QStringLiteral("дані тексту закінчуються передчасно"));
    return current()[offset_++];
}

std::uint16_t FragmentCursor::u16() {
    // The low byte is read in a separate statement so that the two reads happen in order, and a
    // field may span two fragments.
    const std::uint16_t low = u8();
    return static_cast<std::uint16_t>(low | u8() << 8);
}

std::uint32_t FragmentCursor::u32() {
    const std::uint32_t low = u16();
    return low | static_cast<std::uint32_t>(u16()) << 16;
}

// Skips may cross fragment boundaries; each step takes what is left of the current fragment.
void FragmentCursor::skip(std::size_t count) {
    while (count > 0) {
        if (atEnd())
            throw DamagedStream(QStringLiteral("дані тексту закінчуються передчасно"));
        const std::size_t step = std::min(count, current().size() - offset_);
        offset_ += step;
        count -= step;
    }
}

void FragmentCursor::readStringBody(std::size_t characters, char16_t* out,
                                    const ByteDecoder& decoder) {
    // Bit 0 of the flags selects two-byte characters, bit 3 a u16 count of 4-byte formatting runs,
    // and bit 2 a u32 extension length. The runs and extension follow the characters and are
    // skipped at the end: flags 0x09 with 2 runs skip 8 bytes.
    std::uint8_t flags = u8();
    const std::size_t runs = (flags & 0x08) ? u16() : 0;
    const std::size_t extension = (flags & 0x04) ? u32() : 0;
    bool wide = flags & 0x01;
    std::size_t left = characters;
    while (left > 0) {
        // A new fragment in the middle of character data starts with its own flag byte, of which
        // only the width bit is used.
        if (offset_ >= current().size()) {
            // Character data cut at a record boundary goes on with a fresh width flag.
            if (!nextFragment())
                throw DamagedStream(QStringLiteral("дані тексту закінчуються передчасно"));
            if (current().empty())
                continue;
            flags = current()[offset_++];
            wide = flags & 0x01;
            continue;
        }
        const Bytes fragment = current();
        const std::size_t width = wide ? 2 : 1;
        const std::size_t available = (fragment.size() - offset_) / width;
        // Only a single byte is left while reading two-byte characters, so one character would be
        // split over two fragments.
        if (available == 0)
            throw DamagedStream(QStringLiteral("знак розірвано між двома записами"));
        const std::size_t take = std::min(left, available);
        const std::uint8_t* in = fragment.data() + offset_;
        if (wide) {
            for (std::size_t i = 0; i < take; ++i)
                out[i] = static_cast<char16_t>(in[2 * i] | in[2 * i + 1] << 8);
        } else {
            for (std::size_t i = 0; i < take; ++i)
                out[i] = decoder[in[i]];
        }
        out += take;
        left -= take;
        offset_ += take * width;
    }
    skip(runs * 4 + extension);
}

namespace {

QString readStringAt(FragmentCursor& cursor, std::size_t characters, const ByteDecoder& decoder) {
    // Left uninitialized because readStringBody writes every character or throws.
    QString text(static_cast<qsizetype>(characters), Qt::Uninitialized);
    cursor.readStringBody(characters, reinterpret_cast<char16_t*>(text.data()), decoder);
    return text;
}

} // namespace

QString readString16(const Record& record, std::size_t offset, const ByteDecoder& decoder) {
    FragmentCursor cursor(record, offset);
    const std::size_t characters = cursor.u16();
    return readStringAt(cursor, characters, decoder);
}

QString readString8(const Record& record, std::size_t offset, const ByteDecoder& decoder) {
    FragmentCursor cursor(record, offset);
    const std::size_t characters = cursor.u8();
    return readStringAt(cursor, characters, decoder);
}

// Bit 1 marks an integer, bit 0 a division by 100. For 0x193, bit 1 is set, 0x193 >> 2 = 100 and
// bit 0 gives 1.0. Otherwise the 30 high bits become the top of a double whose low 32 bits are
// zero.
double decodeRk(std::uint32_t rk) {
    double value = 0;
    if (rk & 0x02) {
        // A signed 30-bit integer: shift the signed word, never the unsigned one.
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        value = std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
    }
    return (rk & 0x01) ? value / 100 : value;
}

} // namespace spreadsheet::biff
