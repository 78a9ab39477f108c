/*
 * Finds, replays and reverses row differences between two txt::TStrGrid tables whose rows carry
 * record ids. diffGrids and diffRecords build a TableChanges: removed rows with their old index
 * and cells, inserted rows with their new index and cells, and changed cells with per-column
 * before and after texts. applyChanges replays one either forward or backward, editing the grid in
 * place or, when many rows move, rebuilding it in one pass. placeAfter names the records a replay
 * brought in or changed, or else the row where removed rows left a gap.
 */
#include "main_window/table_changes.h"

#include <algorithm>
#include <ranges>
#include <unordered_map>

namespace main_window {

namespace {

// Rows taken out or put in one by one; more are done by building the grid anew.
constexpr std::size_t kRowsMovedInPlace = 16;

// Copies the row's record id and every column's bytes, so the row can be put back after the grid
// has changed.
StoredRow storedRow(const txt::TStrGrid& grid, int row) {
    StoredRow stored{grid.RowObjects(row), {}};
    stored.cells.reserve(static_cast<std::size_t>(grid.ColCount()));
    for (int column = 0; column < grid.ColCount(); ++column)
        stored.cells.emplace_back(grid.CellBytes(column, row));
    return stored;
}

// The cells of a record that differ; none when they are all the same.
std::optional<ChangedRow> changedCells(const txt::TStrGrid& before, int beforeRow,
                                       const txt::TStrGrid& after, int afterRow) {
    // A column missing from one grid reads as empty, so text in a column only the after grid has
    // counts as changed. The record id is taken from the after row.
    std::optional<ChangedRow> changed;
    const int columns = std::max(before.ColCount(), after.ColCount());
    for (int column = 0; column < columns; ++column) {
        const std::string_view old =
            column < before.ColCount() ? before.CellBytes(column, beforeRow) : std::string_view();
        const std::string_view now =
            column < after.ColCount() ? after.CellBytes(column, afterRow) : std::string_view();
        if (old == now)
            continue;
        if (!changed)
            changed.emplace().id = after.RowObjects(afterRow);
        changed->columns.push_back(column);
        changed->before.emplace_back(old);
        changed->after.emplace_back(now);
    }
    return changed;
}

void writeCells(txt::TStrGrid& grid, int row, const StoredRow& stored) {
    // Stored cells past the grid's columns are dropped. Grid columns past the stored cells keep
    // whatever InsertRow gave them.
    const int columns = std::min(grid.ColCount(), static_cast<int>(stored.cells.size()));
    for (int column = 0; column < columns; ++column)
        grid.SetCellBytes(column, row, stored.cells[static_cast<std::size_t>(column)]);
}

void removeRows(txt::TStrGrid& grid, const std::vector<std::pair<int, StoredRow>>& rows) {
    // Rows are held in ascending index order and deleted last first, because deleting a lower row
    // shifts every later index. For example, rows 2 and 5 are deleted as 5, then 2.
    for (const auto& [row, stored] : std::views::reverse(rows))
        grid.DeleteRow(row);
}

void insertRows(txt::TStrGrid& grid, const std::vector<std::pair<int, StoredRow>>& rows) {
    // Inserted in ascending order of their final indices. Each index is then correct once the rows
    // before it are in: for final indices 2 and 5, row 2 goes in first, then row 5.
    for (const auto& [row, stored] : rows) {
        grid.InsertRow(row, QString(), static_cast<txt::TObject>(stored.id));
        writeCells(grid, row, stored);
    }
}

// A grid of the same columns without rows.
txt::TStrGrid emptyLike(const txt::TStrGrid& grid) {
    // Copying the grid keeps its columns; only the rows are then deleted.
    txt::TStrGrid empty = grid;
    while (empty.RowCount() > 0)
        empty.DeleteRow(empty.RowCount() - 1);
    return empty;
}

// Appends a row with the record id, its cells given by column.
template <class Cell>
void appendRow(txt::TStrGrid& grid, db::TRecordId id, Cell cell) {
    const int row = grid.RowCount();
    grid.InsertRow(row, QString(), static_cast<txt::TObject>(id));
    for (int column = 0; column < grid.ColCount(); ++column)
        grid.SetCellBytes(column, row, cell(column));
}

// The rows of a grid in storage order, the rows gone left out, those coming back put at their
// places and changed ones in their new form.
void rebuild(txt::TStrGrid& grid, const TableChanges& changes, bool forward) {
    // Forward drops the removed rows and brings back the inserted ones; backward swaps the two
    // roles.
    const auto& gone = forward ? changes.removed : changes.inserted;
    const auto& back = forward ? changes.inserted : changes.removed;
    std::unordered_map<db::TRecordId, const ChangedRow*> newForm;
    for (const ChangedRow& changed : changes.changed)
        newForm.emplace(changed.id, &changed);
    txt::TStrGrid rebuilt = emptyLike(grid);
    const auto append = [&rebuilt](db::TRecordId id, auto cell) {
        appendRow(rebuilt, id, cell);
    };
    std::size_t nextGone = 0;
    std::size_t nextBack = 0;
    int row = 0;
    // Walks the old rows and the returning rows together. A returning row is appended once the
    // rebuilt grid reaches its stored index. Example: old rows A, B, C, with B at 1 gone and D
    // returning at 1. A is copied, D is appended at 1, B is skipped and C is copied, giving A, D,
    // C.
    while (row < grid.RowCount() || nextBack < back.size()) {
        if (nextBack < back.size() && back[nextBack].first == rebuilt.RowCount()) {
            const StoredRow& stored = back[nextBack++].second;
            append(stored.id, [&](int column) -> std::string_view {
                return static_cast<std::size_t>(column) < stored.cells.size()
                           ? stored.cells[static_cast<std::size_t>(column)]
                           : std::string_view();
            });
            continue;
        }
        if (row >= grid.RowCount())
            break;
        if (nextGone < gone.size() && gone[nextGone].first == row) {
            ++nextGone;
            ++row;
            continue;
        }
        const db::TRecordId id = grid.RowObjects(row);
        const auto changed = newForm.find(id);
        // A changed record takes its after texts (before texts when going backward) in its changed
        // columns, and the old grid's text in the rest.
        append(id, [&](int column) -> std::string_view {
            if (changed != newForm.end()) {
                const ChangedRow& cells = *changed->second;
                const auto at = std::find(cells.columns.begin(), cells.columns.end(), column);
                if (at != cells.columns.end())
                    return (
                        forward
                            ? cells.after
                            : cells.before)[static_cast<std::size_t>(at - cells.columns.begin())];
            }
            return grid.CellBytes(column, row);
        });
        ++row;
    }
    grid = std::move(rebuilt);
}

} // namespace

TableChanges diffGrids(const txt::TStrGrid& before, const txt::TStrGrid& after) {
    TableChanges changes;
    int b = 0;
    int a = 0;
    // Walks both grids in storage order. Equal ids are the same record, an after id missing from
    // before is inserted, and anything else in before is removed. Example: before ids 1, 2, 3 and
    // after 1, 3, 4. 1 matches, 2 is removed at 1, 3 matches, and 4 is inserted at 2.
    while (b < before.RowCount() || a < after.RowCount()) {
        const txt::TObject beforeId = b < before.RowCount() ? before.RowObjects(b) : 0;
        const txt::TObject afterId = a < after.RowCount() ? after.RowObjects(a) : 0;
        if (b < before.RowCount() && a < after.RowCount() && beforeId == afterId) {
            if (auto changed = changedCells(before, b, after, a))
                changes.changed.push_back(std::move(*changed));
            ++b;
            ++a;
        } else if (a < after.RowCount() &&
                   (b >= before.RowCount() || before.IndexOfObject(afterId) < 0)) {
            changes.inserted.emplace_back(a, storedRow(after, a));
            ++a;
        } else {
            // Gone, or (never by the table's own operations) moved: removed here, and inserted
            // where it stands now.
            changes.removed.emplace_back(b, storedRow(before, b));
            ++b;
        }
    }
    return changes;
}

std::optional<TableChanges> diffRecords(const txt::TStrGrid& before, const txt::TStrGrid& after,
                                        const std::vector<db::TRecordId>& records) {
    // Compares only the listed records. A different row count, a record missing from either grid,
    // or a record at another index gives nullopt instead of a diff.
    if (before.RowCount() != after.RowCount())
        return std::nullopt;
    TableChanges changes;
    for (const db::TRecordId record : records) {
        const auto object = static_cast<txt::TObject>(record);
        const int b = before.IndexOfObject(object);
        const int a = after.IndexOfObject(object);
        if (b < 0 || a != b)
            return std::nullopt;
        if (auto changed = changedCells(before, b, after, a))
            changes.changed.push_back(std::move(*changed));
    }
    return changes;
}

void applyChanges(txt::TStrGrid& grid, const TableChanges& changes, bool forward) {
    const auto& gone = forward ? changes.removed : changes.inserted;
    const auto& back = forward ? changes.inserted : changes.removed;
    // Each row taken out of or put into the middle moves every row after it: many of them are
    // done in one pass that builds the grid anew.
    if (gone.size() + back.size() > kRowsMovedInPlace) {
        rebuild(grid, changes, forward);
        return;
    }
    // Removals come first, changed rows are then found by id because indices have shifted, and
    // insertions come last at their final indices. A changed record no longer in the grid is
    // skipped.
    removeRows(grid, gone);
    for (const ChangedRow& changed : changes.changed) {
        const int row = grid.IndexOfObject(static_cast<txt::TObject>(changed.id));
        if (row < 0)
            continue;
        const std::vector<std::string>& texts = forward ? changed.after : changed.before;
        for (std::size_t i = 0; i < changed.columns.size(); ++i)
            if (changed.columns[i] < grid.ColCount())
                grid.SetCellBytes(changed.columns[i], row, texts[i]);
    }
    insertRows(grid, back);
}

txt::TStrGrid reordered(const txt::TStrGrid& grid, std::span<const int> order) {
    txt::TStrGrid result = emptyLike(grid);
    // Row i of the result is row order[i] of the grid, with its id and cells, and the columns
    // unchanged.
    for (const int row : order)
        appendRow(result, grid.RowObjects(row),
                  [&](int column) { return grid.CellBytes(column, row); });
    return result;
}

ChangedPlace placeAfter(const TableChanges& changes, bool forward) {
    ChangedPlace place;
    // Records that arrive come first, then the changed ones. removedAt is set only when nothing
    // arrived or changed, and it is the first removed row's index.
    for (const auto& [row, stored] : forward ? changes.inserted : changes.removed)
        place.records.push_back(stored.id);
    for (const ChangedRow& changed : changes.changed)
        place.records.push_back(changed.id);
    const auto& gone = forward ? changes.removed : changes.inserted;
    if (place.records.empty() && !gone.empty())
        place.removedAt = gone.front().first;
    return place;
}

} // namespace main_window
