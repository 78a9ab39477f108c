/*
 * Reads a BIFF8 workbook stream into WorkbookData. The globals substream is read first for the
 * code page, date mode, fonts, formats, XF records, sheet entries and shared strings. Then each
 * worksheet or macro sheet substream is read for cells, row heights and column widths. BiffReader
 * keeps the tables that map file fonts, XFs and SST indexes to the workbook's own fonts, styles
 * and pooled strings, and a ReadBudget charged for every cell and shared string. readBiffWorkbook
 * turns its errors into rtl::FileFormatError naming the file.
 */
#include "spreadsheet/biff_reader.h"

#include "rtl/errors.h"
#include "spreadsheet/biff_input.h"
#include "spreadsheet/biff_record_ids.h"
#include "spreadsheet/read_limits.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

namespace spreadsheet {
namespace {

using namespace biff;

// A problem the user can act on, told in Ukrainian; an error of its own so that no catch of
// rtl::Error or std::exception can miss it on its way to the message naming the file.
class Unsupported : public rtl::Error {
public:
    explicit Unsupported(const QString& problem)
        : rtl::Error(problem) {}
    // The message as given, used on its own as the file error's text.
    const QString& problem() const noexcept { return message(); }
};

// Font and format indexes as the file numbers them, and whether the XF is a style XF (bit 2 of the
// third field).
struct XfRecord {
    std::uint16_t font;
    std::uint16_t format;
    bool styleFormat;
};

struct SheetEntry {
    QString name;
    // Stream offset of the sheet's BOF as BOUNDSHEET gives it; it may not point at one.
    std::uint32_t position = 0;
    SheetVisibility visibility = SheetVisibility::Visible;
    std::uint8_t type = 0; // 0 worksheet, 1 macro sheet, 2 chart, 6 module
};

class BiffReader {
public:
    explicit BiffReader(Bytes stream)
        : stream_(stream) {}

    WorkbookData read() {
        // Must run first: it sets globalsEnd_, the sheet entries, the decoder and the shared
        // strings that the sheet readers use.
        readGlobals();
        const std::vector<std::size_t> substreams = findSubstreams();
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const SheetEntry& entry = entries_[i];
            // A Sheet is made for every entry, charts and modules too, so the sheets keep the
            // file's count and order.
            Sheet& sheet = workbook_.sheets.emplace_back(entry.name);
            sheet.setVisibility(entry.visibility);
            if (entry.type != 0 && entry.type != 1)
                continue; // charts and modules hold no cells
            std::optional<std::size_t> start;
            // The BOUNDSHEET offset is preferred when a BOF is there; otherwise the i-th substream
            // found by scanning is used.
            if (isBofAt(entry.position))
                start = entry.position;
            else if (i < substreams.size())
                start = substreams[i];
            // Two sheets on one substream would repeat its cells for every sheet that names it.
            if (!start || !readStarts_.insert(*start).second)
                throw DamagedStream(
                    QStringLiteral("потоку аркуша немає або він спільний для кількох аркушів"));
            readSheet(*start, sheet);
            sheet.finishReading();
        }
        // WINDOW1's index may name no sheet; the first sheet is used then.
        if (workbook_.activeSheet >= static_cast<int>(workbook_.sheets.size()))
            workbook_.activeSheet = 0;
        return std::move(workbook_);
    }

private:
    // ---- globals ----

