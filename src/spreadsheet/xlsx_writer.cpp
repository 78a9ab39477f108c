/*
 * Writes a WorkbookData to an .xlsx file through libxlsxwriter. writeXlsxWorkbook first checks
 * sheet names and sizes. XlsxWriter then opens a library workbook in constant-memory mode and
 * makes one library format per style. For each sheet it writes the columns, then the rows in
 * ascending order with row heights merged in, and closing the workbook writes the file. Texts pass
 * through appendUtf8 into one reused buffer, numbers of a 1904 workbook shift to the 1900 system,
 * and error cells become formulas; every library error becomes rtl::IoError naming the shown file
 * name.
 */
#include "spreadsheet/xlsx_writer.h"

#include "rtl/errors.h"
#include "spreadsheet/cell_display_text.h"
#include "spreadsheet/column_name.h"
#include "spreadsheet/sheet_limits.h"
#include "spreadsheet/utf8_encode.h"

#include <QFile>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace spreadsheet {
namespace {

// Days from the 1904 date system's day 0 to the 1900 system's: libxlsxwriter writes 1900 dates.
constexpr double kDays1904To1900 = 1462;
// The .xls writer's default row height, 255 twips, so that both formats look alike.
constexpr double kDefaultRowPoints = 12.75;

// Frees a library workbook that never reached workbook_close, as when a throw leaves write early.
struct WorkbookFree {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
using WorkbookHandle = std::unique_ptr<lxw_workbook, WorkbookFree>;

// Several library codes share one message; any code not listed is reported with its number.
QString libraryFailure(lxw_error error) {
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("не вистачило пам'яті");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("не вдалося створити тимчасовий файл; чи є місце на диску і "
                              "доступ до папки тимчасових файлів?");
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("не вдалося прочитати тимчасовий файл");
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("текст комірки довший, ніж вміщує файл .xlsx");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("не вдалося записати стиснений вміст книги; чи є місце на диску?");
    default:
        return QStringLiteral("бібліотека запису .xlsx повідомила про помилку з кодом %1")
            .arg(static_cast<int>(error));
    }
}

// UTF-8 for the library. An XML text cannot hold U+0000, U+FFFE or U+FFFF: they go in the
// format's _xHHHH_ escape, which the library already uses for the other control characters;
// an escape-like text of the user's own keeps its underscore escaped, or a reader would decode
// it. A lone surrogate becomes U+FFFD.
void appendUtf8(std::string& out, std::u16string_view text) {
    // Always four upper-case hex digits: U+0000 becomes "_x0000_", U+FFFE "_xFFFE_".
    const auto hex = [&](char32_t code) {
        static constexpr char kDigits[] = "0123456789ABCDEF";
        out += "_x";
        for (int shift = 12; shift >= 0; shift -= 4)
            out += kDigits[(code >> shift) & 0xF];
        out += '_';
    };
    // True when the underscore at "at" starts "_x" plus four hex digits of either case plus "_",
    // all inside the text.
    const auto looksEscaped = [&](std::size_t at) {
        if (at + 6 >= text.size() || text[at + 1] != u'x' || text[at + 6] != u'_')
            return false;
        return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at) + 2,
                           text.begin() + static_cast<std::ptrdiff_t>(at) + 6, [](char16_t c) {
                               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') ||
                                      (c >= u'A' && c <= u'F');
                           });
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code < 0x80) {
            // For the user text "_x0041_" the first underscore goes out as "_x005F_", giving
            // "_x005F_x0041_", which a reader decodes back to the user's text instead of to "A".
            if (code == 0 || (code == u'_' && looksEscaped(i)))
                hex(code);
            else
                out += static_cast<char>(code);
            continue;
        }
        // A high surrogate followed by a low one is joined: D83D DE00 gives 0x10000 + (0x3D << 10)
        // + 0x200 = 0x1F600, and both units are consumed.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        } else if (code == 0xFFFE || code == 0xFFFF) {
            hex(code);
            continue;
        }
        appendCodePointUtf8(out, code);
    }
}

// Rejects names that are empty, longer than 31 UTF-16 units, start or end with an apostrophe,
// equal "History" in any case, or hold any of [ ] : * ? / \.
bool captionFits(const QString& caption) {
    return !caption.isEmpty() && caption.size() <= 31 && !caption.startsWith(u'\'') &&
           !caption.endsWith(u'\'') && caption.compare(u"History", Qt::CaseInsensitive) != 0 &&
           std::none_of(caption.begin(), caption.end(),
                        [](QChar c) { return QStringView(u"[]:*?/\\").contains(c); });
}

