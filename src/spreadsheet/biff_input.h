#pragma once

// Bounds-checked reading of a BIFF8 workbook stream: the record frame with its CONTINUE
// fragments, little-endian fields, and Unicode strings that may cross fragment boundaries.
// Running past the data raises DamagedStream, saying what is damaged; callers turn it into a
// message naming the file.

#include "rtl/errors.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace spreadsheet::biff {

using Bytes = std::span<const std::uint8_t>;

class DamagedStream : public rtl::Error {
public:
    using rtl::Error::Error;
};

inline std::uint16_t u16At(Bytes data, std::size_t offset) {
    if (offset + 2 > data.size())
        throw DamagedStream(QStringLiteral("поле виходить за кінець свого запису"));
    return static_cast<std::uint16_t>(data[offset] | data[offset + 1] << 8);
}

inline std::uint32_t u32At(Bytes data, std::size_t offset) {
    if (offset + 4 > data.size())
        throw DamagedStream(QStringLiteral("поле виходить за кінець свого запису"));
    return static_cast<std::uint32_t>(data[offset]) |
           static_cast<std::uint32_t>(data[offset + 1]) << 8 |
           static_cast<std::uint32_t>(data[offset + 2]) << 16 |
           static_cast<std::uint32_t>(data[offset + 3]) << 24;
}

double f64At(Bytes data, std::size_t offset);

struct Record {
    std::uint16_t id = 0;
    std::size_t offset = 0; // of the header within the stream
    Bytes data;
    std::vector<Bytes> continuations; // the data of the CONTINUE records that follow it
};

// Walks the records of a stream from a position; every following CONTINUE is attached to the
// record before it.
class RecordReader {
public:
    RecordReader(Bytes stream, std::size_t position)
        : stream_(stream)
        , position_(position) {}
    // False at the end of the stream; throws when a record's length runs past the end.
    bool next(Record& record);
    std::size_t position() const { return position_; }

private:
    bool readHeader(std::uint16_t& id, Bytes& data);

    Bytes stream_;
    std::size_t position_;
};

// Single-byte characters of strings stored "compressed": Latin-1 by the format, or the code page
// that the workbook names when a writer put code page bytes there.
using ByteDecoder = std::array<char16_t, 256>;
ByteDecoder byteDecoderForCodePage(std::uint16_t codePage);

// Reads through a record and its CONTINUE fragments as one sequence, except that character data
// re-reads its width flag at each fragment boundary, as the format requires.
class FragmentCursor {
public:
    explicit FragmentCursor(const Record& record, std::size_t offset = 0);

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    void skip(std::size_t count);
    bool atEnd();

    // A string's flags (and run and extension counts) follow at the cursor; its character count
    // was read by the caller. Writes the characters to out.
    void readStringBody(std::size_t characters, char16_t* out, const ByteDecoder& decoder);

private:
    bool nextFragment();
    Bytes current() const {
        return index_ == 0 ? record_->data : record_->continuations[index_ - 1];
    }

    const Record* record_;
    std::size_t index_ = 0;
    std::size_t offset_ = 0;
};

// XLUnicodeString (16-bit count) and ShortXLUnicodeString (8-bit count) at an offset of a record.
QString readString16(const Record& record, std::size_t offset, const ByteDecoder& decoder);
QString readString8(const Record& record, std::size_t offset, const ByteDecoder& decoder);

// The value of an RK number: a 30-bit signed integer or the top of a double, maybe /100.
double decodeRk(std::uint32_t rk);

} // namespace spreadsheet::biff
