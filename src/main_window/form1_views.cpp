// The order and the filter the goods grids show their tables in: sorting by a column's title, and
// the work that must see every record in storage order while a grid shows another.

#include "main_window/db_grid.h"
#include "main_window/filter_bar.h"
#include "main_window/form1.h"
#include "main_window/record_view.h"
#include "main_window/table_history.h"
#include "rtl/errors.h"

#include <QBoxLayout>
#include <QLineEdit>

namespace main_window {

namespace {

int fieldIndex(txt::TTextTable& table, const QString& name) {
    const db::TField* field = table.FindField(name);
    return field != nullptr ? table.Fields().IndexOf(*field) : -1;
}

} // namespace

void TForm1::CreateViews() {
    for (int page = 0; page < static_cast<int>(views_.size()); ++page) {
        auto* view = new RecordView(TableOfGoodsPage(page), this);
        views_[static_cast<std::size_t>(page)] = view;
        TDBGrid* grid = GridOfGoodsPage(page);
        grid->SortBy = [this, page](int column, bool descending) {
            runAction([&] { SortGoodsPage(page, column, descending); });
            ShowView(page);
        };
        grid->enableSorting();
        connect(view, &RecordView::viewChanged, this, [this, page] { ShowView(page); });
        auto* bar = new FilterBar;
        filterBars_[static_cast<std::size_t>(page)] = bar;
        static_cast<QBoxLayout*>(grid->parentWidget()->layout())->insertWidget(0, bar);
        connect(bar, &FilterBar::filterWanted, this, [this, page](const QString& text) {
            runAction([&] { FilterGoodsPage(page, text); });
        });
    }
    // Rows go back into a table in their storage places, whatever order the grid shows.
    history_->setRowsReplacer(
        [this](txt::TTextTable& table, const txt::TStrGrid& rows, const ChangedPlace& place) {
            RecordView::StorageOrder inStorageOrder(ViewOfTable(table));
            inStorageOrder.showAfterwards(TableHistory::putRows(table, rows, place));
        });
}

RecordView& TForm1::ViewOfTable(const txt::TTextTable& table) const {
    for (RecordView* view : views_)
        if (&view->table() == &table)
            return *view;
    return *views_[0];
}

void TForm1::SortGoodsPage(int page, int column, bool descending) {
    TDBGrid* grid = GridOfGoodsPage(page);
    RecordView& view = *views_[static_cast<std::size_t>(page)];
    const int field =
        column >= 0 && static_cast<std::size_t>(column) < grid->Columns().size()
            ? fieldIndex(view.table(), grid->Columns()[static_cast<std::size_t>(column)].FieldName)
            : -1;
    RecordOnlyTheView(view.table());
    const TableHistory::Pause viewOnly(*history_);
    view.sortBy(field, descending);
}

void TForm1::FilterGoodsPage(int page, const QString& text) {
    GridOfGoodsPage(page)->finishOpenEditor();
    RecordOnlyTheView(TableOfGoodsPage(page));
    const TableHistory::Pause viewOnly(*history_);
    FilterBar* bar = filterBars_[static_cast<std::size_t>(page)];
    try {
        views_[static_cast<std::size_t>(page)]->setFilter(text);
        bar->showProblem(QString());
    } catch (const rtl::Error& error) {
        // Told beside the bar; the filter in force stays.
        bar->showProblem(error.message());
    }
}

void TForm1::RecordOnlyTheView(txt::TTextTable& table) {
    // What was typed is posted and becomes a step of its own, taken in the table's own order;
    // what follows changes no stored row, and the history need not compare them.
    table.CheckBrowseMode();
    history_->record();
}

void TForm1::ShowView(int page) {
    const RecordView& view = *views_[static_cast<std::size_t>(page)];
    FilterBar* bar = filterBars_[static_cast<std::size_t>(page)];
    if (!view.filterLost().isEmpty()) {
        bar->showProblem(QStringLiteral("Фільтр вимкнено: ") + view.filterLost());
    } else if (!bar->edit()->hasFocus()) {
        bar->showFilter(view.filterText());
    }
    TDBGrid* grid = GridOfGoodsPage(page);
    int column = -1;
    if (view.sortField() >= 0) {
        const QString name = view.table().Fields()[view.sortField()].FieldName();
        for (std::size_t i = 0; i < grid->Columns().size(); ++i)
            if (grid->Columns()[i].FieldName.compare(name, Qt::CaseInsensitive) == 0)
                column = static_cast<int>(i);
    }
    grid->showSortIndicator(column, view.descending());
    UpdateStatusBar();
}

void TForm1::ResetViews() {
    for (RecordView* view : views_)
        view->reset();
}

int TForm1::ViewRowOfSheetRow(int page, int sheetRow) {
    txt::TTextTable& table = TableOfGoodsPage(page);
    RecordView& view = *views_[static_cast<std::size_t>(page)];
    const auto record = [&] {
        // Sheet rows below the title row are the records in the table's own order.
        const RecordView::StorageOrder inStorageOrder(view);
        return table.ViewRecordId(sheetRow - 1);
    };
    const db::TRecordId found = record();
    int row = table.ViewRowOfRecordId(found);
    if (row < 0 && found != 0 && view.filtered()) {
        // The record the user is sent to is not to be hidden.
        view.setFilter(QString());
        row = table.ViewRowOfRecordId(found);
    }
    return row;
}

} // namespace main_window