class XlsxWriter {
public:
    XlsxWriter(const WorkbookData& workbook, const QString& shownName)
        : workbook_(workbook)
        , shownName_(shownName) {}

    // The encoded file and folder names are locals of this call, so the tmpdir pointer stays valid
    // until workbook_close returns.
    void write(const QString& fileName, const QString& tempFolder) {
        const QByteArray file = QFile::encodeName(fileName);
        QByteArray folder = QFile::encodeName(tempFolder);
        lxw_workbook_options options{};
        // Constant-memory mode flushes a row when the next begins, so writeSheet must send rows in
        // ascending order.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = folder.data();
        options.use_zip64 = mayOutgrowPlainZip() ? LXW_TRUE : LXW_FALSE;
        WorkbookHandle book(workbook_new_opt(file.constData(), &options));
        if (!book)
            throw rtl::IoError(shownName_, libraryFailure(LXW_ERROR_MEMORY_MALLOC_FAILED));
        addFormats(book.get());
        const int active = activeSheet();
        for (std::size_t i = 0; i < workbook_.sheets.size(); ++i)
            writeSheet(book.get(), workbook_.sheets[i], static_cast<int>(i) == active);
        // workbook_close frees the workbook whatever it returns.
        check(workbook_close(book.release()));
    }

private:
    // Zip64 only where a sheet part could reach the 4 GiB of plain zip: some readers refuse it.
    // An upper bound of the XML: a cell's markup, and a text's characters at their longest.
    bool mayOutgrowPlainZip() const {
        // The 4 GiB bound of a plain zip entry; each sheet is measured separately, since each is
        // its own part.
        constexpr std::uint64_t kLimit = 0xFFFF'FFFFu;
        for (const Sheet& sheet : workbook_.sheets) {
            std::uint64_t bytes = 0;
            for (const SheetRow& row : sheet.rows()) {
                // 64 bytes per row and 128 per cell, plus 7 per UTF-16 unit of text, the length of
                // the _xHHHH_ escape. A row of 14 cells of 10 characters each: 64 + 1792 + 980 =
                // 2836 bytes.
                bytes += 64 + 128 * static_cast<std::uint64_t>(row.cells.size());
                for (const Cell& cell : row.cells)
                    if (cell.kind == CellKind::Text)
                        bytes += 7 * workbook_.strings.view(cell.textId()).size();
            }
            if (bytes >= kLimit)
                return true;
        }
        return false;
    }

    void check(lxw_error error) const {
        if (error != LXW_NO_ERROR)
            throw rtl::IoError(shownName_, libraryFailure(error));
    }

    // One format per style of the table, made once: the library keeps them all until the end.
    void addFormats(lxw_workbook* book) {
        const StyleTable& styles = workbook_.styles;
        formats_.reserve(styles.styles().size());
        for (const CellStyle& style : styles.styles()) {
            lxw_format* format = workbook_add_format(book);
            if (format == nullptr)
                check(LXW_ERROR_MEMORY_MALLOC_FAILED);
            // A style naming a font past the table falls back to font 0.
            const Font& font = styles.fonts()[style.font < styles.fonts().size() ? style.font : 0];
            const QByteArray name = font.name.toUtf8();
            // A name that does not fit the library's field is not set, leaving the library's
            // default font name.
            if (!name.isEmpty() && name.size() < LXW_FORMAT_FIELD_LEN)
                format_set_font_name(format, name.constData());
            // Heights are in twips, twenty to a point: 200 twips give a 10-point font.
            format_set_font_size(format, font.heightTwips / 20.0);
            if (font.weight >= 700)
                format_set_bold(format);
            if (font.italic)
                format_set_italic(format);
            format_set_font_family(format, font.family);
            format_set_font_charset(format, font.charset);
            setNumberFormat(format, style.numberFormat);
            formats_.push_back(format);
        }
    }

