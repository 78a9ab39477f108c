/*
 * Turns the bytes of a ZIP workbook into WorkbookData. It reads the central directory, decides the
 * kind from the mimetype entry or the part names, and checks the declared sizes; then readXlsx or
 * readOds fills the workbook through an OrcusImportFactory. For .xlsx, liborcus's importer gets
 * the workbook, its relationships and the other XML parts, each passed through checkXmlPart first.
 * In place of the shared texts and worksheets it gets stubs: our own passes read those parts,
 * before and after it. For .ods our own pass reads everything. readZipWorkbook turns every failure
 * into rtl::FileFormatError naming the file, and it refuses a workbook left without sheets.
 */
#include "spreadsheet/zip_workbook_file.h"

#include "rtl/errors.h"
#include "spreadsheet/cell_display_text.h"
#include "spreadsheet/file_sniffer.h"
#include "spreadsheet/iso_date_time.h"
#include "spreadsheet/odf_content_values.h"
#include "spreadsheet/ooxml_sheet_values.h"
#include "spreadsheet/ooxml_workbook_part.h"
#include "spreadsheet/orcus_import_factory.h"
#include "spreadsheet/orcus_input_container.h"
#include "spreadsheet/xml_part_check.h"
#include "spreadsheet/zip_directory.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <optional>
#include <orcus/exception.hpp>
#include <orcus/orcus_xlsx.hpp>
#include <orcus/stream.hpp>
#include <orcus/zip_archive.hpp>
#include <set>

