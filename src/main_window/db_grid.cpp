/*
 * A table view over a DataSetModel built from its own columns. It keeps the view's current cell
 * and the dataset's active record together, lets only the active row be edited, and adds rows,
 * deletes, clears, fills down, copies and pastes blocks. Two flags break the loop between them:
 * moving_ is set while the grid moves the dataset, so activeRowChanged is ignored until the grid
 * follows once at the end. following_ is set while the grid moves the current cell, so
 * currentChanged does not move the dataset back. Dataset calls run inside the error boundary, and
 * the owner plugs in through SortBy, NoRoomForRow, OnDeleteRow, NewRowValues and HistoryActions.
 */
#include "main_window/db_grid.h"

#include "db/dataset.h"
#include "main_window/dataset_model.h"
#include "main_window/error_boundary.h"
#include "main_window/grid_delegate.h"
#include "main_window/layout_scale.h"
#include "rtl/codepage1251.h"
#include "rtl/ukrainian_plural.h"
#include "rtl/user_interaction.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <algorithm>

namespace main_window {

TDBGrid::TDBGrid(std::vector<TColumn> columns, const ErrorBoundary& errors,
                 rtl::UserInteraction& user, QWidget* parent)
    : QTableView(parent)
    , columns_(std::move(columns))
    , errors_(errors)
    , user_(user)
    , model_(new DataSetModel(columns_, errors_, this))
    , delegate_(new GridDelegate(columns_, *model_, this)) {
    // Every row is one line high: the view never measures 75,000 rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A row's height is the font height plus 6 pixels, fixed for every row.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(Qt::TextWordWrap));
    horizontalHeader()->setHighlightSections(false);
    setWordWrap(false);
    setAlternatingRowColors(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setItemDelegate(delegate_);
    setModel(model_);
    // The first layout always takes the layout's widths: userWidths_ is only filled just before a
    // model reset.
    applyColumnLayout();

    connect(model_, &DataSetModel::activeRowChanged, this, &TDBGrid::followActiveRow);
    connect(model_, &DataSetModel::pendingEditWanted, this, &TDBGrid::commitOpenEditor);
    // A reset forgets the header's sections: the widths the user left are put back.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // The column is saved so that followActiveRow can put the current cell back in the same
        // column after the reset has dropped the current index.
        if (currentIndex().isValid())
            columnBeforeReset_ = currentIndex().column();
        userWidths_.clear();
        for (int section = 0; section < horizontalHeader()->count(); ++section)
            userWidths_.push_back(horizontalHeader()->sectionSize(section));
    });
    connect(model_, &QAbstractItemModel::modelReset, this, &TDBGrid::applyColumnLayout);
    // Fitting a column to its text takes the rows shown, not every row.
    disconnect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
               &QTableView::resizeColumnToContents);
    connect(horizontalHeader(), &QHeaderView::sectionHandleDoubleClicked, this,
            &TDBGrid::fitColumn);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // While applyColumnLayout resizes section after section, the title height is fitted only
        // once, at the end.
        if (!fittingLayout_)
            fitTitleHeight();
    });
    // Typing in the editor puts the record in edit state at once, so the indicator shows the edit
    // before anything is committed.
    connect(delegate_, &GridDelegate::editorTextEdited, this, &TDBGrid::startEditing);
    connect(model_, &DataSetModel::charactersLost, this,
            [this](int row, int column, const QString& missing) {
                // The warning is shown at once, while the editor may still be open.
                tellLostCharacters(row, column, missing);
                // Once the editor has closed, so that the keyboard comes back to the grid.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        user_.warningsDone();
                        setFocus();
                    },
                    Qt::QueuedConnection);
            });
}

TDBGrid::~TDBGrid() = default;

void TDBGrid::SetDataSource(db::TDataSource* source) {
    model_->setDataSource(source);
}

db::TDataSource* TDBGrid::DataSource() const {
    return model_->dataSource();
}

db::TDataSet* TDBGrid::DataSet() const {
    return model_->dataSet();
}

int TDBGrid::scaledWidth(int layoutPixels) const {
    return scaledToFont(fontMetrics(), layoutPixels);
}

