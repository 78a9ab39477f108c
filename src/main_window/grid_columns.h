#pragma once

// The columns of the window's five grids: which field each shows, its title, width, alignment
// and visibility, and the pick lists of the goods page's grids.

#include <QString>
#include <QStringList>
#include <Qt>
#include <vector>

namespace main_window {

// Whether an edited pick-list cell offers its list as a drop-down.
enum class TColumnButtonStyle { cbsAuto, cbsNone };

struct TColumn {
    QString FieldName;
    QString Title;  // empty: the field name
    int Width = 64; // pixels at the layout's font (8 points, 5 pixels an average character)
    // The most digits a code of the column has (13 for goods codes, 14 for barcodes): the column
    // is at least as wide as they need; 0: Width alone.
    int Digits = 0;
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool Visible = true;
    QStringList PickList;
    int DropDownRows = 7;
    TColumnButtonStyle ButtonStyle = TColumnButtonStyle::cbsAuto;

    QString shownTitle() const { return Title.isEmpty() ? FieldName : Title; }
};

std::vector<TColumn> goodsGridColumns();     // DBGrid1, TT
std::vector<TColumn> groupsGridColumns();    // DBGrid3, TTGroup
std::vector<TColumn> discountsGridColumns(); // DBGrid4, TTDisk
std::vector<TColumn> periodGridColumns();    // DBGrid2, TTPeriod
std::vector<TColumn> shiftGridColumns();     // DBGrid5, TTSmen

// A pick list of a goods page grid: the column, its values in order, and its drop-down rows
// (0: the grid's default).
struct PickListColumn {
    int column;
    QStringList values;
    int dropDownRows;
};
// In the order the window fills them when it is first shown.
std::vector<PickListColumn> goodsPickLists();     // DBGrid1
std::vector<PickListColumn> groupsPickLists();    // DBGrid3
std::vector<PickListColumn> discountsPickLists(); // DBGrid4

} // namespace main_window
