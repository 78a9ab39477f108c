// "Показати всі помилки": the list of every cell a rejected conversion would reject, and going
// to a cell of it.

#include "goods_database/tables_to_workbook.h"
#include "main_window/db_grid.h"
#include "main_window/form1.h"
#include "main_window/record_cursor.h"
#include "main_window/record_view.h"
#include "main_window/rejected_cells_dialog.h"

#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <utility>
#include <vector>

namespace main_window {

RejectedCellsDialog* TForm1::rejectedCellsDialog() const {
    return rejectedCellsDialog_;
}

void TForm1::SetRejectedCellsSource(RejectedCellsSource source) {
    rejectedCellsSource_ = source;
    allErrorsButton_->setVisible(source != RejectedCellsSource::None);
    if (source == RejectedCellsSource::None && rejectedCellsDialog_)
        rejectedCellsDialog_->close();
}

void TForm1::ShowRejectedCells() {
    const RejectedCellsSource source = rejectedCellsSource_;
    if (source == RejectedCellsSource::None)
        return;
    goods::CheckedCells cells;
    bool listed = false;
    {
        const BusyIndicator::Scope busy(busy_);
        listed = errors_.run([&] {
            if (source == RejectedCellsSource::Tables) {
                // The tables as they are now, so that the list shows what is still to mend. The
                // transfer leaves every table on its last record: the user's places come back.
                PostPendingGoodsEdits();
                std::vector<std::pair<txt::TTextTable*, db::TRecordId>> places;
                for (txt::TTextTable* table : goodsTables.inSheetOrder())
                    places.emplace_back(table, table->ViewRecordId(table->ActiveRow()));
                LoadTemplate();
                {
                    const StorageOrders inStorageOrder(views_);
                    goods::TablesToWorkbook(goodsTables, workbook_, &user_);
                }
                for (const auto& [table, record] : places)
                    goToRecord(*table, record);
            } else {
                FillWorkbook();
            }
            cells = goods::FindRejectedCells(workbook_, &user_);
        });
        user_.endProgress();
    }
    if (!listed)
        return;
    if (!rejectedCellsDialog_)
        rejectedCellsDialog_ = new RejectedCellsDialog(
            [this](const goods::RejectedCell& cell) { FocusRejectedCell(cell); }, this);
    rejectedCellsDialog_->setCells(std::move(cells));
    rejectedCellsDialog_->show();
    rejectedCellsDialog_->raise();
    rejectedCellsDialog_->activateWindow();
}

void TForm1::FocusRejectedCell(const goods::RejectedCell& cell) {
    if (rejectedCellsSource_ == RejectedCellsSource::Tables) {
        // Sheet rows below the title row are the table's rows, columns its fields.
        PageControl1->setCurrentWidget(TabSheet1);
        PageControl3->setCurrentWidget(TabSheet7);
        PC2->setCurrentIndex(cell.sheet);
        TDBGrid* grid = GridOfGoodsPage(cell.sheet);
        const QAbstractItemModel* model = grid->model();
        const QModelIndex index = model->index(ViewRowOfSheetRow(cell.sheet, cell.row),
                                               std::min(cell.column, model->columnCount() - 1));
        if (index.isValid()) {
            grid->setCurrentIndex(index);
            grid->scrollTo(index);
        }
        activateWindow();
        grid->setFocus();
        return;
    }
    errors_.run([&] {
        FillWorkbook();
        workbook_.SetActiveSheetIndex(cell.sheet);
        auto table = workbook_.ActiveSheetAsTable();
        table.SetFocusedColumn(cell.column);
        table.SetFocusedRow(cell.row);
    });
}

} // namespace main_window
