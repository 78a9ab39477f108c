/*
 * Converts between code page 1251 bytes and UTF-16 through two tables: a fixed table for the upper
 * half of the byte range, and a 64K reverse table built from it on first use. Decoding is one
 * lookup per byte, so the output has as many units as the input has bytes. Encoding normalises to
 * NFC and swaps the apostrophe only when some unit has no byte. After that, each character still
 * without one becomes a single '?', which can be reported as lost or collected into a list.
 */
#include "rtl/codepage1251.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace rtl {
namespace {

// Bytes 0x80..0xFF; 0x98 has no character and maps to U+0098, as Windows converts it.
constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Unicode -> byte for every UTF-16 unit, built once; 0 where the code page has no such character.
struct ReverseTable {
    // Zero-initialised, so every unit the loops below leave unset reads 0, the mark for no byte;
    // the character 0 itself is told apart by hasForm.
    std::array<std::uint8_t, 0x10000> bytes{};
    constexpr ReverseTable() {
        for (unsigned i = 0; i < 0x80; ++i)
            bytes[i] = static_cast<std::uint8_t>(i);
        for (unsigned i = 0; i < kHighHalf.size(); ++i)
            bytes[kHighHalf[i]] = static_cast<std::uint8_t>(0x80 + i);
    }
};

// A function-local static: the 64 KiB table is built on the first call and shared afterwards, its
// initialisation made thread-safe by the language.
const ReverseTable& reverseTable() {
    static const ReverseTable table;
    return table;
}

} // namespace

// Writes exactly bytes.size() units and never checks the room at out; the char is made unsigned
// first so bytes above 0x7F index the upper table.
void fromCp1251(std::span<const char> bytes, char16_t* out) {
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = b < 0x80 ? char16_t(b) : kHighHalf[b - 0x80];
    }
}

QString fromCp1251(std::span<const char> bytes) {
    // Uninitialized skips zero-filling, since the loop overwrites every unit; empty input gives an
    // empty string.
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    fromCp1251(bytes, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

namespace {

// Sizes bytes (a QByteArray or a std::vector<char>) for the text and fills it in place: a table
// of 75,000 rows converts a million cells.
template <class Bytes>
void convertToCp1251(QStringView text, Bytes& bytes, bool* lost, QString* missing = nullptr) {
    const ReverseTable& table = reverseTable();
    const auto hasForm = [&](char16_t c) {
        return c == 0 || table.bytes[c] != 0;
    };
    QString normalised;
    if (!std::all_of(text.begin(), text.end(), [&](QChar c) { return hasForm(c.unicode()); })) {
        // Rare, so the common text is not copied: only text with a character beyond the code
        // page may compose into it.
        normalised = text.toString().normalized(QString::NormalizationForm_C);
        normalised.replace(QChar(0x02BC), QChar(0x2019));
        text = normalised;
    }
    if (lost)
        *lost = false;
    // Sized for one byte per UTF-16 unit, the most the loop can write, since a surrogate pair
    // yields a single '?'; trimmed to what was written at the end.
    bytes.resize(static_cast<decltype(bytes.size())>(text.size()));
    char* const start = bytes.data();
    char* out = start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (hasForm(c)) {
            *out++ = static_cast<char>(table.bytes[c]);
            continue;
        }
        // A high surrogate followed by a low one is one character and yields one '?'; a lone
        // surrogate counts as one unit.
        const qsizetype length = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                                         QChar::isLowSurrogate(text[i + 1].unicode())
                                     ? 2
                                     : 1;
        // The contains check lists each missing character once, in the order first met.
        if (missing != nullptr && !missing->contains(text.mid(i, length)))
            missing->append(text.mid(i, length));
        i += length - 1;
        *out++ = '?';
        if (lost)
            *lost = true;
    }
    bytes.resize(static_cast<decltype(bytes.size())>(out - start));
}

} // namespace

QByteArray toCp1251(QStringView text, bool* lost) {
    QByteArray bytes;
    convertToCp1251(text, bytes, lost);
    return bytes;
}

void toCp1251(QStringView text, std::vector<char>& bytes, bool* lost) {
    convertToCp1251(text, bytes, lost);
}

// Runs the same conversion only to collect its list; the bytes are discarded.
QString missingFromCp1251(QStringView text) {
    QByteArray bytes;
    QString missing;
    convertToCp1251(text, bytes, nullptr, &missing);
    return missing;
}

} // namespace rtl
