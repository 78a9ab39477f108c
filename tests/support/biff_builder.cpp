/*
 * Writes little-endian BIFF bytes: integers go low byte first, each QChar becomes two such bytes,
 * and records frames each record as its id, a 16-bit length and its data. workbookStream writes
 * the globals with a zero placeholder for each sheet's offset. It then patches each placeholder
 * with the stream size at the point where that sheet's BOF is appended.
 */
#include "support/biff_builder.h"

#include "spreadsheet/compound_file.h"

namespace test_support {

ByteVector u16s(std::initializer_list<std::uint16_t> values) {
    ByteVector out;
    for (const auto v : values) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return out;
}

ByteVector u32s(std::initializer_list<std::uint32_t> values) {
    ByteVector out;
    for (const auto v : values)
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return out;
}

ByteVector utf16(const QString& text) {
    ByteVector out;
    for (const QChar c : text) {
        out.push_back(static_cast<std::uint8_t>(c.unicode()));
        out.push_back(static_cast<std::uint8_t>(c.unicode() >> 8));
    }
    return out;
}

ByteVector operator+(ByteVector a, const ByteVector& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

ByteVector records(const std::vector<Record>& list) {
    ByteVector out;
    for (const Record& record : list)
        out = out + u16s({record.id, static_cast<std::uint16_t>(record.data.size())}) + record.data;
    return out;
}

ByteVector workbookStream(const std::vector<Record>& globals,
                          const std::vector<SheetRecords>& sheets, std::uint16_t bofVersion) {
    const Record globalsBof{0x0809, u16s({bofVersion, 0x0005, 0, 0}) + u32s({0, 0})};
    ByteVector head = records({globalsBof}) + records(globals);
    std::vector<std::size_t> offsetFields;
    for (const SheetRecords& sheet : sheets) {
        // Skips the 4-byte record header to reach the first data field, which is the offset
        // placeholder.
        offsetFields.push_back(head.size() + 4);
        ByteVector data =
            u32s({0}) + ByteVector{0, 0, static_cast<std::uint8_t>(sheet.name.size()), 0};
        data.insert(data.end(), sheet.name.begin(), sheet.name.end());
        head = head + records({{0x0085, data}});
    }
    head = head + records({{0x000A, {}}});
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const auto offset = static_cast<std::uint32_t>(head.size());
        for (int b = 0; b < 4; ++b)
            head[offsetFields[i] + static_cast<std::size_t>(b)] =
                static_cast<std::uint8_t>(offset >> (8 * b));
        head = head + records({{0x0809, u16s({bofVersion, 0x0010, 0, 0}) + u32s({0, 0})}}) +
               records(sheets[i].cells) + records({{0x000A, {}}});
    }
    return head;
}

ByteVector xlsFile(const ByteVector& stream, const char* streamName) {
    return spreadsheet::writeCompoundFile(streamName, stream);
}

} // namespace test_support