    // A code the workbook defines wins over the built-in id (locale formats such as
    // currencies); an own id that nothing defines falls back to the general format.
    void setNumberFormat(lxw_format* format, std::uint16_t id) const {
        const auto own = workbook_.styles.formats().find(id);
        if (own == workbook_.styles.formats().end() || own->second.isEmpty()) {
            // An id without a defining code is used as a built-in index only from 1 to 163; 0, and
            // any larger id, leave the general format. Id 4 gives built-in 4, while an undefined
            // 170 gives general.
            if (id > 0 && id < 164)
                format_set_num_format_index(format, static_cast<std::uint8_t>(id));
            return;
        }
        const QByteArray code = own->second.toUtf8();
        // Only a code shorter than the library's field is passed as text.
        if (code.size() < LXW_FORMAT_FIELD_LEN) {
            format_set_num_format(format, code.constData());
            return;
        }
        // The library would cut a longer code, maybe inside a character: a built-in format of
        // the same kind keeps what the cells read as.
        format_set_num_format_index(format, builtinFormatOfKind(classifyFormatCode(own->second)));
    }

    static std::uint8_t builtinFormatOfKind(NumberKind kind) {
        switch (kind) {
        case NumberKind::Date:
            return 14;
        case NumberKind::Time:
            return 21;
        case NumberKind::Duration:
            return 46;
        case NumberKind::Percent:
            return 10;
        case NumberKind::General:
            break;
        }
        return 0;
    }

    lxw_format* formatOf(std::uint16_t style) const {
        // A style past the table falls back to the first format.
        return formats_[style < formats_.size() ? style : 0];
    }

    // Excel shows no workbook whose active sheet is hidden, nor one without a visible sheet.
    int activeSheet() const {
        const auto& sheets = workbook_.sheets;
        const auto visible = [&](int i) {
            return sheets[static_cast<std::size_t>(i)].visibility() == SheetVisibility::Visible;
        };
        const int count = static_cast<int>(sheets.size());
        // checkXlsxLimits has refused a workbook without sheets, so count is at least one. With 3
        // sheets an index of 5 clamps to 2; if sheet 2 is hidden and sheet 0 visible, sheet 0
        // becomes active.
        const int wanted = std::clamp(workbook_.activeSheet, 0, count - 1);
        if (visible(wanted))
            return wanted;
        for (int i = 0; i < count; ++i)
            if (visible(i))
                return i;
        // With no visible sheet, the clamped index stays active.
        return wanted;
    }

    void writeSheet(lxw_workbook* book, const Sheet& sheet, bool active) {
        lxw_worksheet* out = workbook_add_worksheet(book, sheet.Caption().toUtf8().constData());
        if (out == nullptr)
            check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        // The library has no "very hidden": such a sheet is written hidden.
        if (active)
            worksheet_activate(out);
        else if (sheet.visibility() != SheetVisibility::Visible)
            worksheet_hide(out);
        // The default row height is set before any row, so rows without their own height match the
        // .xls output.
        worksheet_set_default_row(out, kDefaultRowPoints, LXW_FALSE);
        writeColumns(out, sheet);

        const auto& heights = sheet.rowHeights();
        auto height = heights.begin();
        // Row heights are in twips: 255 gives 12.75 points. setHeight writes the current entry and
        // moves on.
        const auto setHeight = [&] {
            check(worksheet_set_row(out, static_cast<lxw_row_t>(height->first),
                                    height->second / 20.0, nullptr));
            ++height;
        };
        // Rows go out in order: the constant-memory mode writes each row as the next begins.
        for (const SheetRow& row : sheet.rows()) {
            // Merges heights into the row stream, both ascending: with heights at rows 0 and 5 and
            // cells in rows 0, 2 and 7, row 0's height goes before row 0 and row 5's before row 7.
            while (height != heights.end() && height->first <= row.index)
                setHeight();
            for (const Cell& cell : row.cells)
                writeCell(out, static_cast<lxw_row_t>(row.index), cell);
        }
        // Heights of rows after the last row with cells go out at the end, still in order.
        while (height != heights.end())
            setHeight();
    }

    void writeColumns(lxw_worksheet* out, const Sheet& sheet) {
        const auto& columns = sheet.columns();
        // Columns past the format's limit are left out here; checkSheetSize has already checked
        // the sheet against the same limit.
        const std::size_t count = std::min<std::size_t>(columns.size(), kXlsxMaxColumns);
        for (std::size_t c = 0; c < count; ++c) {
            const ColumnLayout& column = columns[c];
            // A column with neither width nor style needs no entry.
            if (column.width <= 0 && column.style == 0)
                continue;
            const auto at = static_cast<lxw_col_t>(c);
            // A styled column without its own width gets the library's default width.
            check(worksheet_set_column(out, at, at,
                                       column.width > 0 ? column.width : LXW_DEF_COL_WIDTH,
                                       formatOf(column.style)));
        }
    }

