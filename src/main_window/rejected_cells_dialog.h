#pragma once

// The list of every cell a conversion would reject: sheet, cell, text and reason, one line each.
// Activating a line (double click, Enter) hands its cell to the window, which focuses it; the
// list stays open beside the window while the user mends the cells.

#include "goods_database/workbook_check.h"

#include <QDialog>
#include <functional>
#include <vector>

class QLabel;
class QTableView;

namespace main_window {

class RejectedCellsModel;

class RejectedCellsDialog : public QDialog {
    Q_OBJECT
public:
    explicit RejectedCellsDialog(std::function<void(const goods::RejectedCell&)> focusCell,
                                 QWidget* parent = nullptr);
    ~RejectedCellsDialog() override;

    void setCells(goods::CheckedCells checked);
    QTableView* list() const { return list_; }

private:
    void activate(int row);

    std::function<void(const goods::RejectedCell&)> focusCell_;
    RejectedCellsModel* model_ = nullptr;
    QLabel* summary_ = nullptr;
    QTableView* list_ = nullptr;
};

} // namespace main_window