int TDBGrid::cellMargins() const {
    // The delegate's margins on both sides, the grid line and a pixel to spare.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 4;
}

void TDBGrid::applyColumnLayout() {
    QHeaderView* header = horizontalHeader();
    fittingLayout_ = true;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const TColumn& column = columns_[i];
        const int section = static_cast<int>(i);
        // The layout's width is the least; codes and barcodes show all their digits.
        const int digits =
            column.Digits > 0
                ? fontMetrics().horizontalAdvance(QString(column.Digits, u'9')) + cellMargins()
                : 0;
        // A width the user left before a reset wins. Otherwise the column takes the larger of the
        // scaled layout width and the digits width.
        const int width = i < userWidths_.size() && userWidths_[i] > 0
                              ? userWidths_[i]
                              : std::max(scaledWidth(column.Width), digits);
        header->resizeSection(section, width);
        // Hidden columns are sized as well, so they show at their width if made visible.
        setColumnHidden(section, !column.Visible);
    }
    fittingLayout_ = false;
    fitTitleHeight();
}

void TDBGrid::fitTitleHeight() {
    QHeaderView* header = horizontalHeader();
    const QFontMetrics metrics = header->fontMetrics();
    int titleHeight = metrics.height();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!columns_[i].Visible)
            continue;
        // Long titles wrap inside their column rather than being cut.
        const int width = header->sectionSize(static_cast<int>(i));
        // The title is wrapped within the section less 8 pixels. The width is kept at 1 or more so
        // a very narrow column still gets a bound, and 1000 pixels of height leave room for any
        // number of lines.
        const QRect needed = metrics.boundingRect(QRect(0, 0, std::max(width - 8, 1), 1000),
                                                  Qt::TextWordWrap, columns_[i].shownTitle());
        titleHeight = std::max(titleHeight, needed.height());
    }
    header->setFixedHeight(titleHeight + 10);
}

void TDBGrid::fitColumn(int column) {
    if (column < 0 || static_cast<std::size_t>(column) >= columns_.size())
        return;
    const QFontMetrics cells = fontMetrics();
    int width = 0;
    const int rows = model_->rowCount();
    if (rows > 0) {
        // rowAt gives -1 below the last row, so when the rows do not fill the viewport, the last
        // row ends the range.
        const int top = std::max(rowAt(0), 0);
        int bottom = rowAt(viewport()->height() - 1);
        if (bottom < 0)
            bottom = rows - 1;
        for (int row = top; row <= bottom; ++row)
            width = std::max(width,
                             cells.horizontalAdvance(model_->index(row, column).data().toString()));
    }
    const QFontMetrics titles = horizontalHeader()->fontMetrics();
    // Titles wrap at spaces, so only the widest single word must fit.
    for (const QString& word :
         columns_[static_cast<std::size_t>(column)].shownTitle().split(u' ', Qt::SkipEmptyParts))
        width = std::max(width, titles.horizontalAdvance(word) + 4);
    horizontalHeader()->resizeSection(column, width + cellMargins());
}

void TDBGrid::followActiveRow(int row) {
    // While the grid moves the dataset itself, this is skipped; the grid calls it once the move is
    // done.
    if (moving_ || row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    // The current column is kept. After a reset, the column saved before it is used, moving right
    // past any hidden columns.
    int column = current.isValid() ? current.column() : columnBeforeReset_;
    while (column < model_->columnCount() && isColumnHidden(column))
        ++column;
    // After a reset the view has not laid out its rows yet: scrolling would stop at the top.
    executeDelayedItemsLayout();
    // following_ keeps currentChanged from treating this move as the user's and moving the dataset
    // again.
    following_ = true;
    selectionModel()->setCurrentIndex(model_->index(row, column),
                                      QItemSelectionModel::ClearAndSelect);
    following_ = false;
}

bool TDBGrid::moveTo(int row) {
    // moving_ lets the model's activeRowChanged signals pass while the dataset posts and moves, so
    // the view does not jump in the middle.
    moving_ = true;
    const bool moved = errors_.run([&] { model_->moveActiveTo(row); });
    moving_ = false;
    return moved;
}

void TDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Skipped when the grid or the model moved the cell, or when only the column changed within
    // the active row.
    if (following_ || moving_ || model_->notifying() || !current.isValid() ||
        current.row() == model_->activeRow())
        return;
    const QPersistentModelIndex target(current);
    // After a post that moved rows, the persistent target has followed its row, and the view is
    // put on the active row wherever it now is.
    if (moveTo(current.row()) && target.isValid())
        followActiveRow(model_->activeRow());
    else
        // The row being edited could not be left: the grid goes back to it once this change is
        // over.
        QMetaObject::invokeMethod(
            this, [this] { followActiveRow(model_->activeRow()); }, Qt::QueuedConnection);
}

