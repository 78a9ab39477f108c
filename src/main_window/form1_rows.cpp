// Edit mode and the row buttons of the goods page: adding a row of defaults, deleting a row and
// renumbering groups and discounts.

#include "db/dataset.h"
#include "main_window/db_grid.h"
#include "main_window/form1.h"

#include <QPushButton>
#include <QTabWidget>

namespace main_window {

namespace {

constexpr int kMaxGroups = 100;
constexpr int kMaxDiscounts = 20;

void setPickListButtons(TDBGrid* grid, const std::vector<PickListColumn>& lists,
                        TColumnButtonStyle style) {
    for (const PickListColumn& list : lists)
        grid->Columns()[static_cast<std::size_t>(list.column)].ButtonStyle = style;
}

} // namespace

void TForm1::EditModeOn() {
    Button10->setEnabled(true);
    setPickListButtons(DBGrid1, goodsPickLists(), TColumnButtonStyle::cbsAuto);
    setPickListButtons(DBGrid3, groupsPickLists(), TColumnButtonStyle::cbsAuto);
    setPickListButtons(DBGrid4, discountsPickLists(), TColumnButtonStyle::cbsAuto);
}

void TForm1::EditModeOff() {
    Button10->setEnabled(false);
    setPickListButtons(DBGrid1, goodsPickLists(), TColumnButtonStyle::cbsNone);
    setPickListButtons(DBGrid3, groupsPickLists(), TColumnButtonStyle::cbsNone);
    setPickListButtons(DBGrid4, discountsPickLists(), TColumnButtonStyle::cbsNone);
}

txt::TTextTable& TForm1::TableOfGoodsPage(int page) {
    switch (page) {
    case 1:
        return TTGroup;
    case 2:
        return TTDisk;
    default:
        return TT;
    }
}

TDBGrid* TForm1::GridOfGoodsPage(int page) const {
    switch (page) {
    case 1:
        return DBGrid3;
    case 2:
        return DBGrid4;
    default:
        return DBGrid1;
    }
}

void TForm1::AppendDefaultRow(TDBGrid* grid) {
    db::TDataSet& table = *grid->DataSet();
    table.Append();
    for (const TColumn& column : grid->Columns()) {
        QString value;
        if (!column.PickList.isEmpty())
            value = column.PickList.front();
        else if (column.FieldName.startsWith(u"DATE"))
            value = QStringLiteral("01.01.2001");
        else if (column.FieldName.startsWith(u"TIME"))
            value = QStringLiteral("00:00:00");
        else if (column.FieldName != u"NAME")
            value = QStringLiteral("0");
        else
            continue;
        table.FieldByName(column.FieldName).SetAsString(value);
    }
    table.Post();
}

void TForm1::Button7Click() {
    EditModeOn();
    const int page = PC2->currentIndex();
    const int limit = page == 1 ? kMaxGroups : page == 2 ? kMaxDiscounts : -1;
    if (limit < 0 || TableOfGoodsPage(page).RecordCount() < limit)
        AppendDefaultRow(GridOfGoodsPage(page));
}

void TForm1::Button8Click() {
    txt::TTextTable& table = TableOfGoodsPage(PC2->currentIndex());
    if (table.RecordCount() == 0)
        return;
    if (!user_.askYesNo(kDeleteRowQuestion))
        return;
    table.Delete();
    if (&table != &TT)
        Renumber(table);
}

void TForm1::Renumber(txt::TTextTable& table) {
    const int remembered = table.RecNo();
    const db::TControlsDisabled controlsOff(table);
    // The records keep the order they are shown in while they get their numbers: an order kept
    // by the group field would move each record as it is numbered.
    if (table.SortIndex() >= 0)
        table.SetIndexValue(table.IndexFieldNames() + QStringLiteral("\r\n-1"));
    db::TField& group = table.Fields()[0];
    for (table.First(); !table.Eof(); table.Next()) {
        table.Edit();
        group.SetAsInteger(table.RecNo());
        table.Post();
    }
    table.SetRecNo(remembered);
}

} // namespace main_window