namespace spreadsheet {
namespace {

constexpr std::string_view kOdsMediaType = "application/vnd.oasis.opendocument.spreadsheet";

enum class ZipKind { Xlsx, Ods };

// The parts of the container, inflated one at a time straight into padded buffers.
class PartReader {
public:
    // Holds a reference, so the directory, and through it the file's bytes, must outlive the
    // reader.
    explicit PartReader(const ZipDirectory& directory)
        : directory_(directory) {}
    // Empty when the container lacks the entry.
    PaddedText read(std::string_view name) const {
        const ZipEntry* entry = directory_.find(name);
        // A missing part yields only the padding blanks, with a text length of 0.
        if (entry == nullptr)
            return PaddedText(std::string(kParserOverread, ' '), 0);
        std::optional<std::string> text = directory_.content(*entry, kParserOverread);
        // A listed part that does not inflate to its declared size throws an error naming the
        // part; readZipWorkbook adds the file name to it.
        if (!text)
            throw rtl::Error(
                QStringLiteral("файл пошкоджено або обрізано: частину \"%1\" архіву "
                               "ZIP не вдається розпакувати")
                    .arg(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
        return PaddedText(std::move(*text), static_cast<std::size_t>(entry->uncompressedSize));
    }

private:
    const ZipDirectory& directory_;
};

// Only parts named like this are handed to liborcus; every other entry is left out of its input.
bool isXml(std::string_view name) {
    return name.ends_with(".xml") || name.ends_with(".rels");
}

// A worksheet as liborcus gets it: our own pass reads the cells, so its importer only appends
// the sheet.
constexpr std::string_view kWorksheetStub =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
    "<sheetData/></worksheet>";

// The shared texts as liborcus gets them: our own pass has read them already.
constexpr std::string_view kSharedStringsStub =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>";

std::optional<double> isoDateSerial(const OrcusImportFactory& factory, std::string_view text) {
    const auto date = parseIsoDateTime(text);
    if (!date)
        return std::nullopt;
    // The day fraction is added to the whole-day serial: a fraction of 0.5 on a date whose serial
    // is 45000 gives 45000.5. A date with no serial gives nothing, and the cell falls back to
    // text.
    const auto serial = factory.dateSerial(date->year, date->month, date->day);
    return serial ? std::optional(*serial + date->dayFraction) : std::nullopt;
}

// Nothing for a value that does not read as its kind (a damaged number or text index).
std::optional<Cell> ooxmlCell(OrcusImportFactory& factory, const OoxmlCell& cell) {
    const auto column = static_cast<std::uint16_t>(cell.column);
    const std::uint16_t style = OrcusImportFactory::fileFormat(cell.format);
    const std::string_view value = cell.value;
    switch (cell.kind) {
    case OoxmlCell::Kind::Number: {
        double number = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        // The whole text must parse and be finite. "12abc" stops early, "1e400" is out of range,
        // and "inf" parses but is not finite, so each gives nothing and the caller drops the cell.
        if (error != std::errc() || end != value.data() + value.size() || !std::isfinite(number))
            return std::nullopt;
        return Cell::number(column, style, number);
    }
    case OoxmlCell::Kind::SharedString: {
        std::size_t index = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), index);
        if (error != std::errc() || end != value.data() + value.size())
            return std::nullopt;
        const auto id = factory.sharedString(index);
        // An index for which factory.sharedString gives nothing also drops the cell.
        return id ? std::optional(Cell::text(column, style, *id)) : std::nullopt;
    }
    case OoxmlCell::Kind::Error:
        return Cell::error(column, style, errorCodeOfText(value));
    case OoxmlCell::Kind::Boolean:
        // Any text other than "1" or "true" reads as false.
        return Cell::boolean(column, style, value == "1" || value == "true");
    case OoxmlCell::Kind::IsoDate:
        if (const auto serial = isoDateSerial(factory, value))
            return Cell::number(column, OrcusImportFactory::kDateFormat, *serial);
        // An ISO date that does not convert falls through and is kept as its text.
        break;
    case OoxmlCell::Kind::Text:
        break;
    }
    return Cell::text(column, style, factory.addText(value));
}

void readXlsx(const ZipDirectory& directory, WorkbookData& workbook) {
    // Our passes come first: they check every XML part before liborcus parses it and hand it the
    // parts padded (see orcus_input_container.h). liborcus reads the workbook and its styles; the
    // shared texts are read by our own pass before it, the worksheets after it, and it gets stubs
    // of both.
    const PartReader container(directory);
    OrcusInputContainer input;
    // Names already handed to liborcus: each part enters the input only once, and a later step
    // that finds its name taken skips it.
    std::set<std::string, std::less<>> added;
    const PaddedText workbookXml = container.read("xl/workbook.xml");
    const PaddedText relationships = container.read("xl/_rels/workbook.xml.rels");
    // These two parts go to liborcus unchanged, after the check. readOoxmlWorkbookPart below reads
    // the same texts for the sheet list, the shared-text part and the settings.
    for (const auto& [name, xml] : {std::pair("xl/workbook.xml", &workbookXml),
                                    std::pair("xl/_rels/workbook.xml.rels", &relationships)}) {
        checkXmlPart(xml->text());
        input.add(name, xml->text());
        added.insert(name);
    }
    const OoxmlWorkbookPart part = readOoxmlWorkbookPart(workbookXml.text(), relationships.text());
    OrcusImportFactory factory(workbook);
    // The shared texts are read before any worksheet because ooxmlCell looks them up by index.
    // Only the stub enters the input, and only when the directory lists the part.
    if (!part.sharedStrings.empty() && directory.find(part.sharedStrings) &&
        added.insert(part.sharedStrings).second) {
        const PaddedText xml = container.read(part.sharedStrings);
        readSharedStrings(
            xml.text(), [&](std::string_view text) { factory.get_shared_strings()->append(text); });
        input.add(part.sharedStrings, kSharedStringsStub);
    }
    // ownSheet[i] marks the sheets whose cells are read after the import. A sheet whose part is
    // unnamed, missing or already added keeps false and stays without cells; that covers two
    // sheets naming one part, or a sheet naming the workbook part.
    std::vector<bool> ownSheet(part.sheets.size());
    for (std::size_t i = 0; i < part.sheets.size(); ++i) {
        const std::string& name = part.sheets[i].part;
        if (name.empty() || !directory.find(name) || !added.insert(name).second)
            continue;
        ownSheet[i] = true;
        input.add(name, kWorksheetStub);
    }
    // Every other XML part goes to liborcus in full, after the check; names added above are
    // skipped.
    for (const ZipEntry& entry : directory.entries()) {
        if (!isXml(entry.name) || !added.insert(entry.name).second)
            continue;
        const PaddedText xml = container.read(entry.name);
        checkXmlPart(xml.text());
        input.add(entry.name, xml.text());
    }

    // The factory receives what liborcus imports, including the sheets that the cell pass below
    // fills by position.
    orcus::orcus_xlsx filter(&factory);
    filter.read_stream(input.finish());
    // Set after the import, so these values from our own reading of the workbook part are the ones
    // kept.
    workbook.dateSystem1904 = part.dateSystem1904;
    workbook.activeSheet = part.activeSheet;
    // liborcus appends the sheets in the same order; a count that differs means it skipped
    // one, and then positions would name the wrong sheet.
    if (part.sheets.size() == workbook.sheets.size()) {
        for (std::size_t i = 0; i < part.sheets.size(); ++i) {
            workbook.sheets[i].setVisibility(part.sheets[i].visibility);
            if (!ownSheet[i])
                continue;
            // One worksheet inflated at a time.
            const PaddedText xml = container.read(part.sheets[i].part);
            // Cells that ooxmlCell cannot read are left out; the rest go to sheet i at their row.
            readSheetCells(xml.text(), [&](const OoxmlCell& cell) {
                if (const auto stored = ooxmlCell(factory, cell))
                    factory.putCell(i, cell.row, *stored);
            });
        }
    }
    factory.finish();
}

Cell odfCell(OrcusImportFactory& factory, const OdfCell& cell) {
    const auto column = static_cast<std::uint16_t>(cell.column);
    using Kind = OdfCell::Kind;
    using F = OrcusImportFactory;
    switch (cell.kind) {
    case Kind::Number:
        return Cell::number(column, F::kNoFormat, cell.number);
    case Kind::Date: {
        const auto serial = factory.dateSerial(cell.year, cell.month, cell.day);
        // A date with no serial still leaves a cell, as empty text, instead of being dropped.
        return serial ? Cell::number(column, F::kDateFormat, *serial + cell.number)
                      : Cell::text(column, F::kNoFormat, factory.addText({}));
    }
    case Kind::Time:
        // A time of a day or more is a duration, and reads as such.
        return Cell::number(column, cell.number >= 1 ? F::kDurationFormat : F::kTimeFormat,
                            cell.number);
    case Kind::Percent:
        return Cell::number(column, F::kPercentFormat, cell.number);
    case Kind::Boolean:
        return Cell::boolean(column, F::kNoFormat, cell.number != 0);
    case Kind::Error:
        return Cell::error(column, F::kNoFormat, errorCodeOfText(cell.text));
    case Kind::Text:
        break;
    }
    return Cell::text(column, F::kNoFormat, factory.addText(cell.text));
}

// Our own pass reads .ods whole (see odf_content_values.h); the factory stores what it reads.
void readOds(const ZipDirectory& directory, WorkbookData& workbook) {
    OrcusImportFactory factory(workbook);
    const PartReader container(directory);
    OdfStyles styles;
    // styles.xml is optional; without it the default OdfStyles stay.
    if (directory.find("styles.xml")) {
        // The styles only tell how floats are shown: a part that does not read costs the
        // workbook nothing but that.
        try {
            readOdfStyles(container.read("styles.xml").text(), styles);
        } catch (const std::exception&) {
            styles = OdfStyles();
        }
    }
    // kindOf only chooses .ods when content.xml is listed; a damaged one still throws from read.
    const PaddedText content = container.read("content.xml");
    OdfContentHandlers handlers;
    // readOdfContent calls these handlers as it meets each element; nullDate sets the origin from
    // which the factory's date serials count.
    handlers.nullDate = [&](int year, int month, int day) {
        factory.get_global_settings()->set_origin_date(year, month, day);
    };
    handlers.table = [&](const OdfTable& table) {
        // The new sheet's index is the current sheet count, so sheets are numbered from 0 in
        // document order, matching the sheet index that later cells carry.
        factory.append_sheet(static_cast<orcus::spreadsheet::sheet_t>(workbook.sheets.size()),
                             table.name);
        workbook.sheets.back().setVisibility(table.visibility);
    };
    // A repeated cell or row shares one copy of its text.
    handlers.cells = [&](const OdfCell& cell, int count) {
        // count is the repeat count: one Cell, and so one stored text, stands for all of them.
        factory.putCells(cell.sheet, cell.row, odfCell(factory, cell), count);
    };
    handlers.copyRow = [&](std::size_t sheet, int row, int copies) {
        factory.copyRow(sheet, row, copies);
    };
    readOdfContent(content.text(), handlers, styles);
    factory.finish();
}

ZipKind kindOf(const ZipDirectory& directory, const QString& fileName) {
    std::string_view mediaType;
    if (const ZipEntry* mimetype = directory.find("mimetype"))
        if (const auto stored = directory.storedBytes(*mimetype))
            mediaType = {reinterpret_cast<const char*>(stored->data()), stored->size()};
    // The media type counts only when the mimetype entry is stored uncompressed; a compressed one
    // leaves it empty. The .ods test comes first, so a container that passes both tests reads as
    // .ods.
    if (mediaType == kOdsMediaType && directory.find("content.xml"))
        return ZipKind::Ods;
    if (directory.find("xl/workbook.xml") && directory.find("[Content_Types].xml"))
        return ZipKind::Xlsx;
    // Any other ZIP is described from its entry names and media type.
    std::vector<std::string> names;
    for (const ZipEntry& entry : directory.entries())
        names.push_back(entry.name);
    throw rtl::FileFormatError(fileName, describeForeignZip(names, mediaType));
}

QString damagedReason() {
    return QStringLiteral("файл пошкоджено або обрізано, його дані не вдається прочитати");
}

} // namespace

WorkbookData readZipWorkbook(std::span<const std::uint8_t> bytes, const QString& fileName) {
    const auto directory = ZipDirectory::read(bytes);
    if (!directory)
        throw rtl::FileFormatError(
            fileName, QStringLiteral("файл пошкоджено або обрізано: архів ZIP не читається"));
    // The kind is decided before the limits are checked, so a ZIP that is not a workbook is
    // reported as such even when its sizes would also be refused.
    const ZipKind kind = kindOf(*directory, fileName);
    directory->checkLimits(fileName);

    WorkbookData workbook;
    try {
        if (kind == ZipKind::Xlsx)
            readXlsx(*directory, workbook);
        else
            readOds(*directory, workbook);
    } catch (const rtl::FileFormatError&) {
        // This error already names the file and passes through unchanged. An rtl::Error raised
        // while reading a part, such as PartReader's, gets the file name in the handler below.
        throw;
    } catch (const rtl::Error& error) {
        throw rtl::FileFormatError(fileName, error.message());
    } catch (const orcus::zip_error&) {
        throw rtl::FileFormatError(
            fileName, QStringLiteral("файл пошкоджено або обрізано: архів ZIP не читається"));
    } catch (const orcus::general_error&) {
        // Malformed XML and parts that contradict the format alike.
        throw rtl::FileFormatError(
            fileName, QStringLiteral("файл пошкоджено: частину книги (XML) не вдається прочитати"));
    } catch (const std::bad_alloc&) {
        // Running out of memory while reading gets its own message instead of the generic one
        // below.
        throw rtl::FileFormatError(fileName,
                                   QStringLiteral("книга надто велика, для неї бракує пам'яті"));
    } catch (const std::exception&) {
        throw rtl::FileFormatError(fileName, damagedReason());
    }
    // An import that produced no sheet at all is refused.
    if (workbook.sheets.empty())
        throw rtl::FileFormatError(fileName, QStringLiteral("книга не містить жодного аркуша"));
    // An active sheet outside the list, such as -1, or 5 with 3 sheets, falls back to the first
    // sheet.
    if (workbook.activeSheet < 0 ||
        workbook.activeSheet >= static_cast<int>(workbook.sheets.size()))
        workbook.activeSheet = 0;
    return workbook;
}

} // namespace spreadsheet
