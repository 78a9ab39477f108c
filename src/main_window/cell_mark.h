#pragma once

// A mark a grid paints on a cell (a colour and a tooltip): why the conversion would refuse the
// cell, or a warning about it.

#include "db/dataset.h"

#include <QString>

namespace main_window {

struct CellMark {
    QString reason;
    bool warning = false;
};

class CellMarkSource {
public:
    virtual ~CellMarkSource() = default;
    // Whether any record of the dataset is marked; cheap, asked before every other question.
    virtual bool anyMarks(const db::TDataSet& set) const = 0;
    // The mark of a field (by its index in the dataset) of a record; null when none.
    virtual const CellMark* markOf(const db::TDataSet& set, db::TRecordId record,
                                   int field) const = 0;
};

} // namespace main_window
