/*
 * Assembles ZIP archives byte by byte from a list of parts. zipCrc32 computes the checksum for
 * stored parts, and zipContainer writes each part's local header and data while building the
 * matching central-directory record, then appends the directory and its end record. A part's
 * declared size and stored bytes are set independently, so tests can build archives whose headers
 * disagree with their content. xlsxWithSheet and odsWithContent wrap zipContainer with the fixed
 * parts of a minimal workbook around XML the caller supplies.
 */
#pragma once

// Hand-made ZIP containers for tests and fuzz targets: workbooks whose parts we write
// ourselves (damaged XML, sizes that lie, parts that inflate to far more than they take).
// Header-only, so that the fuzz targets can use it without the test support library.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace test_support {

struct ZipPart {
    std::string name;
    std::string data;               // as stored: deflated bytes when method is 8
    std::uint16_t method = 0;       // 0 stored, 8 deflated
    std::uint32_t declaredSize = 0; // the uncompressed size to declare; 0: data's own size
};

// Reflected CRC-32 as ZIP uses it, one bit at a time: 0u - (crc & 1u) is all ones when the low bit
// is set and zero otherwise, so the polynomial is folded in only for those bits. Empty data gives
// 0.
inline std::uint32_t zipCrc32(std::string_view data) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : data) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string zipContainer(const std::vector<ZipPart>& parts) {
    std::string out;
    std::string directory;
    // Both helpers write little-endian, as ZIP requires; u16 keeps only the low 16 bits of its
    // value.
    auto u16 = [](std::string& to, std::uint32_t value) {
        to += static_cast<char>(value & 0xFF);
        to += static_cast<char>((value >> 8) & 0xFF);
    };
    auto u32 = [&](std::string& to, std::uint32_t value) {
        u16(to, value & 0xFFFF);
        u16(to, value >> 16);
    };
    for (const ZipPart& part : parts) {
        // Where this local header starts, recorded in the central-directory entry so a reader can
        // find the part.
        const auto offset = static_cast<std::uint32_t>(out.size());
        // Only stored parts get a real CRC; deflated data is not inflated here, so its entries
        // carry 0.
        const std::uint32_t crc = part.method == 0 ? zipCrc32(part.data) : 0;
        const auto size = static_cast<std::uint32_t>(part.data.size());
        // A declaredSize of 0 means the true length, so only an empty part declares an
        // uncompressed size of zero.
        const std::uint32_t declared = part.declaredSize ? part.declaredSize : size;
        const auto nameLength = static_cast<std::uint32_t>(part.name.size());
        // Local file header: signature, version needed 20, flags 0, method, time and date, CRC,
        // compressed and uncompressed sizes, name length and an empty extra field, followed by the
        // name and the bytes as given.
        u32(out, 0x04034b50);
        u16(out, 20);
        u16(out, 0);
        u16(out, part.method);
        u32(out, 0); // time and date
        u32(out, crc);
        u32(out, size);
        u32(out, declared);
        u16(out, nameLength);
        u16(out, 0);
        out += part.name;
        out += part.data;

        // The central-directory record repeats those fields and adds version made by, empty
        // comment, disk number, attributes and this part's offset; it is kept apart and appended
        // after all the data.
        u32(directory, 0x02014b50);
        u16(directory, 20);
        u16(directory, 20);
        u16(directory, 0);
        u16(directory, part.method);
        u32(directory, 0);
        u32(directory, crc);
        u32(directory, size);
        u32(directory, declared);
        u16(directory, nameLength);
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0);
        u16(directory, 0);
        u32(directory, 0);
        u32(directory, offset);
        directory += part.name;
    }
    const auto directoryOffset = static_cast<std::uint32_t>(out.size());
    out += directory;
    // End of central directory: disk numbers 0, the entry count twice, the directory's size and
    // offset, and no comment.
    u32(out, 0x06054b50);
    u16(out, 0);
    u16(out, 0);
    u16(out, static_cast<std::uint32_t>(parts.size()));
    u16(out, static_cast<std::uint32_t>(parts.size()));
    u32(out, static_cast<std::uint32_t>(directory.size()));
    u32(out, directoryOffset);
    u16(out, 0);
    return out;
}

// The smallest .xlsx our reader takes: one sheet "S" whose worksheet XML is given, and the shared
// texts' part when one is given.
inline std::string xlsxWithSheet(std::string_view worksheet, std::string_view workbookExtra = {},
                                 std::string_view sharedStrings = {}) {
    // The shared-strings relationship is listed only when a shared-strings part is given, so
    // relationships and parts match either way.
    const std::string sharedStringsLink =
        sharedStrings.empty()
            ? std::string()
            : R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)";
    // workbookExtra is spliced inside the workbook element before sheets, so callers can add
    // elements there.
    std::vector<ZipPart> parts = {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
</Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)"},
        {"xl/workbook.xml",
         std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)") +
             std::string(workbookExtra) +
             R"(<sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)" +
             sharedStringsLink + "</Relationships>"},
        {"xl/worksheets/sheet1.xml", std::string(worksheet)},
    };
    if (!sharedStrings.empty())
        parts.push_back({"xl/sharedStrings.xml", std::string(sharedStrings)});
    return zipContainer(parts);
}

// The smallest .ods our reader takes, with the given content.xml.
inline std::string odsWithContent(std::string_view content) {
    // The mimetype part comes first and stored, as OpenDocument readers expect.
    return zipContainer({
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
        {"META-INF/manifest.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2">
<manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.spreadsheet"/>
<manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
</manifest:manifest>)"},
        {"content.xml", std::string(content)},
    });
}

} // namespace test_support
