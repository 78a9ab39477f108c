/*
 * Adapts a dataset, reached through the data link it inherits, into a Qt table model whose rows
 * are the dataset's view rows and whose columns are the grid's columns. Cells are read on demand
 * through ViewText, and cell marks come from an optional mark source keyed by record id and field
 * index. The link's callbacks become Qt notifications: RowChanged turns a single inserted, removed
 * or moved row into the matching begin/end calls, or falls back to a full reset when the counts
 * disagree. setData runs its edits inside the error boundary, so a refusal is reported rather than
 * thrown into Qt.
 */
#include "main_window/dataset_model.h"

#include "db/dataset.h"
#include "main_window/error_boundary.h"
#include "main_window/record_cursor.h"
#include "rtl/codepage1251.h"

#include <QBrush>
#include <QScopedValueRollback>

namespace main_window {

namespace {

// The row indicator: the current record, one being edited, one being inserted.
const QString kCurrentMark = QStringLiteral("▶");
const QString kEditMark = QStringLiteral("✎");
const QString kInsertMark = QStringLiteral("✱");

} // namespace

// No dataset is attached yet, so fields_ stays empty and fieldAt gives null for every column until
// setDataSource resolves them.
DataSetModel::DataSetModel(const std::vector<TColumn>& columns, const ErrorBoundary& errors,
                           QObject* parent)
    : QAbstractTableModel(parent)
    , columns_(columns)
    , errors_(errors) {}

// The new source is linked first so that resolveFields looks up the new dataset's fields; reset
// then recounts the rows and tells the views.
void DataSetModel::setDataSource(db::TDataSource* source) {
    SetDataSource(source);
    resolveFields();
    reset();
}

// Null for any column outside fields_. This covers the time before resolveFields has sized it, and
// a closed dataset, for which every entry was left null.
db::TField* DataSetModel::fieldAt(int column) const {
    return column >= 0 && static_cast<std::size_t>(column) < fields_.size()
               ? fields_[static_cast<std::size_t>(column)]
               : nullptr;
}

int DataSetModel::activeRow() const {
    const db::TDataSet* set = dataSet();
    return set != nullptr && Active() ? set->ActiveRow() : -1;
}

void DataSetModel::moveActiveTo(int row) {
    db::TDataSet* set = dataSet();
    if (set == nullptr || !Active() || row == set->ActiveRow())
        return;
    // The persistent index is taken before CheckBrowseMode because posting the edited row may move
    // rows through RowChanged, and Qt moves the index along. Asking for row 5 while row 2 is
    // posted and moves to row 7 shifts rows 3 to 7 up, so target ends at row 4.
    const QPersistentModelIndex target(index(row, 0));
    set->CheckBrowseMode();
    // A cancelled insert takes its row with it.
    if (!target.isValid() || target.row() == set->ActiveRow())
        return;
    // A record number is a place in the table's order, which is a row only while no filter hides
    // records.
    auto* table = dynamic_cast<txt::TTextTable*>(set);
    // With a filter or range the row is turned into its record id and handed to goToRecord;
    // otherwise SetRecNo takes the 1-based position, so row 0 is record number 1.
    const db::TRecordId record = set->ViewRecordId(target.row());
    if (table != nullptr && record != 0 && (table->Filtered() || table->RangeApplied()))
        goToRecord(*table, record);
    else
        set->SetRecNo(target.row() + 1);
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::TextAlignmentRole) {
        const auto column = static_cast<std::size_t>(index.column());
        return column < columns_.size() ? QVariant(columns_[column].Alignment | Qt::AlignVCenter)
                                        : QVariant();
    }
    // Colour and tooltip both come from the same mark lookup.
    if (role == Qt::BackgroundRole || role == Qt::ToolTipRole)
        return markData(index, role);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const db::TField* field = fieldAt(index.column());
    // Mapped through datasetRow so that, while a change is being announced, a view reads the row
    // it still believes it shows; a row being removed gives -1 and no data.
    const int row = datasetRow(index.row());
    if (field == nullptr || row < 0 || index.row() >= rows_)
        return {};
    return dataSet()->ViewText(row, *field);
}