    void readGlobals() {
        RecordReader reader(stream_, 0);
        Record record;
        // The stream is read from offset 0, where the globals BOF must be.
        if (!reader.next(record))
            throw Unsupported{
                QStringLiteral("книгу Excel пошкоджено: її потік коротший за один запис")};
        checkFirstBof(record);
        std::vector<XfRecord> xfs;
        while (true) {
            if (!reader.next(record))
                throw DamagedStream(
                    QStringLiteral("загальна частина книги закінчується передчасно"));
            switch (record.id) {
            case kFilePass:
                throw Unsupported{QStringLiteral(
                    "книгу захищено паролем; зніміть пароль в електронній таблиці й збережіть її "
                    "знову")};
            case kCodePage:
                // Replaces the default table, so strings read before the CODEPAGE record keep the
                // default decoding.
                decoder_ = byteDecoderForCodePage(u16At(record.data, 0));
                break;
            case kDateMode:
                // Only the value 1 selects the 1904 date system.
                workbook_.dateSystem1904 = u16At(record.data, 0) == 1;
                break;
            case kWindow1:
                // The u16 at offset 10 of WINDOW1 is taken as the active sheet's index.
                workbook_.activeSheet = u16At(record.data, 10);
                break;
            case kFont:
                readFont(record);
                break;
            case kFormat: {
                // No spreadsheet writes a format code longer than 255 characters; a longer one
                // is damage, and the cells show as general numbers.
                const QString code = readString16(record, 2, decoder_);
                if (code.size() <= 255)
                    workbook_.styles.defineFormat(u16At(record.data, 0), code);
                break;
            }
            case kXf:
                // Cells never use the style formats (bit 2): they need no cell style of ours.
                xfs.push_back({u16At(record.data, 0), u16At(record.data, 2),
                               record.data.size() >= 6 && (u16At(record.data, 4) & 0x0004)});
                break;
            case kBoundSheet:
                readBoundSheet(record);
                break;
            case kSst:
                readSharedStrings(record);
                break;
            case kEof:
                // The position after the globals' EOF; substream scanning and isBofAt start from
                // here.
                globalsEnd_ = reader.position();
                // Built only at EOF, when every FONT record has been read and its index is known.
                buildStyles(xfs);
                return;
            default:
                break;
            }
        }
    }

    void checkFirstBof(const Record& record) {
        // BOF ids of older formats are told to the user as an older format rather than as damage.
        if (record.id == kBofBiff2 || record.id == kBofBiff3 || record.id == kBofBiff4)
            throw Unsupported{olderFormat()};
        if (record.id != kBof)
            throw DamagedStream(QStringLiteral("на початку немає запису BOF"));
        const std::uint16_t version = u16At(record.data, 0);
        if (version < kBiff8Version)
            throw Unsupported{olderFormat()};
        if (u16At(record.data, 2) != kBofGlobals)
            throw DamagedStream(QStringLiteral("перший потік не є загальною частиною книги"));
    }

    static QString olderFormat() {
        return QStringLiteral("це книга старого формату Excel 5.0/95 або давнішого; збережіть її "
                              "у форматі Excel 97-2003 (.xls)");
    }

    // The u16 fields check their own bounds; the size check comes before the raw byte reads at 11
    // and 12. Fonts are numbered in the order of their FONT records.
    void readFont(const Record& record) {
        Font font;
        font.heightTwips = u16At(record.data, 0);
        font.italic = u16At(record.data, 2) & 0x02;
        font.weight = u16At(record.data, 6);
        if (record.data.size() < 14)
            throw DamagedStream(QStringLiteral("закороткий запис FONT"));
        font.family = record.data[11];
        font.charset = record.data[12];
        font.name = readString8(record, 14, decoder_);
        fontRecords_.push_back(workbook_.styles.addFont(font));
    }

    void readBoundSheet(const Record& record) {
        SheetEntry entry;
        entry.position = u32At(record.data, 0);
        if (record.data.size() < 6)
            throw DamagedStream(QStringLiteral("закороткий запис BOUNDSHEET"));
        // The low two bits give the visibility, and 3 is clamped to 2.
        entry.visibility = static_cast<SheetVisibility>(std::min(record.data[4] & 0x03, 2));
        entry.type = record.data[5];
        entry.name = readString8(record, 6, decoder_);
        entries_.push_back(std::move(entry));
    }

