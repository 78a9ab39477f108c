#pragma once

// What one step of editing did to a table's stored rows, found by comparing the rows before and
// after it: the rows removed and inserted at their storage places and the rows whose texts
// changed, each with its record id. Applied forward or backward, it turns either grid into the
// other, cell for cell and in storage order, while it holds only the rows it touched.

#include "TxtTable/str_grid.h"
#include "db/db_types.h"

#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace main_window {

struct StoredRow {
    db::TRecordId id = 0;
    std::vector<std::string> cells; // code page 1251 bytes, one per column
};

// A record whose texts changed: only the cells that differ (a renumbering changes one cell of
// every goods).
struct ChangedRow {
    db::TRecordId id = 0;
    std::vector<int> columns;
    std::vector<std::string> before; // one per column
    std::vector<std::string> after;
};

struct TableChanges {
    // Storage rows of the grid before, ascending.
    std::vector<std::pair<int, StoredRow>> removed;
    // Storage rows of the grid after, ascending.
    std::vector<std::pair<int, StoredRow>> inserted;
    std::vector<ChangedRow> changed;

    bool empty() const { return removed.empty() && inserted.empty() && changed.empty(); }
};

// The changes that turn before into after. Rows are matched by their record ids, which a table
// never reorders in storage: a row only before was removed, one only after was inserted.
TableChanges diffGrids(const txt::TStrGrid& before, const txt::TStrGrid& after);

// The same when only the records named may have changed, their rows staying where they are:
// only those are compared. None when one of them came or went (the whole grids are to be
// compared then).
std::optional<TableChanges> diffRecords(const txt::TStrGrid& before, const txt::TStrGrid& after,
                                        const std::vector<db::TRecordId>& records);

// Turns the grid before the changes into the one after (forward) or back.
void applyChanges(txt::TStrGrid& grid, const TableChanges& changes, bool forward);

// The grid's rows (with their record ids) in the order given by their storage rows.
txt::TStrGrid reordered(const txt::TStrGrid& grid, std::span<const int> order);

// The records a step leaves to look at: those it brings back or changes, the first of them the one
// to show; when it only takes rows away, the storage row where the first of them stood.
struct ChangedPlace {
    std::vector<db::TRecordId> records;
    int removedAt = -1;
};
ChangedPlace placeAfter(const TableChanges& changes, bool forward);

} // namespace main_window
