/*
 * Serialises WorkbookData into a BIFF8 workbook stream. checkLimits rejects what the format cannot
 * hold, then BiffWriter writes the globals substream and one worksheet substream per sheet into a
 * StreamBuilder. collectSharedStrings must run first: the SST written with the globals and the
 * LABELSST records written later both depend on cellStrings_, which writeCells consumes in the
 * same sheet, row and cell order. Each BOUNDSHEET record gets a zero placeholder, and write()
 * later fills it with that sheet's BOF offset. Cell styles map onto XF indices through xfOf, which
 * counts on the 21 built-in XFs coming before the workbook's own XFs.
 */
#include "spreadsheet/biff_writer.h"

#include "rtl/errors.h"
#include "spreadsheet/biff_output.h"
#include "spreadsheet/biff_record_ids.h"
#include "spreadsheet/column_name.h"
#include "spreadsheet/shared_string_index.h"
#include "spreadsheet/sheet_limits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace spreadsheet {
namespace {

using namespace biff;

// The sixteenth built-in XF (builtins[15]); cells with style 0 use it, and so does every ROW
// record.
constexpr std::uint16_t kDefaultCellXf = 15;
// Own styles follow the 21 built-in XFs, so style s (s ≥ 1) becomes XF 20 + s.
constexpr std::uint16_t kFirstOwnXf = 21;
constexpr std::uint16_t kDefaultRowHeight = 255; // twips
// Rows are grouped by index / 32, and each group writes its ROW records before its cells.
constexpr int kRowsPerBlock = 32;

// write() calls this before anything is written, so a rejected workbook produces no partial
// stream.
void checkLimits(const WorkbookData& workbook) {
    if (workbook.sheets.empty())
        throw rtl::Error(QStringLiteral("Книга не містить жодного аркуша, її не можна зберегти"));
    // The sheet list (TABID) must fit in one record.
    if (workbook.sheets.size() > kMaxRecordData / 2)
        throw rtl::Error(QStringLiteral("Книга має %1 аркушів, а файл Excel 97-2003 вміщує не "
                                        "більше %2. Книгу не збережено.")
                             .arg(workbook.sheets.size())
                             .arg(kMaxRecordData / 2));
    // A caption must have 1 to 31 characters and none of [ ] : * ? / \.
    for (const Sheet& sheet : workbook.sheets) {
        const QString& caption = sheet.Caption();
        if (caption.isEmpty() || caption.size() > 31 ||
            std::any_of(caption.begin(), caption.end(),
                        [](QChar c) { return QStringView(u"[]:*?/\\").contains(c); }))
            throw rtl::Error(QStringLiteral("Назва аркуша \"%1\" не годиться для файлу Excel "
                                            "97-2003 (від 1 до 31 символу, без [ ] : * ? / \\)")
                                 .arg(caption));
        // Checks each sheet against the row, column and text-length limits of .xls; the trailing
        // text of the message suggests .xlsx instead.
        checkSheetSize(sheet, workbook.strings,
                       {QStringLiteral("файл Excel 97-2003"), kXlsMaxRows, kXlsMaxColumns,
                        kXlsMaxTextLength, QStringLiteral("; збережіть її у форматі .xlsx")});
    }
}

// The 21 cell formats every workbook starts with: 15 style formats, the default cell format
// and five built-in number styles.
void writeBuiltinXfs(StreamBuilder& out) {
    struct Builtin {
        std::uint16_t font, format, type;
        std::uint8_t used;
    };
    std::array<Builtin, 21> builtins{};
    // In the 15 style XFs, entries 1 and 2 use font 1, entries 3 and 4 use font 2, and the rest
    // use font 0; XF 0 gets used-flags 0 and the others 0xF4.
    for (std::size_t i = 0; i < 15; ++i) {
        const std::uint16_t font = (i == 1 || i == 2) ? 1 : (i == 3 || i == 4) ? 2 : 0;
        builtins[i] = {font, 0, 0xFFF5, static_cast<std::uint8_t>(i == 0 ? 0x00 : 0xF4)};
    }
    // XF 15 is a cell XF (type 0x0001), not a style XF, and is the one kDefaultCellXf points at.
    builtins[15] = {0, 0, 0x0001, 0x00};
    // XFs 16 to 20 use font 1 and these format ids; writeStyles refers to them as XFs 0x10 to
    // 0x14.
    const std::array<std::uint16_t, 5> numberStyles = {0x2B, 0x29, 0x2C, 0x2A, 0x09};
    for (std::size_t i = 0; i < numberStyles.size(); ++i)
        builtins[16 + i] = {1, numberStyles[i], 0xFFF5, 0xF8};
    for (const Builtin& xf : builtins) {
        out.beginRecord(kXf);
        out.u16(xf.font);
        out.u16(xf.format);
        out.u16(xf.type);
        out.u8(0x20); // bottom aligned
        out.u8(0);
        out.u8(0);
        out.u8(xf.used);
        out.zeros(8);
        out.u16(0x20C0); // automatic pattern colours
        out.endRecord();
    }
}

// Keeps a reference to the workbook, so the WorkbookData must outlive the writer.
class BiffWriter {
public:
    explicit BiffWriter(const WorkbookData& workbook)
        : workbook_(workbook) {}

