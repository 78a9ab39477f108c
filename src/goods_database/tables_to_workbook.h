#pragma once

// The goods tables into the workbook's three sheets: sheet 0 TT, 1 TTGroup, 2 TTDisk; the record
// with record number n on row n (row 0 holds the titles), field c in column c, every value a text
// cell.

#include "goods_database/goods_tables.h"
#include "rtl/user_interaction.h"
#include "spreadsheet/workbook.h"

namespace goods {

// Every field of every record, empty texts included; cells elsewhere are not touched. Each table
// is left on its last record and sheet 2 is left active. Neither the grids nor the workbook's
// listener hear of the cells one by one. The user, when given, sees how far it got.
void TablesToWorkbook(GoodsTables& tables, spreadsheet::Workbook& workbook,
                      rtl::UserInteraction* user = nullptr);

// The active sheet's cell becomes a text cell holding the text.
void WriteCell(spreadsheet::Workbook& workbook, int column, int row, const QString& text);

} // namespace goods
