#pragma once

// The goods tables as the window owns them (TT, TTGroup, TTDisk), declared once so that the
// window, rx90conv and the tests create them alike: every field text, nothing taken from another
// dataset, no filter, open from the start and empty.

#include "TxtTable/text_table.h"
#include "db/dataset.h"
#include "rtl/format_settings.h"

#include <QStringList>
#include <array>
#include <deque>
#include <span>
#include <vector>

namespace goods {

struct TableDefinition;

// Declares a table's fields ("GROUP;TCOD;...;" and one type letter each) and opens it.
void openDeclaredTable(txt::TTextTable& table, const char* fieldList, const char* fieldTypes);
// The names of a field list, in order.
QStringList fieldNames(const char* fieldList);

struct GoodsTables {
    explicit GoodsTables(const rtl::FormatSettings& settings);

    txt::TTextTable TT;
    txt::TTextTable TTGroup;
    txt::TTextTable TTDisk;

    // In the order of the workbook's sheets.
    std::array<txt::TTextTable*, 3> inSheetOrder() { return {&TT, &TTGroup, &TTDisk}; }
};

// The controls of a few tables off for as long as it lives, each through db::TControlsDisabled;
// they come back in the order given, as the grids were told before.
class ControlsOff {
public:
    explicit ControlsOff(std::span<txt::TTextTable* const> tables);
    ~ControlsOff();
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    std::deque<db::TControlsDisabled> guards_; // a deque: guards neither copy nor move
};

// Appends posted rows to a table: each text goes to the field of its name in the list (empty
// texts leave the field empty). The fields are looked up once: they stay the same until the
// table is reopened. A refused post cancels the row before the error goes on.
class RowAppender {
public:
    RowAppender(txt::TTextTable& table, const char* fieldList);
    void append(const QStringList& texts);
    txt::TTextTable& table() { return table_; }

private:
    txt::TTextTable& table_;
    std::vector<db::TField*> fields_;
};

} // namespace goods