    // The order matters: limits first, then shared strings (fills cellStrings_ and sizes out_),
    // then globals (creates the offset placeholders), then the sheets.
    std::vector<std::uint8_t> write() {
        checkLimits(workbook_);
        collectSharedStrings();
        writeGlobals();
        // The patch is done before writeSheet, so the stored offset is the position of that
        // sheet's BOF record.
        for (std::size_t i = 0; i < workbook_.sheets.size(); ++i) {
            out_.patchU32(sheetOffsetFields_[i], static_cast<std::uint32_t>(out_.size()));
            writeSheet(workbook_.sheets[i], static_cast<int>(i) == workbook_.activeSheet);
        }
        // Below 4096 bytes the stream would land in the compound file's mini stream, which
        // some readers cannot read.
        if (out_.size() < 4096)
            out_.zeros(4096 - out_.size());
        return std::move(out_.bytes());
    }

private:
    // Also sizes the stream once, so that it is never copied while it grows.
    void collectSharedStrings() {
        // These totals over all sheets are used only to reserve space in cellStrings_ and out_.
        std::size_t cells = 0;
        std::size_t rows = 0;
        for (const Sheet& sheet : workbook_.sheets) {
            rows += sheet.rows().size();
            for (const SheetRow& row : sheet.rows())
                cells += row.cells.size();
        }
        cellStrings_.reserve(cells);
        // Cells that share a text of the pool (as a read workbook's do) look it up once: the
        // shared string index + 1 of each text seen, 0 for one not seen yet. The texts the cells
        // use are counted first, as the most the index will hold.
        std::vector<std::uint32_t> indexOfText(workbook_.strings.size(), 0);
        // The first pass marks each text id once (value 1) to count distinct ids, which bounds the
        // number of pool entries; the marks are cleared afterwards so the vector can be reused.
        std::size_t textsUsed = 0;
        for (const Sheet& sheet : workbook_.sheets)
            for (const SheetRow& row : sheet.rows())
                for (const Cell& cell : row.cells)
                    if (cell.kind == CellKind::Text && indexOfText[cell.textId()] == 0) {
                        indexOfText[cell.textId()] = 1;
                        ++textsUsed;
                    }
        std::fill(indexOfText.begin(), indexOfText.end(), 0);
        sharedStrings_.reserve(textsUsed);
        std::size_t stringBytes = 0;
        for (const Sheet& sheet : workbook_.sheets)
            for (const SheetRow& row : sheet.rows())
                for (const Cell& cell : row.cells) {
                    if (cell.kind != CellKind::Text)
                        continue;
                    // On the second pass, a text id seen before reuses its stored value: a stored
                    // 5 pushes SST index 4 without looking up the text again.
                    std::uint32_t& seen = indexOfText[cell.textId()];
                    if (seen != 0) {
                        cellStrings_.push_back(seen - 1);
                        continue;
                    }
                    const std::u16string_view text = workbook_.strings.view(cell.textId());
                    // Empty texts get no SST entry and push nothing. writeCells writes BLANK for
                    // them without advancing nextCellString_, so both walks stay in step.
                    if (text.empty())
                        continue;
                    // Different text ids with equal text can share one SST entry, because insert
                    // may return an existing index; bytes are counted only when texts() grows.
                    const std::size_t known = sharedStrings_.texts().size();
                    const std::uint32_t index = sharedStrings_.insert(text);
                    cellStrings_.push_back(index);
                    seen = index + 1;
                    // The estimate for a new string is 3 bytes plus 2 per UTF-16 unit, so 10 units
                    // count as 23 bytes.
                    if (sharedStrings_.texts().size() > known)
                        stringBytes += 3 + 2 * text.size();
                }
        // Strings with their CONTINUE headers, 18 bytes a cell at most, 20 a row, and the rest.
        out_.reserve(stringBytes + stringBytes / 8000 * 5 + cells * 18 + rows * 20 + 65536);
    }