bool TDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Only the active record's row is edited: its edits post into that record.
    if (trigger != QAbstractItemView::NoEditTriggers && index.isValid() &&
        index.row() != model_->activeRow())
        return false;
    return QTableView::edit(index, trigger, event);
}

void TDBGrid::startEditing() {
    db::TDataSet* set = DataSet();
    // Edit is asked only once per record: a record already in edit or insert state is left as it
    // is.
    if (set != nullptr && set->Active() && !set->Editing())
        errors_.run([set] { set->Edit(); });
}

void TDBGrid::commitOpenEditor() {
    // The editor stays open: only its text goes into the field, ahead of the post.
    if (QWidget* editor = delegate_->openEditor())
        commitData(editor);
}

void TDBGrid::finishOpenEditor() {
    if (QWidget* editor = delegate_->openEditor()) {
        // Closing as well as committing keeps an open editor from later writing its stale text
        // over cells the grid is about to change.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TDBGrid::enableSorting() {
    QHeaderView* header = horizontalHeader();
    // A third click takes the order back to storage order.
    header->setSortIndicatorClearable(true);
    connect(model_, &DataSetModel::sortWanted, this, [this](int column, Qt::SortOrder order) {
        if (markingSort_ || !SortBy)
            return;
        // The open editor's text is put in the record before the rows are reordered.
        finishOpenEditor();
        SortBy(column, order == Qt::DescendingOrder);
    });
    // markingSort_ keeps the indicator set here, and the sort that enabling sorting may start,
    // from reaching SortBy.
    markingSort_ = true;
    header->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(true);
    markingSort_ = false;
}

void TDBGrid::showSortIndicator(int column, bool descending) {
    QHeaderView* header = horizontalHeader();
    const Qt::SortOrder order = descending ? Qt::DescendingOrder : Qt::AscendingOrder;
    // An indicator already showing is left alone. Otherwise it is set under markingSort_, so the
    // owner's own sort is not asked for again.
    if (header->sortIndicatorSection() == column && header->sortIndicatorOrder() == order)
        return;
    markingSort_ = true;
    header->setSortIndicator(column, order);
    markingSort_ = false;
}

void TDBGrid::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        pasteAtCurrent();
        return;
    }
    // The keypad flag is dropped so that the keypad's Insert, Delete and arrows count as the plain
    // keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    db::TDataSet* set = DataSet();
    const bool open = set != nullptr && set->Active();
    switch (event->key()) {
    case Qt::Key_Escape:
        // The cell's editor takes the first Esc; this one drops the record's edits.
        if (open && set->Editing() && state() != QAbstractItemView::EditingState) {
            errors_.run([set] { set->Cancel(); });
            return;
        }
        break;
    case Qt::Key_Insert:
        if (modifiers == Qt::NoModifier) {
            addRow(false);
            return;
        }
        break;
    case Qt::Key_Delete:
        if (modifiers == Qt::ControlModifier) {
            deleteRow();
            return;
        }
        if (modifiers == Qt::NoModifier) {
            clearSelectedCells();
            return;
        }
        break;
    case Qt::Key_D:
        if (modifiers == Qt::ControlModifier) {
            fillDown();
            return;
        }
        break;
    case Qt::Key_F4:
        if (modifiers == Qt::NoModifier && openPickList(event))
            return;
        break;
    case Qt::Key_Down:
        if (modifiers == Qt::AltModifier && openPickList(event))
            return;
        // Down on the last row adds a row. From a new row, another is appended only if the new row
        // was typed in.
        if (modifiers == Qt::NoModifier && open && currentIndex().row() == model_->rowCount() - 1) {
            if (set->State() == db::TDataSetState::dsInsert)
                keepNewRowAndAppend();
            else
                addRow(true);
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void TDBGrid::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addActions(HistoryActions);
    if (!HistoryActions.isEmpty())
        menu.addSeparator();
    // Each action runs its function when picked from the menu; its shortcut is only the label
    // beside it.
    const auto add = [&](const QString& text, const QKeySequence& keys, auto action) {
        QAction* added = menu.addAction(text, this, action);
        added->setShortcut(keys);
        // Only shown: the grid's keys do the work.
        added->setShortcutContext(Qt::WidgetShortcut);
        return added;
    };
    add(QStringLiteral("Копіювати"), QKeySequence::Copy, [this] { copySelection(); });
    add(QStringLiteral("Вставити"), QKeySequence::Paste, [this] { pasteAtCurrent(); });
    add(QStringLiteral("Очистити комірки"), QKeySequence(Qt::Key_Delete),
        [this] { clearSelectedCells(); });
    add(QStringLiteral("Заповнити вниз"), QKeySequence(Qt::CTRL | Qt::Key_D),
        [this] { fillDown(); });
    menu.addSeparator();
    // The count is taken from the selected rows' records when the menu opens; the delete itself
    // goes through deleteRow.
    const std::size_t rows = selectedRecords().size();
    add(rows > 1 ? QStringLiteral("Видалити рядки (%1)").arg(rows)
                 : QStringLiteral("Видалити рядок"),
        QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { deleteRow(); });
    menu.exec(event->globalPos());
}

bool TDBGrid::openPickList(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (!current.isValid() || static_cast<std::size_t>(current.column()) >= columns_.size())
        return false;
    const TColumn& column = columns_[static_cast<std::size_t>(current.column())];
    // Only auto-style columns with a pick list open one. A false result lets QTableView handle the
    // key as usual.
    if (column.PickList.isEmpty() || column.ButtonStyle != TColumnButtonStyle::cbsAuto ||
        !edit(current, QAbstractItemView::EditKeyPressed, event))
        return false;
    // The list drops down at once, without a second key.
    if (auto* combo = qobject_cast<QComboBox*>(delegate_->openEditor()))
        combo->showPopup();
    return true;
}

bool TDBGrid::roomForRow() {
    // An empty reason means there is room, as does an owner that set no NoRoomForRow.
    const QString reason = NoRoomForRow ? NoRoomForRow() : QString();
    if (reason.isEmpty())
        return true;
    user_.showMessage(reason);
    return false;
}

void TDBGrid::addRow(bool appending) {
    db::TDataSet* set = DataSet();
    if (set == nullptr || !set->Active())
        return;
    finishOpenEditor();
    // A row being edited is kept (or dropped when untouched) before the room is counted.
    if (!errors_.run([set] { set->CheckBrowseMode(); }) || !roomForRow())
        return;
    // moving_ holds off following while the new row is made; the current cell is put on it
    // explicitly afterwards.
    moving_ = true;
    const bool added = errors_.run([&] {
        if (appending)
            set->Append(NewRowValues);
        else
            set->Insert(NewRowValues);
    });
    moving_ = false;
    if (!added)
        return;
    // A new row is typed from its first column.
    const std::vector<int> shown = visibleColumnsFrom(0);
    const QModelIndex first = model_->index(model_->activeRow(), shown.empty() ? 0 : shown.front());
    following_ = true;
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect);
    following_ = false;
    scrollTo(first);
}