QVariant DataSetModel::markData(const QModelIndex& index, int role) const {
    const db::TDataSet* set = dataSet();
    // anyMarks lets an unmarked dataset skip the lookup for every painted cell.
    if (marks_ == nullptr || set == nullptr || !Active() || !marks_->anyMarks(*set))
        return {};
    const auto column = static_cast<std::size_t>(index.column());
    const int row = datasetRow(index.row());
    if (column >= fieldIndexes_.size() || fieldIndexes_[column] < 0 || row < 0)
        return {};
    // Marks are keyed by the field's index in the dataset, not by the grid column, so a field
    // shown in two columns carries the same mark in both.
    const CellMark* mark = marks_->markOf(*set, set->ViewRecordId(row), fieldIndexes_[column]);
    if (mark == nullptr)
        return {};
    if (role == Qt::ToolTipRole)
        return mark->reason;
    // Refused: the conversion stops there; warned: it writes the cell otherwise than typed.
    static const QBrush refused(QColor(0xf8, 0xc8, 0xc8));
    static const QBrush warned(QColor(0xfc, 0xec, 0xb0));
    // The brushes are built once, on the first marked cell painted, and shared by every call.
    return mark->warning ? warned : refused;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        return section >= 0 && static_cast<std::size_t>(section) < columns_.size()
                   ? QVariant(columns_[static_cast<std::size_t>(section)].shownTitle())
                   : QVariant();
    }
    // Only the active row's header carries a sign. The dataset's state picks which one: edit,
    // insert, or the plain current-record sign in every other state.
    if (section != activeRow())
        return QString();
    switch (dataSet()->State()) {
    case db::TDataSetState::dsEdit:
        return kEditMark;
    case db::TDataSetState::dsInsert:
        return kInsertMark;
    default:
        return kCurrentMark;
    }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Columns whose field did not resolve can still be selected and copied, but not edited.
    if (fieldAt(index.column()) != nullptr)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || fieldAt(index.column()) == nullptr)
        return false;
    // Kept persistent because moveActiveTo may post the row being edited and move rows; the cell
    // follows its row.
    const QPersistentModelIndex cell(index);
    const QString text = value.toString();
    bool changed = false;
    // done is false when the lambda threw; the boundary reports the error, and the view gets
    // false, so the edit is not taken.
    const bool done = errors_.run([&] {
        moveActiveTo(cell.row());
        db::TDataSet& set = *dataSet();
        db::TField& field = *fieldAt(cell.column());
        // An unchanged text leaves the record as it was, not in edit state.
        if (set.ViewText(cell.row(), field) == text)
            return;
        set.Edit();
        field.SetAsString(text);
        changed = true;
    });
    // The lost-character check runs only when a text was actually set and its row still exists.
    if (done && changed && cell.isValid())
        if (const QString missing = rtl::missingFromCp1251(text); !missing.isEmpty())
            emit charactersLost(cell.row(), cell.column(), missing);
    return done;
}

void DataSetModel::sort(int column, Qt::SortOrder order) {
    // Nothing is reordered here: the owner of the dataset sorts, and the rows then come back
    // through reset or RowChanged.
    emit sortWanted(column, order);
}

// --- What the dataset tells ---

void DataSetModel::reset() {
    {
        // The rollback keeps notifying_ true only inside these braces. The activeRowChanged signal
        // emitted below is then handled like any other move of the active record.
        const QScopedValueRollback notifying(notifying_, true);
        beginResetModel();
        // The count is taken between begin and end, so views that ask after endResetModel see the
        // new rows.
        rows_ = Active() ? dataSet()->ViewRowCount() : 0;
        endResetModel();
    }
    emit activeRowChanged(activeRow());
}

// The dataset has already applied the change, so model rows are mapped back to where the dataset
// now keeps them. For an insert at 3, model row 3 reads dataset row 4. For a removal at 3, row 3
// is gone (-1) and row 5 reads row 4. For a move from 2 to 5, row 2 reads 5 and rows 3 to 5 read 2
// to 4.
int DataSetModel::datasetRow(int row) const {
    if (!changing_)
        return row;
    const int from = changing_->Row;
    const int to = changing_->ToRow;
    switch (changing_->Kind) {
    case db::TRowChange::TKind::rcInserted:
        return row >= from ? row + 1 : row;
    case db::TRowChange::TKind::rcRemoved:
        return row == from ? -1 : row > from ? row - 1 : row;
    case db::TRowChange::TKind::rcChanged:
        if (row == from)
            return to;
        if (from < to && row > from && row <= to)
            return row - 1;
        if (to < from && row >= to && row < from)
            return row + 1;
        return row;
    }
    return row;
}