    // Style 0 maps to XF 15 and style s to 21 + s − 1; for example, style 3 maps to XF 23. This
    // matches writeOwnXfs, which writes style 1 right after the 21 built-ins.
    std::uint16_t xfOf(std::uint16_t style) const {
        return style == 0 ? kDefaultCellXf : static_cast<std::uint16_t>(kFirstOwnXf + style - 1);
    }

    void writeBof(std::uint16_t type) {
        out_.beginRecord(kBof);
        out_.u16(kBiff8Version);
        out_.u16(type);
        out_.u16(0x2775); // build
        out_.u16(0x07CD); // year
        out_.u32(0x000080C9);
        out_.u32(0x00000206);
        out_.endRecord();
    }

    void writeGlobals() {
        writeBof(kBofGlobals);
        out_.record(kInterfaceHdr, {1200});
        out_.record(kMms, {0});
        out_.record(kInterfaceEnd, {});
        out_.beginRecord(kWriteAccess);
        out_.string16(u"RX90");
        // Appends 105 space bytes after the name, counting the name as 7 of the record's 112 data
        // bytes.
        out_.bytes().insert(out_.bytes().end(), 112 - 7, ' ');
        out_.endRecord();
        out_.record(kCodePage, {1200});
        out_.record(kDsf, {0});
        // TABID holds ids 1 to n at two bytes per sheet; checkLimits keeps n at most 8224 / 2 =
        // 4112, so the record fits.
        out_.beginRecord(kTabId);
        for (std::size_t i = 0; i < workbook_.sheets.size(); ++i)
            out_.u16(static_cast<std::uint16_t>(i + 1));
        out_.endRecord();
        out_.record(kFnGroupCount, {14});
        out_.record(kWindowProtect, {0});
        out_.record(kProtect, {0});
        out_.record(kPassword, {0});
        out_.record(kProt4Rev, {0});
        out_.record(kProt4RevPass, {0});
        out_.record(kBackup, {0});
        out_.record(kHideObj, {0});
        // The sixth value is the active sheet index, the same sheet that writeSheet marks in
        // WINDOW2.
        out_.record(kWindow1, {0x0168, 0x001E, 0x4000, 0x2800, 0x0038,
                               static_cast<std::uint16_t>(workbook_.activeSheet), 0, 1, 0x0258});
        out_.record(kDateMode, {static_cast<std::uint16_t>(workbook_.dateSystem1904 ? 1 : 0)});
        out_.record(kPrecision, {1});
        out_.record(kRefreshAll, {0});
        out_.record(kBookBool, {0});
        writeFonts();
        for (const auto& [id, code] : workbook_.styles.formats()) {
            out_.beginRecord(kFormat);
            out_.u16(id);
            out_.string16(code);
            out_.endRecord();
        }
        // Built-in XFs go first, because writeOwnXfs and xfOf count on own XFs starting at 21.
        writeBuiltinXfs(out_);
        writeOwnXfs();
        writeStyles();
        out_.record(kUsesElfs, {0});
        for (const Sheet& sheet : workbook_.sheets) {
            out_.beginRecord(kBoundSheet);
            // Records where this sheet's 32-bit offset field starts; write() patches the fields in
            // workbook_.sheets order.
            sheetOffsetFields_.push_back(out_.size());
            out_.u32(0); // the sheet's BOF position, filled in when it is written
            out_.u8(static_cast<std::uint8_t>(sheet.visibility()));
            out_.u8(0);
            out_.string8(sheet.Caption());
            out_.endRecord();
        }
        // The first count is every non-empty text cell reference (one per cellStrings_ entry); the
        // second is the number of distinct strings.
        SharedStringWriter sst(out_, static_cast<std::uint32_t>(cellStrings_.size()),
                               static_cast<std::uint32_t>(sharedStrings_.texts().size()));
        for (const std::u16string_view text : sharedStrings_.texts())
            sst.add(text);
        sst.finish();
        out_.record(kEof, {});
    }

