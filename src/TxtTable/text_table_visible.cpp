// The records a text table shows while a filter or a range hides some: testing a position,
// counting them, and numbering them for views. While nothing is hidden, view rows are positions
// and nothing is kept.

#include "TxtTable/text_table.h"
#include "rtl/errors.h"

#include <algorithm>

namespace txt {

QueryStamp TTextTable::currentStamp() const {
    return {FData.RowCount(), FLastBookmark, FSortIndx, queryGeneration_};
}

bool TTextTable::countCurrent() const {
    // A count written by other code (a loader) is not ours: it is worked out again.
    return countStamp_ == currentStamp() && fReccount == countValue_;
}

void TTextTable::stampCount() {
    countStamp_ = currentStamp();
    countValue_ = fReccount;
}

void TTextTable::refreshCount() {
    if ((FFiltered || ranges) && !countCurrent()) {
        fReccount = countVisible(false);
        stampCount();
    }
}

void TTextTable::refreshQuery() {
    compileFilterForFields();
    if (ranges)
        prepareRange();
    refreshCount();
    visible_.checkOrder = true;
}

bool TTextTable::visibleOrRaise(int position) const {
    return (!FFiltered || acceptsPosition(position)) && InRange(position);
}

bool TTextTable::visibleAt(int position) const {
    try {
        return visibleOrRaise(position);
    } catch (const rtl::Error&) {
        // The cursor cannot show it either: its fetch raises the error.
        return false;
    }
}

std::pair<int, int> TTextTable::candidatePositions() const {
    const int rowCount = FData.RowCount();
    if (!ranges)
        return {0, rowCount};
    const RangeState& range = rangeState();
    if (!range.usable)
        return {0, 0};
    if (!range.spansPositions)
        return {0, rowCount};
    const int from = std::clamp(range.first + 1, 0, rowCount);
    return {from, std::clamp(range.last, from, rowCount)};
}

int TTextTable::countVisible(bool raise) const {
    const auto [from, to] = candidatePositions();
    int count = 0;
    for (int position = from; position < to; ++position)
        if (raise ? visibleOrRaise(position) : visibleAt(position))
            ++count;
    return count;
}

const VisibleRows& TTextTable::visibleRows() const {
    const QueryStamp stamp = currentStamp();
    const int rowCount = FData.RowCount();
    if (visible_.valid && visible_.stamp == stamp) {
        if (!visible_.checkOrder)
            return visible_;
        bool sameOrder = static_cast<int>(visible_.order.size()) == rowCount;
        for (int position = 0; sameOrder && position < rowCount; ++position)
            sameOrder = visible_.order[static_cast<std::size_t>(position)] ==
                        farr[static_cast<std::size_t>(position)].Indx;
        if (sameOrder) {
            visible_.checkOrder = false;
            return visible_;
        }
    }
    visible_.positions.clear();
    visible_.rows.assign(static_cast<std::size_t>(rowCount), -1);
    visible_.order.resize(static_cast<std::size_t>(rowCount));
    for (int position = 0; position < rowCount; ++position)
        visible_.order[static_cast<std::size_t>(position)] =
            farr[static_cast<std::size_t>(position)].Indx;
    const auto [from, to] = candidatePositions();
    for (int position = from; position < to; ++position) {
        if (visibleAt(position)) {
            visible_.rows[static_cast<std::size_t>(position)] =
                static_cast<int>(visible_.positions.size());
            visible_.positions.push_back(position);
        }
    }
    visible_.stamp = stamp;
    visible_.valid = true;
    visible_.checkOrder = false;
    return visible_;
}

int TTextTable::VisibleRowOfPosition(int position) const {
    if (!FFiltered && !ranges)
        return position;
    const VisibleRows& visible = visibleRows();
    return position >= 0 && position < static_cast<int>(visible.rows.size())
               ? visible.rows[static_cast<std::size_t>(position)]
               : -1;
}

int TTextTable::PositionOfVisibleRow(int row) const {
    if (!FFiltered && !ranges)
        return row;
    if (row < 0)
        return -1;
    const VisibleRows& visible = visibleRows();
    const int count = static_cast<int>(visible.positions.size());
    // The row after the last (a record being appended) stands after the last position.
    return row < count ? visible.positions[static_cast<std::size_t>(row)]
                       : FData.RowCount() + (row - count);
}

} // namespace txt
