/*
 * Lists the cells a check refused or warned about, with sheet, cell, text and reason. setCells
 * counts warnings against refusals for the summary above the list. It then hands the list to a
 * model that formats each row only when the view asks. Activating a row calls the focusCell
 * callback given at construction with that row's cell.
 */
#include "main_window/rejected_cells_dialog.h"

#include "spreadsheet/column_name.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace main_window {

// A model over the list, so that tens of thousands of lines cost no widgets.
class RejectedCellsModel : public QAbstractTableModel {
public:
    // A reset makes the view drop every row and read them anew; the cells are moved in, not
    // copied.
    void setCells(std::vector<goods::RejectedCell> cells) {
        beginResetModel();
        cells_ = std::move(cells);
        endResetModel();
    }
    // Does no bounds check; activate checks the row before calling it.
    const goods::RejectedCell& cell(int row) const { return cells_[static_cast<std::size_t>(row)]; }
    int rowCount(const QModelIndex& parent = {}) const override {
        // Rows only at the top level, so the model is a flat table.
        return parent.isValid() ? 0 : static_cast<int>(cells_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 4;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        const goods::RejectedCell& rejected = cell(index.row());
        switch (index.column()) {
        case 0:
            return rejected.sheetCaption;
        case 1:
            // A run of empty rows shows only its row numbers, from 1. Row 4 alone reads "рядок 5";
            // rows 4 to 6 read "рядки 5–7".
            if (rejected.emptyRows)
                return rejected.lastRow == rejected.row
                           ? QStringLiteral("рядок %1").arg(rejected.row + 1)
                           : QStringLiteral("рядки %1–%2")
                                 .arg(rejected.row + 1)
                                 .arg(rejected.lastRow + 1);
            // Otherwise the column's name and the row from 1, joined by a colon.
            return spreadsheet::columnName(rejected.column) + u':' +
                   QString::number(rejected.row + 1);
        case 2:
            return rejected.text;
        // Column 3: the reason, with warnings marked as such.
        default:
            return rejected.warning ? QStringLiteral("попередження: ") + rejected.reason
                                    : rejected.reason;
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        // Vertical headers and other roles are left to the base class.
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
            return QAbstractTableModel::headerData(section, orientation, role);
        static const QString titles[] = {QStringLiteral("Сторінка"), QStringLiteral("Комірка"),
                                         QStringLiteral("Текст"), QStringLiteral("Причина")};
        return titles[section];
    }

private:
    std::vector<goods::RejectedCell> cells_;
};

RejectedCellsDialog::RejectedCellsDialog(std::function<void(const goods::RejectedCell&)> focusCell,
                                         QWidget* parent)
    : QDialog(parent)
    , focusCell_(std::move(focusCell))
    , model_(new RejectedCellsModel) {
    setObjectName(QStringLiteral("RejectedCellsDialog"));
    setWindowTitle(QStringLiteral("Комірки, що не пройшли перевірку"));
    // Made without a parent in the initialiser list; parented here so it is deleted with the
    // dialog.
    model_->setParent(this);
    summary_ = new QLabel;
    list_ = new QTableView;
    list_->setObjectName(QStringLiteral("rejectedCells"));
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    // Rows sized from the font, with 6 pixels of padding.
    list_->verticalHeader()->setDefaultSectionSize(list_->fontMetrics().height() + 6);
    list_->horizontalHeader()->setStretchLastSection(true);
    connect(list_, &QTableView::activated, this,
            [this](const QModelIndex& index) { activate(index.row()); });
    auto* buttons = new QDialogButtonBox;
    // In the reject role, so the button and Escape both close through reject.
    buttons->addButton(QStringLiteral("Закрити"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    resize(760, 420);
}

RejectedCellsDialog::~RejectedCellsDialog() = default;

void RejectedCellsDialog::setCells(goods::CheckedCells checked) {
    // With 10 cells of which 3 are warnings, refused is 7.
    const auto warnings =
        std::count_if(checked.cells.begin(), checked.cells.end(),
                      [](const goods::RejectedCell& cell) { return cell.warning; });
    const auto refused = static_cast<qsizetype>(checked.cells.size()) - warnings;
    // Warnings alone still read as all cells passing, followed by the warning count.
    QString summary = refused == 0 ? QStringLiteral("Усі комірки пройшли перевірку.")
                                   : QStringLiteral("Не пройшли перевірку: %1.").arg(refused);
    if (warnings > 0)
        summary +=
            QStringLiteral(" Попереджень (буде записано не так, як введено): %1.").arg(warnings);
    if (checked.cut)
        summary += u' ' + goods::describeCutList();
    if (!checked.cells.empty())
        summary += QStringLiteral(" Двічі клацніть рядок, щоб перейти до комірки.");
    summary_->setText(summary);
    summary_->setWordWrap(true);
    // Moved only after the summary, which reads checked.cells.
    model_->setCells(std::move(checked.cells));
    list_->resizeColumnsToContents();
    // The first row is selected so the keyboard can move through the list at once.
    if (model_->rowCount() > 0)
        list_->selectRow(0);
}

void RejectedCellsDialog::activate(int row) {
    // A row outside the list or an empty callback is ignored.
    if (row >= 0 && row < model_->rowCount() && focusCell_)
        focusCell_(model_->cell(row));
}

} // namespace main_window