    void writeFont(const Font& font) {
        out_.beginRecord(kFont);
        out_.u16(font.heightTwips);
        out_.u16(font.italic ? 0x0002 : 0);
        out_.u16(0x7FFF); // automatic colour
        out_.u16(font.weight);
        out_.u16(0);
        out_.u8(0);
        out_.u8(font.family);
        out_.u8(font.charset);
        out_.u8(0);
        out_.string8(font.name);
        out_.endRecord();
    }

    // Font index 4 does not exist in the file's numbering: the default font fills 0 to 3, and
    // our font k (k >= 1) becomes file index k + 4.
    void writeFonts() {
        // fonts[0] must exist, because it is written four times to fill file indices 0 to 3.
        const auto& fonts = workbook_.styles.fonts();
        for (int i = 0; i < 4; ++i)
            writeFont(fonts[0]);
        // Our font 1 becomes the fifth FONT record; with index 4 skipped it gets file index 5,
        // which writeOwnXfs addresses as font + 4.
        for (std::size_t i = 1; i < fonts.size(); ++i)
            writeFont(fonts[i]);
    }

    void writeOwnXfs() {
        const auto& styles = workbook_.styles.styles();
        const auto& formats = workbook_.styles.formats();
        // The loop starts at 1 because style 0 uses built-in XF 15; styles[i] becomes XF 20 + i.
        for (std::size_t i = 1; i < styles.size(); ++i) {
            const CellStyle& style = styles[i];
            // A format id that no FORMAT record defines falls back to the general format.
            const std::uint16_t format =
                style.numberFormat < 164 || formats.contains(style.numberFormat)
                    ? style.numberFormat
                    : 0;
            // Format ids below 164 pass through unchanged; for example, 14 stays 14, while 170
            // with no FORMAT record is written as 0.
            out_.beginRecord(kXf);
            // Font 0 stays at file index 0, and font k moves to k + 4 to match writeFonts.
            out_.u16(style.font == 0 ? 0 : static_cast<std::uint16_t>(style.font + 4));
            out_.u16(format);
            out_.u16(0x0001); // locked cell, parent style 0
            out_.u8(0x20);
            out_.u8(0);
            out_.u8(0);
            out_.u8(0xFC); // this format's own number format, font, alignment, borders, fill
            out_.zeros(8);
            out_.u16(0x20C0);
            out_.endRecord();
        }
    }

    void writeStyles() {
        // Built-in styles: the XF (with the style flag) and the built-in style id.
        const std::array<std::pair<std::uint16_t, std::uint8_t>, 6> styles = {
            {{0x10, 3}, {0x11, 6}, {0x12, 4}, {0x13, 7}, {0x00, 0}, {0x14, 5}}};
        // Each STYLE record sets the top bit of the XF index, followed by the built-in id and a
        // 0xFF byte.
        for (const auto& [xf, id] : styles) {
            out_.beginRecord(kStyle);
            out_.u16(static_cast<std::uint16_t>(0x8000 | xf));
            out_.u8(id);
            out_.u8(0xFF);
            out_.endRecord();
        }
    }