    void readSharedStrings(const Record& record) {
        // The strings start at 8, after the total and unique counts; the unique count at offset 4
        // says how many to read.
        FragmentCursor cursor(record, 8);
        const std::size_t declared = u32At(record.data, 4);
        // A damaged count must not make us reserve gigabytes: three bytes is the least a string
        // takes.
        std::size_t bytes = record.data.size();
        for (const Bytes& part : record.continuations)
            bytes += part.size();
        // With a declared count of 4,000,000,000 and 8,224 bytes of data, room for only 2,741 ids
        // is reserved.
        sharedStrings_.reserve(std::min(declared, bytes / 3));
        // Stops at the declared count or at the end of the data, whichever comes first; a LABELSST
        // index past the strings read then throws in readLabelSst.
        for (std::size_t i = 0; i < declared && !cursor.atEnd(); ++i) {
            const std::size_t characters = cursor.u16();
            // Charged before the pool allocates, so an over-limit count throws before memory is
            // taken.
            budget_.takeText(characters);
            StringPool::Id id = 0;
            char16_t* out = workbook_.strings.append(characters, id);
            cursor.readStringBody(characters, out, decoder_);
            sharedStrings_.push_back(id);
        }
    }

    void buildStyles(const std::vector<XfRecord>& xfs) {
        xfStyles_.reserve(xfs.size());
        for (const auto& [fontIndex, format, styleFormat] : xfs) {
            // Style XFs get style 0, keeping xfStyles_ indexed by the file's XF number.
            if (styleFormat) {
                xfStyles_.push_back(0);
                continue;
            }
            // Font index 4 does not exist in the file's numbering; those above it are shifted.
            std::size_t record = fontIndex < 4 ? fontIndex : fontIndex - 1u;
            if (fontIndex == 4 || record >= fontRecords_.size())
                record = 0;
            const std::uint16_t font = fontRecords_.empty() ? 0 : fontRecords_[record];
            xfStyles_.push_back(workbook_.styles.addStyle({font, format}));
        }
    }

    // ---- substreams ----

    bool isBofAt(std::size_t position) const {
        // The offset must lie after the globals and leave room for a header and a version, so
        // offsets into the globals or past the end never count.
        return position >= globalsEnd_ && position + 8 <= stream_.size() &&
               u16At(stream_, position) == kBof;
    }

    // The BOF positions of the substreams after the globals, in order; a fallback for sheet
    // offsets that do not point at a BOF.
    std::vector<std::size_t> findSubstreams() const {
        std::vector<std::size_t> starts;
        RecordReader reader(stream_, globalsEnd_);
        Record record;
        // Depth skips the BOF/EOF pairs of embedded charts, so only top-level BOFs are collected;
        // the scan stops once there is one per sheet entry.
        int depth = 0;
        try {
            while (starts.size() < entries_.size() && reader.next(record)) {
                if (record.id == kBof && depth++ == 0)
                    starts.push_back(record.offset);
                else if (record.id == kEof && depth > 0)
                    --depth;
            }
        } catch (const DamagedStream&) {
            // Whatever was found before the damage may still serve.
        }
        return starts;
    }

    std::uint16_t styleOf(std::uint16_t xf) const {
        // An XF number past those read gets style 0.
        return xf < xfStyles_.size() ? xfStyles_[xf] : 0;
    }

    // Columns past what any spreadsheet shows can only be garbage. Every cell counts against
    // the workbook's limits, with its text, however many cells share it.
    void put(Sheet& sheet, std::uint16_t row, Cell cell) {
        // Dropped before the budget is charged, so such cells cost nothing.
        if (cell.column >= Sheet::kMaxColumns)
            return;
        budget_.takeCells(
            1, cell.kind == CellKind::Text ? workbook_.strings.view(cell.textId()).size() : 0);
        sheet.appendCell(row, cell);
    }

    void putNumber(Sheet& sheet, Bytes data, double value) {
        const std::uint16_t column = u16At(data, 2);
        // Every cell record starts with row, column and XF as u16 at offsets 0, 2 and 4.
        put(sheet, u16At(data, 0), Cell::number(column, styleOf(u16At(data, 4)), value));
    }

    void putText(Sheet& sheet, Bytes data, const QString& text) {
        const auto id = workbook_.strings.add(text);
        put(sheet, u16At(data, 0), Cell::text(u16At(data, 2), styleOf(u16At(data, 4)), id));
    }

    struct PendingFormula {
        // Set by a FORMULA whose cached result is a string still to come in a STRING record.
        bool waiting = false;
        std::uint16_t row = 0;
        std::uint16_t column = 0;
        std::uint16_t style = 0;
    };