void TDBGrid::keepNewRowAndAppend() {
    db::TDataSet* set = DataSet();
    finishOpenEditor();
    // A new row still untouched after its editor is committed gets no row after it, so repeated
    // Down on an empty new row does nothing.
    if (set->State() != db::TDataSetState::dsInsert || !set->Modified())
        return;
    addRow(true);
}

void TDBGrid::deleteRow() {
    // An owner's OnDeleteRow replaces the default delete entirely, including its question.
    if (OnDeleteRow) {
        OnDeleteRow();
        return;
    }
    db::TDataSet* set = DataSet();
    if (set == nullptr || set->IsEmpty() || !user_.askYesNo(kDeleteRowQuestion))
        return;
    errors_.run([set] { set->Delete(); });
}

std::vector<QItemSelectionRange> TDBGrid::selectedBlocks() const {
    std::vector<QItemSelectionRange> blocks;
    for (const QItemSelectionRange& range : selectionModel()->selection())
        if (range.isValid())
            blocks.push_back(range);
    // With nothing selected, the current cell counts as a one-cell block.
    if (blocks.empty() && currentIndex().isValid())
        blocks.emplace_back(currentIndex());
    return blocks;
}

std::vector<db::TRecordId> TDBGrid::selectedRecords() const {
    const db::TDataSet* set = DataSet();
    if (set == nullptr || !set->Active())
        return {};
    std::vector<int> rows;
    for (const QItemSelectionRange& block : selectedBlocks())
        for (int row = block.top(); row <= block.bottom(); ++row)
            rows.push_back(row);
    // Blocks may overlap, so their rows are sorted and deduplicated: rows 2–4 and 3–5 give 2, 3,
    // 4, 5. Rows without a record id (0) are left out.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<db::TRecordId> records;
    for (const int row : rows)
        if (const db::TRecordId record = set->ViewRecordId(row); record != 0)
            records.push_back(record);
    return records;
}