    void writeColumns(const Sheet& sheet) {
        out_.record(kDefColWidth, {8});
        const auto& columns = sheet.columns();
        // Columns beyond kXlsMaxColumns are skipped without an error, and so are columns with
        // neither a width nor a style.
        for (std::size_t c = 0; c < columns.size() && c < kXlsMaxColumns; ++c) {
            const ColumnLayout& column = columns[c];
            if (column.width <= 0 && column.style == 0)
                continue;
            // A column with only a style gets width 8. Width 8 gives floor((8·7 + 5) / 7 · 256) =
            // floor(2230.86) = 2230; results are capped at 65535.
            const double width = column.width > 0 ? column.width : 8.0;
            // Stored in 1/256 of a character, with the cell padding of the default font.
            const auto units = static_cast<std::uint16_t>(
                std::min(65535.0, std::floor((width * 7 + 5) / 7 * 256)));
            // One COLINFO per column (first = last = c); option 0x0002 is set only when the column
            // has its own width.
            out_.record(kColInfo, {static_cast<std::uint16_t>(c), static_cast<std::uint16_t>(c),
                                   units, xfOf(column.style),
                                   static_cast<std::uint16_t>(column.width > 0 ? 0x0002 : 0), 0});
        }
    }

    // A row with cells, or one with only a height of its own.
    struct RowToWrite {
        int index;
        const std::vector<Cell>* cells;
    };

    // Merges sheet.rows() with rowHeights(), both taken in ascending row order. For example, cell
    // rows 2 and 5 with heights at 1, 5 and 9 give 1, 2, 5, 9, where rows 1 and 9 have no cells.
    static std::vector<RowToWrite> rowsToWrite(const Sheet& sheet) {
        // It is static so that the pointers stored for height-only rows stay valid after the
        // function returns.
        static const std::vector<Cell> none;
        std::vector<RowToWrite> rows;
        rows.reserve(sheet.rows().size() + sheet.rowHeights().size());
        auto height = sheet.rowHeights().begin();
        for (const SheetRow& row : sheet.rows()) {
            for (; height != sheet.rowHeights().end() && height->first < row.index; ++height)
                rows.push_back({height->first, &none});
            // A height on a row that also has cells is skipped here so the row is listed only
            // once; writeRow looks the height up again.
            if (height != sheet.rowHeights().end() && height->first == row.index)
                ++height;
            rows.push_back({row.index, &row.cells});
        }
        for (; height != sheet.rowHeights().end(); ++height)
            rows.push_back({height->first, &none});
        return rows;
    }

    void writeRow(const Sheet& sheet, int row, const std::vector<Cell>& cells) {
        const auto height = sheet.rowHeights().find(row);
        const bool custom = height != sheet.rowHeights().end();
        // The first column and one past the last come from the front and back cells, so cells must
        // be sorted by column; a row with no cells writes 0 and 0. Flag 0x0040 is added only for a
        // custom height.
        out_.record(
            kRow,
            {static_cast<std::uint16_t>(row),
             cells.empty() ? std::uint16_t(0) : cells.front().column,
             cells.empty() ? std::uint16_t(0) : static_cast<std::uint16_t>(cells.back().column + 1),
             custom ? height->second : kDefaultRowHeight, 0, 0,
             static_cast<std::uint16_t>(0x0100 | (custom ? 0x0040 : 0)), kDefaultCellXf});
    }