    // What a sheet's records leave for the records after them.
    struct SheetReading {
        Sheet& sheet;
        int nested = 0; // inside an embedded chart's own BOF ... EOF
        // A formula whose string result follows in a STRING record, maybe after other records.
        PendingFormula pending;
    };

    void readSheet(std::size_t start, Sheet& sheet) {
        RecordReader reader(stream_, start);
        Record record;
        // The start was checked to hold a BOF, either by isBofAt or by the substream scan.
        reader.next(record); // the BOF
        SheetReading reading{sheet, 0, {}};
        while (true) {
            if (!reader.next(record))
                throw DamagedStream(QStringLiteral("аркуш закінчується передчасно"));
            // Everything inside an embedded chart is skipped until its matching EOF, including
            // nested BOF/EOF pairs.
            if (reading.nested > 0) {
                if (record.id == kBof)
                    ++reading.nested;
                else if (record.id == kEof)
                    --reading.nested;
                continue;
            }
            // Only an EOF at the sheet's own level ends it; a sheet without one throws.
            if (record.id == kEof)
                return;
            readSheetRecord(record, reading);
        }
    }

    void readSheetRecord(const Record& record, SheetReading& reading) {
        Sheet& sheet = reading.sheet;
        const Bytes data = record.data;
        switch (record.id) {
        case kBof:
            ++reading.nested; // an embedded chart
            break;
        case kLabelSst:
            readLabelSst(sheet, data);
            break;
        case kLabel:
        case kRString:
            putText(sheet, data, readString16(record, 6, decoder_));
            break;
        case kNumber:
            putNumber(sheet, data, f64At(data, 6));
            break;
        case kRk:
            putNumber(sheet, data, decodeRk(u32At(data, 6)));
            break;
        case kMulRk:
            readMulRk(sheet, data);
            break;
        case kBoolErr:
            readBoolErr(sheet, data);
            break;
        case kFormula:
            // Each FORMULA replaces what is pending, so a string result whose STRING record never
            // came is dropped.
            reading.pending = readFormula(sheet, data);
            break;
        case kString:
            readFormulaString(record, reading);
            break;
        case kRow:
            readRow(sheet, data);
            break;
        case kColInfo:
            readColInfo(sheet, data);
            break;
        default:
            break;
        }
    }

    void readLabelSst(Sheet& sheet, Bytes data) {
        // The SST index is a u32 at offset 6, after the common cell header.
        const std::uint32_t index = u32At(data, 6);
        if (index >= sharedStrings_.size())
            throw DamagedStream(QStringLiteral("номер спільного тексту поза межами"));
        put(sheet, u16At(data, 0),
            Cell::text(u16At(data, 2), styleOf(u16At(data, 4)), sharedStrings_[index]));
    }

    void readMulRk(Sheet& sheet, Bytes data) {
        const std::uint16_t row = u16At(data, 0);
        const std::uint16_t first = u16At(data, 2);
        // After row and first column come 6-byte entries of XF and RK, then a last-column u16. A
        // 30-byte record holds (30 − 6) / 6 = 4 cells.
        const std::size_t count = data.size() >= 6 ? (data.size() - 6) / 6 : 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t at = 4 + 6 * i;
            put(sheet, row,
                Cell::number(static_cast<std::uint16_t>(first + i), styleOf(u16At(data, at)),
                             decodeRk(u32At(data, at + 2))));
        }
    }

    void readBoolErr(Sheet& sheet, Bytes data) {
        if (data.size() < 8)
            throw DamagedStream(QStringLiteral("закороткий запис BOOLERR"));
        const std::uint16_t column = u16At(data, 2);
        const std::uint16_t style = styleOf(u16At(data, 4));
        put(sheet, u16At(data, 0),
            data[7] ? Cell::error(column, style, data[6])
                    : Cell::boolean(column, style, data[6] != 0));
    }

