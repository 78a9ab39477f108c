#pragma once

// TDBGrid: a data-entry grid over a data source. Its current row is the dataset's active record
// and moves it; typing edits the current cell (the record goes into edit state as soon as its
// text changes), leaving the row posts it, Esc drops the cell's edit and a second Esc the
// record's. Insert inserts a row, Down on the last row appends one (on a new row being typed it
// keeps that row first), Ctrl+Delete deletes after a question, Ctrl+C and Ctrl+V copy and paste
// tab-separated blocks through the dataset, Delete empties the selected cells and Ctrl+D fills
// them down from the top row of the selection.

#include "db/dataset.h"
#include "main_window/grid_columns.h"

#include <QItemSelectionRange>
#include <QList>
#include <QTableView>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class TDataSource;
} // namespace db

namespace rtl {
class UserInteraction;
}

namespace main_window {

class DataSetModel;
class ErrorBoundary;
class GridDelegate;

inline const QString kDeleteRowQuestion = QStringLiteral("Видалити рядок?");

class TDBGrid : public QTableView {
    Q_OBJECT
public:
    TDBGrid(std::vector<TColumn> columns, const ErrorBoundary& errors, rtl::UserInteraction& user,
            QWidget* parent = nullptr);
    ~TDBGrid() override;

    std::vector<TColumn>& Columns() { return columns_; }
    const std::vector<TColumn>& Columns() const { return columns_; }
    void SetDataSource(db::TDataSource* source);
    db::TDataSource* DataSource() const;
    db::TDataSet* DataSet() const;
    DataSetModel& dataModel() const { return *model_; }

    // Why no row can be added now (the table is at its limit), told to the user when a key or a
    // paste wants one; empty, or none: a row may be added.
    std::function<QString()> NoRoomForRow;
    // The first values of a row the grid's keys add; they are no change of the user's, so such a
    // row left untouched is still dropped.
    db::TDataSet::TNewRecordValues NewRowValues;
    // What Ctrl+Delete does; none: asks kDeleteRowQuestion and deletes the current row.
    std::function<void()> OnDeleteRow;
    // Undo and redo of the window, first in the grid's menu.
    QList<QAction*> HistoryActions;
    // What a click on a column's title does: the rows in the order of that column, ascending,
    // then descending, then as stored (column -1). Titles sort once enableSorting was called.
    std::function<void(int column, bool descending)> SortBy;
    void enableSorting();
    // The title's sort mark, without sorting (-1: none).
    void showSortIndicator(int column, bool descending);

    using QTableView::edit;
    // Puts the text of the editor open now into its field.
    void commitOpenEditor();
    // Puts it into its field and closes it.
    void finishOpenEditor();
    // Moves to the first row whose text in the current column begins with the text, letter case
    // ignored, through the dataset's Locate; false when no row does.
    bool searchCurrentColumn(const QString& prefix);
    // The records of the rows the selection covers, in row order; the current row's when nothing
    // is selected; none for a row being inserted.
    std::vector<db::TRecordId> selectedRecords() const;
    // Delete: the selected cells of the shown columns become empty.
    void clearSelectedCells();
    // Ctrl+D: each selected block's top row is copied into the rows below it; a block of one row
    // takes the row above it.
    void fillDown();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void applyColumnLayout();
    // The titles wrap in their columns: the header is as high as the tallest needs.
    void fitTitleHeight();
    int scaledWidth(int layoutPixels) const;
    // A double click on the divider after a column: as wide as its widest text in the rows shown
    // (and the longest word of its title).
    void fitColumn(int column);
    // Room for the text of a cell besides the text itself.
    int cellMargins() const;
    void followActiveRow(int row);
    bool moveTo(int row);
    void startEditing();
    // Alt+Down or F4 on a pick-list cell that is not being edited: the editor with its list open.
    bool openPickList(QKeyEvent* event);
    // False, with the reason told, when the table has no room for another row.
    bool roomForRow();
    void addRow(bool appending);
    // Down on the new row being typed at the end: it is posted and the next one begins; an
    // untouched one stays as it is.
    void keepNewRowAndAppend();
    void deleteRow();
    // Writes texts into cells through the dataset, each record edited and posted once, as typed.
    struct RecordTexts {
        db::TRecordId record;
        std::vector<std::pair<int, QString>> cells; // column, text
    };
    void writeCells(const std::vector<RecordTexts>& records);
    // The selected blocks, the current cell when nothing is selected.
    std::vector<QItemSelectionRange> selectedBlocks() const;
    // The same once the open editor and the row being edited are done with; none when the
    // dataset is closed or the row could not be left.
    std::optional<std::vector<QItemSelectionRange>> blocksToWrite();
    // The shown columns of a block.
    std::vector<int> shownColumnsOf(const QItemSelectionRange& block) const;
    void copySelection() const;
    void pasteAtCurrent();
    // The columns a pasted block of that width fills from the current cell: every field when it
    // is as wide as the table's fields, otherwise the shown columns from the current one on;
    // empty, with the reason told, when the block does not fit.
    std::vector<int> pasteColumns(int width);
    std::vector<int> visibleColumnsFrom(int column) const;
    void tellLostCharacters(int row, int column, const QString& missing);

    std::vector<TColumn> columns_;
    // Column widths as the user left them, kept across a reset of the model.
    std::vector<int> userWidths_;
    const ErrorBoundary& errors_;
    rtl::UserInteraction& user_;
    DataSetModel* model_;
    GridDelegate* delegate_;
    // Set while the grid itself moves the dataset or follows it, so that neither echoes back.
    bool moving_ = false;
    bool following_ = false;
    // The current column before the model started over, kept for the row it follows then.
    int columnBeforeReset_ = 0;
    // Set while the sort mark is put, which asks the model to sort.
    bool markingSort_ = false;
    // Set while the columns are laid out, which resizes each.
    bool fittingLayout_ = false;
};

} // namespace main_window
