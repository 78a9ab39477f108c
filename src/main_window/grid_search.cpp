/*
 * Finds the grid cells whose text contains a given text, ignoring letter case, and picks the next
 * or previous match from the current cell. The search text and each cell become code page 1251
 * bytes. They are mapped through a capitals table built once and compared with a substring find.
 * Each matching cell is stored as one number, row * width + its place among the searched columns,
 * so the list is in reading order. Binary search then picks the match after or before the current
 * cell, going round past either end.
 */
#include "main_window/grid_search.h"

#include "TxtTable/text_table.h"
#include "main_window/dataset_model.h"
#include "main_window/db_grid.h"
#include "rtl/codepage1251.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace main_window {

namespace {

// Each code page 1251 byte as the byte of its capital, so that texts compare without letter case.
const std::array<char, 256>& capitals() {
    // Built on the first call and kept. Each byte is decoded, uppercased and encoded back.
    static const std::array<char, 256> table = [] {
        std::array<char, 256> bytes{};
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            const QByteArray capital =
                rtl::toCp1251(rtl::fromCp1251(std::span<const char>(&c, 1)).toUpper());
            // A capital that does not encode to exactly one byte leaves the byte mapped to itself.
            bytes[static_cast<std::size_t>(byte)] = capital.size() == 1 ? capital[0] : c;
        }
        return bytes;
    }();
    return table;
}

std::string folded(std::string_view text) {
    const auto& table = capitals();
    std::string result(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        result[i] = table[static_cast<unsigned char>(text[i])];
    return result;
}

// The needle must already be folded. The buffer is passed in so that one allocation serves every
// cell of the search.
bool holds(std::string_view cell, const std::string& needle, std::string& buffer) {
    // A cell shorter than the needle cannot hold it, so it is not folded at all.
    if (cell.size() < needle.size())
        return false;
    const auto& table = capitals();
    buffer.resize(cell.size());
    for (std::size_t i = 0; i < cell.size(); ++i)
        buffer[i] = table[static_cast<unsigned char>(cell[i])];
    return buffer.find(needle) != std::string::npos;
}

} // namespace

SearchOutcome findInGrid(const TDBGrid& grid, const QString& text, bool allColumns,
                         SearchDirection direction, bool atCurrent) {
    SearchOutcome outcome;
    const DataSetModel& model = grid.dataModel();
    const db::TDataSet* set = grid.DataSet();
    // A character the tables cannot hold is in no cell.
    if (set == nullptr || !set->Active() || text.isEmpty() ||
        !rtl::missingFromCp1251(text).isEmpty())
        return outcome;
    // Folded once here, so each cell needs only its own folding.
    const std::string needle = folded(rtl::toCp1251(text).toStdString());

    const QModelIndex current = grid.currentIndex();
    // Only shown columns with a field are searched. When allColumns is false and there is no valid
    // current cell, none are, and the outcome is empty.
    std::vector<int> columns;
    for (int column = 0; column < model.columnCount(); ++column)
        if (!grid.isColumnHidden(column) && model.fieldAt(column) != nullptr &&
            (allColumns || (current.isValid() && column == current.column())))
            columns.push_back(column);
    if (columns.empty())
        return outcome;

    // Where the text table keeps each column's cells; other datasets are read through the view.
    const auto* table = dynamic_cast<const txt::TTextTable*>(set);
    // For each searched column, its field's index among the dataset's fields, which is the storage
    // column CellBytes reads.
    std::vector<int> fieldOfColumn;
    for (const int column : columns)
        fieldOfColumn.push_back(set->Fields().IndexOf(*model.fieldAt(column)));

    // With 3 searched columns, the cell at row 4, place 2 is stored as 4*3+2 = 14; 14/3 = 4 and
    // 14%3 = 2 give it back.
    const auto width = static_cast<long long>(columns.size());
    // The cells holding the text, each as row * width + its place among the columns.
    std::vector<long long> found;
    std::string buffer;
    const int rows = model.rowCount();
    const int edited = set->Editing() ? set->ActiveRow() : -1;
    for (int row = 0; row < rows; ++row) {
        const db::TRecordId record = set->ViewRecordId(row);
        // Read from storage only for a text table's record that is not the row in edit and is
        // found there; otherwise stored is -1 and ViewText is used.
        const int stored = table != nullptr && record != 0 && row != edited
                               ? table->Data().IndexOfObject(static_cast<txt::TObject>(record))
                               : -1;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            bool match = false;
            if (stored >= 0) {
                match = holds(table->Data().CellBytes(fieldOfColumn[i], stored), needle, buffer);
            } else {
                const QByteArray bytes =
                    rtl::toCp1251(set->ViewText(row, *model.fieldAt(columns[i])));
                match = holds(
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                    needle, buffer);
            }
            // Rows and places only grow, so found stays sorted for the binary searches below.
            if (match)
                found.push_back(row * width + static_cast<long long>(i));
        }
    }
    outcome.matches = static_cast<int>(found.size());
    if (found.empty())
        return outcome;

    // With no current cell, here is -1: forward then starts at the first match, backward wraps to
    // the last.
    long long here = -1;
    if (current.isValid()) {
        const auto place = std::find(columns.begin(), columns.end(), current.column());
        // A current column outside the searched ones counts as place 0 of its row.
        here = current.row() * width +
               (place != columns.end() ? static_cast<long long>(place - columns.begin()) : 0);
    }
    std::size_t hit = 0;
    // With found {2,5,9} and here 5: atCurrent gives 5, otherwise 9. Starting from 9 without
    // atCurrent, the search runs off the end and wraps to 2.
    if (direction == SearchDirection::Forward) {
        const auto next = atCurrent ? std::lower_bound(found.begin(), found.end(), here)
                                    : std::upper_bound(found.begin(), found.end(), here);
        outcome.wrapped = next == found.end();
        hit = outcome.wrapped ? 0 : static_cast<std::size_t>(next - found.begin());
    } else {
        const auto after = atCurrent ? std::upper_bound(found.begin(), found.end(), here)
                                     : std::lower_bound(found.begin(), found.end(), here);
        outcome.wrapped = after == found.begin();
        hit = outcome.wrapped ? found.size() - 1
                              : static_cast<std::size_t>(after - found.begin()) - 1;
    }
    outcome.row = static_cast<int>(found[hit] / width);
    outcome.column = columns[static_cast<std::size_t>(found[hit] % width)];
    // Counts from 1 in reading order, whatever the direction.
    outcome.ordinal = static_cast<int>(hit) + 1;
    return outcome;
}

} // namespace main_window
