#pragma once

// What a text table keeps while a filter or a range hides some of its records: the visible rows
// that views read, the applied range's converted bounds and stop positions, and the stamp that
// tells when either is out of date.

#include "TxtTable/table_key.h"

#include <cstdint>
#include <vector>

namespace txt {

// What the visible records are worked out from: any difference outdates what was.
struct QueryStamp {
    int rows = -1;
    int lastBookmark = 0;
    int sortField = -1;
    // Counts changes of the filter, the range and the records that the table makes itself.
    std::uint64_t generation = 0;

    friend bool operator==(const QueryStamp&, const QueryStamp&) = default;
};

// The visible records in order, as views number them.
struct VisibleRows {
    QueryStamp stamp;
    bool valid = false;
    // The order may have changed under the same stamp (the table was resynchronised): the next
    // read compares it with the order the rows were worked out on.
    bool checkOrder = false;
    std::vector<int> positions; // view row -> position
    std::vector<int> rows;      // position -> view row, -1 when hidden
    std::vector<int> order;     // the grid row at each position when worked out
};

// The applied range as the records' current order and keys give it.
struct RangeState {
    QueryStamp stamp;
    // What the state was worked out on: the index field's cached keys were in order.
    bool indexKeysSorted = false;
    bool valid = false;
    // Whether the keys ascend was looked into for this state (the cursor looks once).
    bool keysChecked = false;
    // The bounds converted to the index field's keys; when not, no record is in range.
    bool usable = false;
    KeyKind kind = KeyKind::Text;
    TableKey start;
    TableKey end;
    // The bounds were found among sorted keys, so the records in range are exactly the positions
    // between first and last; otherwise each record's key is tested.
    bool spansPositions = false;
    int first = -1;
    int last = 0;
};

} // namespace txt