    void writeError(lxw_worksheet* out, lxw_row_t row, lxw_col_t column, lxw_format* format,
                    std::uint8_t code) {
        // The library writes no error cells: the error's own formula, with the error as its
        // value, reads back as that error.
        const QByteArray text = errorText(code).toLatin1();
        // The error text serves both as the formula and as its cached value.
        check(worksheet_write_formula_str(out, row, column, text.constData(), format,
                                          text.constData()));
    }

    double numberToWrite(const Cell& cell) const {
        const double value = cell.numberValue();
        if (!workbook_.dateSystem1904)
            return value;
        const NumberKind kind = workbook_.styles.numberKind(cell.style);
        // A date, or a time of a day or more, is shifted by 1462 days: date 100 becomes 1562. A
        // pure time such as 0.5 has no date part and stays as it is.
        const bool dated = kind == NumberKind::Date || (kind == NumberKind::Time && value >= 1);
        return dated ? value + kDays1904To1900 : value;
    }

    void writeCell(lxw_worksheet* out, lxw_row_t row, const Cell& cell) {
        const lxw_col_t column = cell.column;
        lxw_format* format = formatOf(cell.style);
        switch (cell.kind) {
        case CellKind::Text: {
            const std::u16string_view text = workbook_.strings.view(cell.textId());
            // An empty text is written as a blank, which keeps the cell's format without a string.
            if (text.empty()) {
                check(worksheet_write_blank(out, row, column, format));
                return;
            }
            // One buffer is cleared and refilled for every text cell instead of growing a new
            // string each time.
            utf8_.clear();
            appendUtf8(utf8_, text);
            check(worksheet_write_string(out, row, column, utf8_.c_str(), format));
            return;
        }
        case CellKind::Number: {
            const double value = numberToWrite(cell);
            // Infinity or NaN cannot be stored as a number, so the cell gets the Number error
            // instead.
            if (std::isfinite(value))
                check(worksheet_write_number(out, row, column, value, format));
            else
                writeError(out, row, column, format, static_cast<std::uint8_t>(CellError::Number));
            return;
        }
        case CellKind::Boolean:
            check(worksheet_write_boolean(out, row, column, cell.booleanValue() ? 1 : 0, format));
            return;
        case CellKind::Error:
            writeError(out, row, column, format, cell.errorCode());
            return;
        }
    }

    const WorkbookData& workbook_;
    QString shownName_;
    std::vector<lxw_format*> formats_; // owned by the library's workbook
    std::string utf8_;                 // one buffer for every text cell
};

} // namespace

// Checked in full before the library gets anything, so a refused workbook leaves no file.
void checkXlsxLimits(const WorkbookData& workbook) {
    if (workbook.sheets.empty())
        throw rtl::Error(QStringLiteral("Книга не містить жодного аркуша, її не можна зберегти"));
    QSet<QString> captions;
    for (const Sheet& sheet : workbook.sheets) {
        const QString& caption = sheet.Caption();
        if (!captionFits(caption))
            throw rtl::Error(QStringLiteral("Назва аркуша \"%1\" не годиться для файлу .xlsx "
                                            "(від 1 до 31 символу, без [ ] : * ? / \\, без "
                                            "апострофа на початку чи в кінці, не \"History\"). "
                                            "Книгу не збережено.")
                                 .arg(caption));
        // Excel tells sheets apart by name regardless of letter case.
        const QString folded = caption.toCaseFolded();
        // Names are compared after case folding, so "Sheet" and "SHEET" count as the same name.
        if (captions.contains(folded))
            throw rtl::Error(QStringLiteral("Назва аркуша \"%1\" повторюється (великі й малі "
                                            "літери не розрізняються), а файл .xlsx потребує "
                                            "різних назв. Книгу не збережено.")
                                 .arg(caption));
        captions.insert(folded);
        // Each sheet is also measured against the .xlsx row, column and text length limits.
        checkSheetSize(sheet, workbook.strings,
                       {QStringLiteral("файл .xlsx"), kXlsxMaxRows, kXlsxMaxColumns,
                        kXlsxMaxTextLength, QString()});
    }
}

void writeXlsxWorkbook(const WorkbookData& workbook, const QString& fileName,
                       const QString& tempFolder, const QString& shownName) {
    // The checks run first; a failure throws rtl::Error and the writer is never made.
    checkXlsxLimits(workbook);
    XlsxWriter(workbook, shownName).write(fileName, tempFolder);
}

} // namespace spreadsheet
