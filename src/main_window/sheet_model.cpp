/*
 * Serves the workbook's active sheet to Qt views without copying it. reload() fixes a Shape (sheet
 * index, rows, columns), and every count and data call answers from that Shape, reading a cell
 * from the workbook only when a view asks for it. cellsChanged() repaints views within the same
 * shape, while reload() resets them when the shape may differ.
 */
#include "main_window/sheet_model.h"

#include "spreadsheet/column_name.h"
#include "spreadsheet/workbook.h"

#include <algorithm>

namespace main_window {

SheetModel::SheetModel(const spreadsheet::Workbook& workbook, QObject* parent)
    : QAbstractTableModel(parent)
    , workbook_(workbook) {}

// With no valid active sheet, the default Shape (sheet -1, no rows or columns) is returned and the
// model shows nothing. Otherwise sizes are raised to the minimums: a sheet using 3 rows and 40
// columns shows 100 rows and 40 columns.
SheetModel::Shape SheetModel::shapeOf(const spreadsheet::Workbook& workbook) {
    const int sheet = workbook.ActiveSheetIndex();
    if (sheet < 0 || sheet >= workbook.SheetCount())
        return {};
    const spreadsheet::Sheet& active = workbook.data().sheets[static_cast<std::size_t>(sheet)];
    return {sheet, std::max(active.rowCount(), kMinRows),
            std::max(active.columnCount(), kMinColumns)};
}

void SheetModel::reload() {
    beginResetModel();
    shape_ = shapeOf(workbook_);
    endResetModel();
}

void SheetModel::cellsChanged() {
    // An empty shape has no index to name. Otherwise one signal covers every shown cell, limited
    // to the two roles data() answers.
    if (shape_.rows > 0 && shape_.columns > 0)
        emit dataChanged(index(0, 0), index(shape_.rows - 1, shape_.columns - 1),
                         {Qt::DisplayRole, Qt::TextAlignmentRole});
}

int SheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shape_.rows;
}

int SheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : shape_.columns;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const {
    // Uses the sheet stored in the shape, not the workbook's current active index, so cells agree
    // with the counts views were given.
    if (role == Qt::DisplayRole)
        return workbook_.cellDisplayText(shape_.sheet, index.row(), index.column());
    if (role == Qt::TextAlignmentRole) {
        // Numbers line up on the right, as in any spreadsheet.
        if (shape_.sheet < 0 || shape_.sheet >= workbook_.SheetCount())
            return {};
        const spreadsheet::Cell* cell =
            workbook_.data().sheets[static_cast<std::size_t>(shape_.sheet)].findCell(
                index.row(), index.column());
        if (cell && cell->kind == spreadsheet::CellKind::Number)
            return (Qt::AlignRight | Qt::AlignVCenter).toInt();
    }
    return {};
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // Row sections count from 1: section 0 is row 1.
    return orientation == Qt::Horizontal ? spreadsheet::columnName(section)
                                         : QString::number(section + 1);
}

} // namespace main_window