void TDBGrid::writeCells(const std::vector<RecordTexts>& records) {
    db::TDataSet* set = DataSet();
    if (set == nullptr || records.empty())
        return;
    moving_ = true;
    errors_.run([&] {
        for (const RecordTexts& record : records) {
            // Each record is found again by id, since posting an earlier one may have moved it.
            const int row = set->ViewRowOfRecordId(record.record);
            if (row < 0)
                continue;
            model_->moveActiveTo(row);
            bool edited = false;
            for (const auto& [column, text] : record.cells) {
                db::TField* field = model_->fieldAt(column);
                // Texts equal to the field's own are skipped, so a record with no real change is
                // never put in edit state or posted.
                if (field == nullptr || field->AsString() == text)
                    continue;
                if (!edited)
                    set->Edit();
                edited = true;
                field->SetAsString(text);
            }
            // One post per record. A throw stops the rest, and the records posted before it stay
            // posted.
            if (edited)
                set->Post();
        }
    });
    moving_ = false;
    // The view follows the active record only once, after every write.
    followActiveRow(model_->activeRow());
}

std::optional<std::vector<QItemSelectionRange>> TDBGrid::blocksToWrite() {
    db::TDataSet* set = DataSet();
    if (set == nullptr || !set->Active())
        return std::nullopt;
    // The open editor's text is committed before the selection is read. Nothing is written when
    // the dataset is closed or the edited row cannot be posted.
    finishOpenEditor();
    std::vector<QItemSelectionRange> blocks = selectedBlocks();
    if (!errors_.run([set] { set->CheckBrowseMode(); }))
        return std::nullopt;
    return blocks;
}

std::vector<int> TDBGrid::shownColumnsOf(const QItemSelectionRange& block) const {
    std::vector<int> columns = visibleColumnsFrom(block.left());
    // Only visible columns inside the block, from its left edge to its right.
    std::erase_if(columns, [&block](int column) { return column > block.right(); });
    return columns;
}

void TDBGrid::clearSelectedCells() {
    const auto blocks = blocksToWrite();
    if (!blocks)
        return;
    std::vector<RecordTexts> records;
    for (const QItemSelectionRange& block : *blocks)
        for (int row = block.top(); row <= block.bottom(); ++row) {
            RecordTexts record{DataSet()->ViewRecordId(row), {}};
            for (const int column : shownColumnsOf(block))
                record.cells.emplace_back(column, QString());
            records.push_back(std::move(record));
        }
    writeCells(records);
}