    void writeCells(int row, const std::vector<Cell>& cells) {
        const auto r = static_cast<std::uint16_t>(row);
        for (const Cell& cell : cells) {
            const std::uint16_t xf = xfOf(cell.style);
            switch (cell.kind) {
            case CellKind::Text:
                if (workbook_.strings.view(cell.textId()).empty()) {
                    out_.record(kBlank, {r, cell.column, xf});
                } else {
                    // Builds the LABELSST record in place: a 4-byte header (id and data length
                    // 10), then 10 data bytes holding row, column, XF and the 32-bit SST index.
                    std::uint8_t* at = out_.grow(14);
                    putU16(at, kLabelSst);
                    putU16(at + 2, 10);
                    putU16(at + 4, r);
                    putU16(at + 6, cell.column);
                    putU16(at + 8, xf);
                    // Takes indices from cellStrings_ in the same order collectSharedStrings
                    // stored them.
                    putU32(at + 10, cellStrings_[nextCellString_++]);
                }
                break;
            case CellKind::Number:
                out_.beginRecord(kNumber);
                out_.u16(r);
                out_.u16(cell.column);
                out_.u16(xf);
                out_.f64(cell.numberValue());
                out_.endRecord();
                break;
            case CellKind::Boolean:
            case CellKind::Error:
                // The low byte holds the value, and 0x0100 marks an error; error code 7 gives
                // 0x0107 and TRUE gives 0x0001.
                out_.record(kBoolErr, {r, cell.column, xf,
                                       static_cast<std::uint16_t>(
                                           (cell.kind == CellKind::Error ? 0x0100 : 0) |
                                           (cell.kind == CellKind::Error ? cell.errorCode()
                                                                         : cell.booleanValue()))});
                break;
            }
        }
    }

    void writeSheet(const Sheet& sheet, bool active) {
        writeBof(kBofWorksheet);
        out_.record(kGuts, {0, 0, 0, 0});
        out_.record(kDefaultRowHeight, {0, kDefaultRowHeight});
        out_.record(kWsBool, {0x04C1});
        writeColumns(sheet);

        out_.beginRecord(kDimensions);
        // The first row comes from the first cell row, not from height-only rows.
        out_.u32(sheet.rows().empty() ? 0 : static_cast<std::uint32_t>(sheet.rows().front().index));
        out_.u32(static_cast<std::uint32_t>(sheet.rowCount()));
        out_.u16(0);
        out_.u16(static_cast<std::uint16_t>(sheet.columnCount()));
        out_.u16(0);
        out_.endRecord();

        // Blocks of 32 rows: the ROW records of a block, then its cells.
        const std::vector<RowToWrite> rows = rowsToWrite(sheet);
        // Rows 0, 5 and 31 form one block and row 32 starts the next; a block ends at the first
        // change of index / 32, so ascending indices keep each block together.
        for (std::size_t start = 0; start < rows.size();) {
            std::size_t end = start;
            while (end < rows.size() &&
                   rows[end].index / kRowsPerBlock == rows[start].index / kRowsPerBlock)
                ++end;
            for (std::size_t i = start; i < end; ++i)
                writeRow(sheet, rows[i].index, *rows[i].cells);
            for (std::size_t i = start; i < end; ++i)
                writeCells(rows[i].index, *rows[i].cells);
            start = end;
        }

        // Only the active sheet gets the 0x0600 bits on top of 0x00B6.
        out_.record(kWindow2, {static_cast<std::uint16_t>(active ? 0x06B6 : 0x00B6), 0, 0, 0x40, 0,
                               0, 0, 0, 0});
        out_.record(kEof, {});
    }

    const WorkbookData& workbook_;
    StreamBuilder out_;
    // The byte position of each BOUNDSHEET offset field, one per sheet in sheet order.
    std::vector<std::size_t> sheetOffsetFields_;
    SharedStringIndex sharedStrings_;
    std::vector<std::uint32_t> cellStrings_; // SST index of each non-empty text cell, in order
    // Cursor into cellStrings_, advanced once per LABELSST record across all sheets.
    std::size_t nextCellString_ = 0;
};

} // namespace

// Throws rtl::Error through checkLimits if the workbook cannot be stored as BIFF8; otherwise
// returns the whole stream, padded to at least 4096 bytes.
std::vector<std::uint8_t> writeBiffWorkbook(const WorkbookData& workbook) {
    return BiffWriter(workbook).write();
}

} // namespace spreadsheet