void DataSetModel::resolveFields() {
    // Both vectors are sized and cleared before any early return, so a closed dataset leaves every
    // column with no field and index -1.
    fields_.assign(columns_.size(), nullptr);
    fieldIndexes_.assign(columns_.size(), -1);
    db::TDataSet* set = dataSet();
    if (set == nullptr || !Active())
        return;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        fields_[i] = set->FindField(columns_[i].FieldName);
        if (fields_[i] != nullptr)
            fieldIndexes_[i] = set->Fields().IndexOf(*fields_[i]);
    }
}

void DataSetModel::indicatorChanged() {
    // The whole vertical header is refreshed because the indicator leaves one row and appears on
    // another.
    if (rows_ > 0)
        emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
}

void DataSetModel::rowTextsChanged(int row) {
    if (row >= 0 && row < rows_ && !columns_.empty())
        emit dataChanged(index(row, 0), index(row, static_cast<int>(columns_.size()) - 1));
}

void DataSetModel::ActiveChanged() {
    resolveFields();
    reset();
}

void DataSetModel::DataSetChanged() {
    reset();
}

// Only the active record moved; no text changed, so only the indicator and the current row are
// updated.
void DataSetModel::DataSetScrolled(int) {
    indicatorChanged();
    emit activeRowChanged(activeRow());
}

void DataSetModel::RecordChanged(const db::TField* field) {
    const int row = activeRow();
    // The record as a whole went into edit state, its texts unchanged: telling views that its
    // cells changed would reset the editor the user is typing in.
    if (field == nullptr) {
        indicatorChanged();
        return;
    }
    if (row < 0 || row >= rows_)
        return;
    for (std::size_t column = 0; column < fields_.size(); ++column)
        if (fields_[column] == field)
            emit dataChanged(index(row, static_cast<int>(column)),
                             index(row, static_cast<int>(column)));
}

void DataSetModel::EditingChanged() {
    indicatorChanged();
}

void DataSetModel::RowChanged(const db::TRowChange& change) {
    using Kind = db::TRowChange::TKind;
    // ViewRowCount is already the count after the change, while rows_ is still what the views were
    // told.
    const int rows = dataSet()->ViewRowCount();
    const int from = change.Row;
    const int to = change.ToRow;
    // What views were told and what the dataset says must agree, or they start over.
    bool consistent = false;
    const QScopedValueRollback notifying(notifying_, true);
    changing_ = change;
    switch (change.Kind) {
    case Kind::rcInserted:
        // An insert may land at the very end, hence from <= rows_; the count must have grown by
        // exactly one.
        consistent = rows == rows_ + 1 && from <= rows_;
        if (consistent) {
            beginInsertRows({}, from, from);
            rows_ = rows;
            // changing_ is cleared before the end call: once endInsertRows returns, views use the
            // new rows as they are.
            changing_.reset();
            endInsertRows();
        }
        break;
    case Kind::rcRemoved:
        consistent = rows == rows_ - 1 && from < rows_;
        if (consistent) {
            beginRemoveRows({}, from, from);
            rows_ = rows;
            changing_.reset();
            endRemoveRows();
        }
        break;
    case Kind::rcChanged:
        consistent = rows == rows_ && from < rows_ && to < rows_;
        if (consistent && from != to) {
            // Qt's destination counts places before the row is taken out. Moving row 2 down to 5
            // needs destination 6; moving row 5 up to 2 needs destination 2. When from equals to
            // there is no move, and only the texts are refreshed.
            beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
            changing_.reset();
            endMoveRows();
        }
        break;
    }
    changing_.reset();
    // A posted record may have new texts as well as a new place, so its row at the destination is
    // repainted.
    if (consistent && change.Kind == Kind::rcChanged)
        rowTextsChanged(to);
    // notifying_ is cleared by hand before the scope ends, so the reset and the activeRowChanged
    // signal below run with it off.
    notifying_ = false;
    if (!consistent) {
        reset();
        return;
    }
    indicatorChanged();
    emit activeRowChanged(activeRow());
}

void DataSetModel::UpdateData() {
    // The link calls this before a post; the grid answers by committing its open editor, so the
    // typed text is in the field when the record is posted.
    emit pendingEditWanted();
}

} // namespace main_window