void TDBGrid::fillDown() {
    const auto blocks = blocksToWrite();
    if (!blocks)
        return;
    std::vector<RecordTexts> records;
    for (const QItemSelectionRange& block : *blocks) {
        // A block of several rows copies its top row into the rows below it. A one-row block
        // copies the row above it: rows 4–6 write 5 and 6 from 4, while row 4 alone writes 4 from
        // 3. A one-row block on row 0 has no source and is skipped.
        const int source = block.height() > 1 ? block.top() : block.top() - 1;
        if (source < 0)
            continue;
        for (int row = source + 1; row <= block.bottom(); ++row) {
            RecordTexts record{DataSet()->ViewRecordId(row), {}};
            for (const int column : shownColumnsOf(block))
                record.cells.emplace_back(column, model_->index(source, column).data().toString());
            records.push_back(std::move(record));
        }
    }
    writeCells(records);
}

std::vector<int> TDBGrid::visibleColumnsFrom(int column) const {
    std::vector<int> columns;
    for (int c = std::max(column, 0); c < model_->columnCount(); ++c)
        if (!isColumnHidden(c))
            columns.push_back(c);
    return columns;
}

void TDBGrid::copySelection() const {
    QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty() && currentIndex().isValid())
        selection.select(currentIndex(), currentIndex());
    if (selection.isEmpty())
        return;
    // Disjoint ranges are joined into their bounding rectangle, so cells between them are copied
    // too; hidden columns are left out.
    int top = model_->rowCount();
    int bottom = -1;
    int left = model_->columnCount();
    int right = -1;
    for (const QItemSelectionRange& range : selection) {
        top = std::min(top, range.top());
        bottom = std::max(bottom, range.bottom());
        left = std::min(left, range.left());
        right = std::max(right, range.right());
    }
    std::vector<int> columns = visibleColumnsFrom(left);
    std::erase_if(columns, [right](int c) { return c > right; });
    QString text;
    for (int row = top; row <= bottom; ++row) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                text += u'\t';
            text += model_->index(row, columns[i]).data().toString();
        }
        // Every row ends with a newline, the last one included; pasting drops the empty line this
        // leaves.
        text += u'\n';
    }
    QGuiApplication::clipboard()->setText(text);
}

std::vector<int> TDBGrid::pasteColumns(int width) {
    // A block as wide as the whole table, hidden columns included, goes to every column from the
    // first.
    if (width == model_->columnCount()) {
        std::vector<int> all(static_cast<std::size_t>(width));
        for (int column = 0; column < width; ++column)
            all[static_cast<std::size_t>(column)] = column;
        return all;
    }
    const int from = currentIndex().isValid() ? currentIndex().column() : 0;
    std::vector<int> columns = visibleColumnsFrom(from);
    // Otherwise the block goes into the visible columns from the current one: width 3 from column
    // 5, with 5, 7, 8 and 9 shown, gives 5, 7 and 8.
    if (static_cast<int>(columns.size()) >= width) {
        columns.resize(static_cast<std::size_t>(width));
        return columns;
    }
    const QString block = rtl::counted(width, QStringLiteral("стовпець"), QStringLiteral("стовпці"),
                                       QStringLiteral("стовпців"));
    // Too few columns: the message says whether the table itself is too narrow or only the part
    // right of the current column, and nothing is pasted.
    if (width > model_->columnCount()) {
        user_.showMessage(
            QStringLiteral("Нічого не вставлено: у скопійованому блоці %1, а в "
                           "таблиці лише %2.")
                .arg(block, rtl::counted(model_->columnCount(), QStringLiteral("поле"),
                                         QStringLiteral("поля"), QStringLiteral("полів"))));
        return {};
    }
    const TColumn& start = columns_.at(static_cast<std::size_t>(columns.empty() ? 0 : columns[0]));
    user_.showMessage(QStringLiteral("Нічого не вставлено: у скопійованому блоці %1, а від "
                                     "стовпця «%2» до кінця таблиці — %3. Станьте лівіше або "
                                     "скопіюйте менше стовпців.")
                          .arg(block, start.shownTitle(), QString::number(columns.size())));
    return {};
}

