#pragma once

// One of the ten query table slots of a text table: the desktop database table a query named,
// its alias and the data source a relation made for it as a master.

#include "db/data_source.h"
#include "db/table.h"

#include <QString>
#include <memory>

namespace txt {

struct TQueryTableSlot {
    // Exists only while runquery runs.
    std::unique_ptr<db::TTable> Table;
    // Stays until a later FROM clause names a table for this slot.
    QString Alias;
    // Made when a relation first needs it; stays, showing the slot's table of the moment.
    std::unique_ptr<db::TDataSource> DataSource;
};

} // namespace txt
