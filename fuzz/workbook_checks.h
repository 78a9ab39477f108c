#pragma once

// What the fuzz targets do with a workbook the reader accepted: everything the program itself
// does with one, so that a reader that hands over inconsistent data (a text id past the pool, a
// style past the table) fails here rather than in the window.

#include "rtl/errors.h"
#include "rtl/format_settings.h"
#include "spreadsheet/cell_display_text.h"
#include "spreadsheet/workbook_data.h"
#include "spreadsheet/xls_file.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace fuzz {

// Reports a broken invariant and stops: libFuzzer saves the input as a crash.
[[noreturn]] inline void fail(const char* what, const QString& detail = {}) {
    std::fprintf(stderr, "FUZZ CHECK FAILED: %s %s\n", what, detail.toUtf8().constData());
    std::abort();
}

// A decimal comma and day-first dates, as the program's users have them, so that the separator
// replacement runs as well.
inline const rtl::FormatSettings& settings() {
    static const rtl::FormatSettings instance =
        rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
    return instance;
}

// Every cell's text; also checks what the sheet promises about its rows.
inline std::size_t renderAllCells(const spreadsheet::WorkbookData& workbook) {
    std::size_t characters = 0;
    for (const spreadsheet::Sheet& sheet : workbook.sheets) {
        for (int row = 0; row < sheet.rowCount(); ++row) {
            int previousColumn = -1;
            for (const spreadsheet::Cell& cell : sheet.rowCells(row)) {
                if (cell.column <= previousColumn || cell.column >= sheet.columnCount())
                    fail("row cells out of order or past the column count");
                previousColumn = cell.column;
                characters += static_cast<std::size_t>(
                    spreadsheet::cellDisplayText(workbook, cell, settings()).size());
            }
        }
    }
    return characters;
}

inline bool isEmptyText(const spreadsheet::WorkbookData& workbook, const spreadsheet::Cell& cell) {
    return cell.kind == spreadsheet::CellKind::Text && workbook.strings.view(cell.textId()).empty();
}

// Writes the workbook and reads it back: whatever the writer accepts must read again, with the
// same sheets and the same text in every cell. Empty texts are written as blank cells, which
// hold no value and are not read back; column widths are rounded to the format's units, so
// they are not compared.
inline void checkRoundTrip(const spreadsheet::WorkbookData& first) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = spreadsheet::writeXlsFile(first);
    } catch (const rtl::Error&) {
        return; // beyond what an .xls file holds: the program tells the user so
    }
    spreadsheet::WorkbookData second;
    try {
        second = spreadsheet::readXlsFile(bytes, QStringLiteral("round-trip.xls"));
    } catch (const rtl::Error& error) {
        fail("our own file does not read back:", error.message());
    }
    renderAllCells(second);

    if (second.sheets.size() != first.sheets.size())
        fail("sheet count changed");
    if (second.dateSystem1904 != first.dateSystem1904)
        fail("date system changed");
    if (second.activeSheet != first.activeSheet)
        fail("active sheet changed");
    for (std::size_t s = 0; s < first.sheets.size(); ++s) {
        const spreadsheet::Sheet& was = first.sheets[s];
        const spreadsheet::Sheet& is = second.sheets[s];
        if (is.Caption() != was.Caption() || is.visibility() != was.visibility())
            fail("sheet caption or visibility changed:", was.Caption());
        if (is.rowHeights() != was.rowHeights())
            fail("row heights changed on sheet", was.Caption());
        std::size_t valuesBefore = 0;
        for (int row = 0; row < was.rowCount(); ++row) {
            for (const spreadsheet::Cell& cell : was.rowCells(row)) {
                if (isEmptyText(first, cell))
                    continue;
                ++valuesBefore;
                const spreadsheet::Cell* again = is.findCell(row, cell.column);
                if (!again || again->kind != cell.kind)
                    fail("cell lost or changed kind on sheet", was.Caption());
                const QString before = spreadsheet::cellDisplayText(first, cell, settings());
                const QString after = spreadsheet::cellDisplayText(second, *again, settings());
                if (before != after)
                    fail("cell text changed:", before + QStringLiteral(" -> ") + after);
            }
        }
        std::size_t valuesAfter = 0;
        for (int row = 0; row < is.rowCount(); ++row)
            for (const spreadsheet::Cell& cell : is.rowCells(row))
                valuesAfter += isEmptyText(second, cell) ? 0 : 1;
        if (valuesAfter != valuesBefore)
            fail("cells appeared on sheet", was.Caption());
    }
}

} // namespace fuzz