void TDBGrid::pasteAtCurrent() {
    db::TDataSet* set = DataSet();
    if (set == nullptr || !set->Active())
        return;
    QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    // Line endings with a carriage return lose it, and the empty line after the final newline is
    // dropped.
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return;
    std::vector<QStringList> block;
    int width = 0;
    for (const QString& line : lines) {
        block.push_back(line.split(u'\t'));
        // The widest line sets the width, so shorter lines fill only their first columns.
        width = std::max(width, static_cast<int>(block.back().size()));
    }
    finishOpenEditor();
    const std::vector<int> columns = pasteColumns(width);
    if (columns.empty())
        return;
    // The records the lines go to, taken before any of them moves: a posted record takes its place
    // in the table's order, and the next line still goes to the record that followed it.
    const int start = currentIndex().isValid() ? currentIndex().row() : 0;
    std::vector<db::TRecordId> targets;
    // One target per line, from the current row down. Lines beyond the last row become appended
    // rows.
    for (int row = start; row < model_->rowCount() && targets.size() < block.size(); ++row)
        targets.push_back(set->ViewRecordId(row));
    int pasted = 0;
    QString noRoom;
    struct LostCell {
        db::TRecordId record;
        int column;
        QString missing;
    };
    std::vector<LostCell> lostCells;
    // Row by row, as typed: the first value the dataset refuses stops the paste, its row left
    // in edit state with the message shown.
    moving_ = true;
    errors_.run([&] {
        for (const QStringList& cells : block) {
            const auto index = static_cast<std::size_t>(pasted);
            if (index >= targets.size()) {
                // The room is asked before each appended row; an empty answer lets the paste go
                // on.
                noRoom = NoRoomForRow ? NoRoomForRow() : QString();
                if (!noRoom.isEmpty())
                    break;
                set->Append(NewRowValues);
            } else {
                model_->moveActiveTo(set->ViewRowOfRecordId(targets[index]));
                set->Edit();
            }
            const std::size_t count =
                std::min(static_cast<std::size_t>(cells.size()), columns.size());
            std::vector<std::pair<int, QString>> lostHere;
            for (std::size_t i = 0; i < count; ++i) {
                db::TField* field = model_->fieldAt(columns[i]);
                const QString& text = cells[static_cast<qsizetype>(i)];
                if (field == nullptr)
                    continue;
                field->SetAsString(text);
                if (QString missing = rtl::missingFromCp1251(text); !missing.isEmpty())
                    lostHere.emplace_back(columns[i], std::move(missing));
            }
            set->Post();
            for (auto& [column, missing] : lostHere)
                lostCells.push_back(
                    {set->ViewRecordId(set->ActiveRow()), column, std::move(missing)});
            ++pasted;
        }
    });
    moving_ = false;
    followActiveRow(model_->activeRow());
    // When rows ran out, the message tells how many lines were pasted out of the block's total and
    // why the paste stopped.
    if (!noRoom.isEmpty())
        user_.showMessage(QStringLiteral("Вставлено %1 з %2. %3")
                              .arg(rtl::counted(pasted, QStringLiteral("рядок"),
                                                QStringLiteral("рядки"), QStringLiteral("рядків")))
                              .arg(block.size())
                              .arg(noRoom));
    for (const LostCell& cell : lostCells)
        tellLostCharacters(set->ViewRowOfRecordId(cell.record), cell.column, cell.missing);
    user_.warningsDone();
}

void TDBGrid::tellLostCharacters(int row, int column, const QString& missing) {
    const TColumn& shown = columns_.at(static_cast<std::size_t>(column));
    // The row is shown counted from 1.
    user_.showWarning(QStringLiteral("рядок %1, стовпець «%2»: знаків «%3» немає в кодуванні "
                                     "Windows-1251, їх записано як \"?\"")
                          .arg(row + 1)
                          .arg(shown.shownTitle(), missing));
}

bool TDBGrid::searchCurrentColumn(const QString& prefix) {
    db::TDataSet* set = DataSet();
    const db::TField* field =
        model_->fieldAt(currentIndex().isValid() ? currentIndex().column() : 0);
    if (set == nullptr || field == nullptr || prefix.isEmpty())
        return false;
    bool found = false;
    errors_.run([&] {
        // Partial key and case-insensitive: the prefix is matched from the start of the field's
        // text; found is what Locate returns.
        found = set->Locate(field->FieldName(), prefix, db::loPartialKey | db::loCaseInsensitive);
    });
    return found;
}

} // namespace main_window
