// Edit mode and the row buttons of the goods page: adding a row of defaults, deleting a row and
// renumbering groups and discounts.

#include "db/dataset.h"
#include "goods_database/goods_records.h"
#include "goods_database/goods_references.h"
#include "main_window/db_grid.h"
#include "main_window/form1.h"
#include "main_window/record_cursor.h"
#include "main_window/record_view.h"
#include "rtl/ukrainian_plural.h"

#include <QPushButton>
#include <QSet>
#include <QTabWidget>

namespace main_window {

namespace {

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

QString TForm1::NoRoomForRow(int page) const {
    switch (page) {
    // Records a filter hides count too.
    case 1:
        return TTGroup.Data().RowCount() < goods::kMaxGroups
                   ? QString()
                   : QStringLiteral("Рядок не додано: у таблиці вже %1 товарних груп, більше каса "
                                    "не приймає.")
                         .arg(goods::kMaxGroups);
    case 2:
        return TTDisk.Data().RowCount() < goods::kMaxDiscounts
                   ? QString()
                   : QStringLiteral("Рядок не додано: у таблиці вже %1 дисконтних груп, більше "
                                    "каса не приймає.")
                         .arg(goods::kMaxDiscounts);
    default:
        return {};
    }
}

void TForm1::SetDefaultValues(const TDBGrid* grid, db::TDataSet& table) {
    for (const TColumn& column : grid->Columns()) {
        QString value;
        if (!column.PickList.isEmpty())
            value = column.PickList.front();
        else if (column.FieldName.startsWith(u"DATE"))
            // The register's first day, in the Ukrainian short date format whatever the locale:
            // under another date format the conversion refuses it and the grid marks it.
            value = QStringLiteral("01.01.2001");
        else if (column.FieldName.startsWith(u"TIME"))
            value = QStringLiteral("00:00:00");
        else if (column.FieldName != u"NAME")
            value = QStringLiteral("0");
        else
            continue;
        table.FieldByName(column.FieldName).SetAsString(value);
    }
}

void TForm1::AppendDefaultRow(TDBGrid* grid) {
    db::TDataSet& table = *grid->DataSet();
    table.Append();
    SetDefaultValues(grid, table);
    table.Post();
}

void TForm1::Button7Click() {
    EditModeOn();
    const int page = PC2->currentIndex();
    TDBGrid* grid = GridOfGoodsPage(page);
    FocusGridAfterAction(page);
    if (const QString reason = NoRoomForRow(page); !reason.isEmpty()) {
        user_.showMessage(reason);
        return;
    }
    if (views_[static_cast<std::size_t>(page)]->filtered()) {
        // Posted at once, a row of defaults the filter does not take would vanish before it is
        // typed: it waits to be posted, as a row the grid's keys add does.
        grid->setFocus();
        grid->DataSet()->Append(grid->NewRowValues);
    } else {
        AppendDefaultRow(grid);
    }
    // The new row is typed from its first column.
    const QModelIndex first = grid->model()->index(grid->DataSet()->ActiveRow(), 0);
    grid->setCurrentIndex(first);
    grid->scrollTo(first);
}

QString TForm1::DeleteQuestion(int page, const std::vector<db::TRecordId>& records) {
    txt::TTextTable& table = TableOfGoodsPage(page);
    const int count = static_cast<int>(records.size());
    QString question =
        count > 1 ? QStringLiteral("Видалити %1?")
                        .arg(rtl::counted(count, QStringLiteral("рядок"), QStringLiteral("рядки"),
                                          QStringLiteral("рядків")))
                  : kDeleteRowQuestion;
    if (&table == &TT) {
        if (count != 1 || !goToRecord(TT, records.front()))
            return question;
        // One goods is named, so that the user sees which.
        const QString code = TT.Fields()[goods::goods_column::Code].AsString().trimmed();
        const QString name = TT.Fields()[goods::goods_column::Name].AsString().trimmed();
        QString goods = QStringLiteral("Видалити рядок товару");
        if (!code.isEmpty())
            goods += QStringLiteral(" з кодом ") + code;
        if (!name.isEmpty())
            goods += QStringLiteral(" «%1»").arg(name);
        return goods + u'?';
    }
    // Goods name their group and discount by number: they follow the renumbering, and the goods
    // of the deleted ones are left without, for the conversion to point them out.
    QStringList numbers;
    const txt::TStrGrid& stored = table.Data();
    for (const db::TRecordId record : records)
        if (const int row = stored.IndexOfObject(static_cast<txt::TObject>(record)); row >= 0)
            numbers << stored.Cells(0, row);
    const int goodsField =
        &table == &TTGroup ? goods::goods_column::Group : goods::goods_column::Discount;
    const int users = goods::countGoodsNaming(TT, goodsField, numbers);
    if (users == 0)
        return question;
    const QString named =
        count > 1 ? (&table == &TTGroup ? QStringLiteral("Ці групи") : QStringLiteral("Ці знижки"))
                  : (&table == &TTGroup ? QStringLiteral("Групу") : QStringLiteral("Знижку"));
    const QString use = users % 10 == 1 && users % 100 != 11 ? QStringLiteral(" використовує ")
                                                             : QStringLiteral(" використовують ");
    return named + use +
           rtl::counted(users, QStringLiteral("товар"), QStringLiteral("товари"),
                        QStringLiteral("товарів")) +
           QStringLiteral(". ") + question;
}

void TForm1::Button8Click() {
    const int page = PC2->currentIndex();
    txt::TTextTable& table = TableOfGoodsPage(page);
    if (table.RecordCount() == 0)
        return;
    TDBGrid* grid = GridOfGoodsPage(page);
    grid->finishOpenEditor();
    // The rows the user selected, or the current one; a new row not yet posted is dropped.
    std::vector<db::TRecordId> records = grid->selectedRecords();
    if (records.empty() && table.State() == db::TDataSetState::dsInsert)
        records = {0};
    if (records.empty())
        return;
    const db::TRecordId current = table.ViewRecordId(table.ActiveRow());
    const QString question = DeleteQuestion(page, records);
    if (current != 0)
        goToRecord(table, current);
    if (!user_.askYesNo(question))
        return;
    if (records == std::vector<db::TRecordId>{0}) {
        table.Cancel();
        return;
    }
    const bool numbered = &table != &TT;
    // Groups and discounts are numbered in their own order, and every goods follows them, hidden
    // or not; the grid then shows the record after the deleted ones.
    std::vector<RecordView*> involved{&ViewOfTable(TT)};
    if (numbered)
        involved.push_back(&ViewOfTable(table));
    StorageOrders inStorageOrder(numbered ? std::span(involved) : std::span<RecordView*>());
    if (numbered) {
        inStorageOrder[1].showAfterwards(0);
        PostPendingGoodsEdits();
    }
    const QStringList numbersBefore = numbered ? goods::numbersInOrder(table) : QStringList();
    QSet<int> deleted;
    if (numbered)
        for (const db::TRecordId record : records)
            deleted.insert(positionOfRecord(table, record));
    {
        const db::TControlsDisabled controlsOff(table);
        for (const db::TRecordId record : records)
            if (goToRecord(table, record))
                table.Delete();
    }
    if (!numbered)
        return;
    Renumber(table);
    const int goodsField =
        &table == &TTGroup ? goods::goods_column::Group : goods::goods_column::Discount;
    goods::followRenumbering(TT, goodsField, numbersBefore, deleted);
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
