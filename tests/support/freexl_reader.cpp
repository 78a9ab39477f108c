/*
 * Reads every worksheet of an .xls file through FreeXL into rows of texts. Each sheet is first
 * made the active worksheet, because the dimension and cell calls that follow act on it. Each row
 * then gets one text per column, filled from text, shared-string, integer and double cells.
 */
#include "support/freexl_reader.h"

#include <freexl.h>
#include <memory>
#include <stdexcept>

namespace test_support {

std::vector<FreexlSheet> readWithFreexl(const QString& path) {
    const void* handle = nullptr;
    const int opened = freexl_open(path.toLocal8Bit().constData(), &handle);
    const auto closer = [](const void* h) {
        freexl_close(h);
    };
    // unique_ptr calls the deleter only for a non-null handle, so whatever freexl_open returned is
    // closed on every exit, including both throws.
    std::unique_ptr<const void, decltype(closer)> guard(handle, closer);
    if (opened != FREEXL_OK)
        throw std::runtime_error("FreeXL cannot open the file, code " + std::to_string(opened));
    unsigned int sheetCount = 0;
    freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount);
    std::vector<FreexlSheet> sheets;
    for (unsigned short index = 0; index < sheetCount; ++index) {
        FreexlSheet sheet;
        const char* name = nullptr;
        freexl_get_worksheet_name(handle, index, &name);
        sheet.name = QString::fromUtf8(name ? name : "");
        freexl_select_active_worksheet(handle, index);
        unsigned int rows = 0;
        unsigned short columns = 0;
        freexl_worksheet_dimensions(handle, &rows, &columns);
        for (unsigned int row = 0; row < rows; ++row) {
            // A row of `columns` empty texts, so a cell of any other type stays empty.
            std::vector<QString>& texts = sheet.rows.emplace_back(columns);
            for (unsigned short column = 0; column < columns; ++column) {
                FreeXL_CellValue cell;
                if (freexl_get_cell_value(handle, row, column, &cell) != FREEXL_OK)
                    throw std::runtime_error("FreeXL cannot read a cell");
                if (cell.type == FREEXL_CELL_TEXT || cell.type == FREEXL_CELL_SST_TEXT)
                    texts[column] = QString::fromUtf8(cell.value.text_value);
                else if (cell.type == FREEXL_CELL_INT)
                    texts[column] = QString::number(cell.value.int_value);
                else if (cell.type == FREEXL_CELL_DOUBLE)
                    texts[column] = QString::number(cell.value.double_value);
            }
        }
        sheets.push_back(std::move(sheet));
    }
    return sheets;
}

} // namespace test_support