    void readFormulaString(const Record& record, SheetReading& reading) {
        PendingFormula& pending = reading.pending;
        // A STRING record with no formula waiting for it adds nothing.
        if (!pending.waiting)
            return;
        const auto id = workbook_.strings.add(readString16(record, 0, decoder_));
        put(reading.sheet, pending.row, Cell::text(pending.column, pending.style, id));
        pending.waiting = false;
    }

    static void readRow(Sheet& sheet, Bytes data) {
        const std::uint16_t height = u16At(data, 6) & 0x7FFF;
        if (u16At(data, 12) & 0x0040) // a height the user set
            sheet.setRowHeight(u16At(data, 0), height);
    }

    void readColInfo(Sheet& sheet, Bytes data) const {
        const std::uint16_t first = u16At(data, 0);
        // Columns past 255 are ignored. The int loop counter keeps last = 255 from wrapping.
        const std::uint16_t last = std::min<std::uint16_t>(u16At(data, 2), 255);
        // Converts 1/256-character units to a width rounded to hundredths: 2560 gives (10 × 7 − 5)
        // / 7 = 9.29.
        const double width = std::round((u16At(data, 4) / 256.0 * 7 - 5) / 7 * 100) / 100;
        const ColumnLayout layout{std::max(width, 0.0), styleOf(u16At(data, 6))};
        for (int column = first; column <= last; ++column)
            sheet.setColumn(column, layout);
    }

    // The cached result of a formula cell; a string result arrives in a later STRING record.
    PendingFormula readFormula(Sheet& sheet, Bytes data) {
        const std::uint16_t row = u16At(data, 0);
        const std::uint16_t column = u16At(data, 2);
        const std::uint16_t style = styleOf(u16At(data, 4));
        if (data.size() < 14)
            throw DamagedStream(QStringLiteral("закороткий запис FORMULA"));
        // Unless bytes 12–13 are 0xFFFF, bytes 6–13 hold a double result. Otherwise byte 6 gives
        // the result type: 0 string to follow, 1 boolean, 2 error, 3 empty string.
        if (u16At(data, 12) != 0xFFFF) {
            put(sheet, row, Cell::number(column, style, f64At(data, 6)));
            return {};
        }
        switch (data[6]) {
        case 0:
            return {true, row, column, style};
        case 1:
            put(sheet, row, Cell::boolean(column, style, data[8] != 0));
            break;
        case 2:
            put(sheet, row, Cell::error(column, style, data[8]));
            break;
        case 3:
            put(sheet, row, Cell::text(column, style, emptyString()));
            break;
        // Other result types add no cell.
        default:
            break;
        }
        return {};
    }

    StringPool::Id emptyString() {
        // Added to the pool once on first use and shared by every empty-string formula result.
        if (!emptyString_)
            emptyString_ = workbook_.strings.add(std::u16string_view());
        return *emptyString_;
    }

    Bytes stream_;
    WorkbookData workbook_;
    // The default maps each byte to the same code point; only a CODEPAGE of 1251 changes it.
    ByteDecoder decoder_ = byteDecoderForCodePage(1200);
    std::vector<std::uint16_t> fontRecords_; // file font record -> our font
    std::vector<std::uint16_t> xfStyles_;    // file XF -> our style
    std::vector<StringPool::Id> sharedStrings_;
    std::vector<SheetEntry> entries_;
    std::set<std::size_t> readStarts_;
    std::size_t globalsEnd_ = 0;
    std::optional<StringPool::Id> emptyString_;
    ReadBudget budget_;
};

} // namespace

WorkbookData readBiffWorkbook(std::span<const std::uint8_t> stream, const QString& fileName) {
    try {
        return BiffReader(stream).read();
    } catch (const Unsupported& unsupported) {
        throw rtl::FileFormatError(fileName, unsupported.problem());
    } catch (const DamagedStream& damage) {
        throw rtl::FileFormatError(
            fileName, QStringLiteral("книгу Excel пошкоджено, її дані не вдається прочитати: ") +
                          damage.message());
    } catch (const rtl::FileFormatError&) {
        throw;
    } catch (const rtl::Error& error) {
        // Beyond what the program reads (read_limits.h).
        throw rtl::FileFormatError(fileName, error.message());
    }
}

} // namespace spreadsheet
