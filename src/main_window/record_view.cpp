#include "main_window/record_view.h"

#include "main_window/filter_text.h"
#include "main_window/record_cursor.h"
#include "main_window/sort_order.h"
#include "rtl/errors.h"

namespace main_window {

namespace {

db::TRecordId currentRecord(const txt::TTextTable& table) {
    return table.ViewRecordId(table.ActiveRow());
}

QStringList fieldNames(const txt::TTextTable& table) {
    QStringList names;
    for (int i = 0; i < table.Fields().Count(); ++i)
        names << table.Fields()[i].FieldName();
    return names;
}

} // namespace

RecordView::RecordView(txt::TTextTable& table, QObject* parent)
    : QObject(parent)
    , table_(table) {}

int RecordView::shownCount() const {
    return table_.RecordCount();
}

int RecordView::totalCount() const {
    return table_.Active() ? table_.Data().RowCount() : 0;
}

bool RecordView::filtered() const {
    return table_.Filtered();
}

void RecordView::sortBy(int field, bool descending) {
    if (!table_.Active()) {
        sortField_ = -1;
        return;
    }
    table_.CheckBrowseMode();
    const db::TRecordId current = currentRecord(table_);
    {
        const db::TControlsDisabled controlsOff(table_);
        // The order is made over every record; the filter then picks from it.
        const bool wasFiltered = table_.Filtered();
        if (wasFiltered)
            table_.SetFiltered(false);
        if (sortField_ >= 0)
            restoreBase();
        sortField_ = field;
        descending_ = field >= 0 && descending;
        if (sortField_ >= 0)
            applyOrder();
        if (wasFiltered)
            filterAgain();
        goToRecord(table_, current);
        table_.Resync(0);
    }
    emit viewChanged();
}

void RecordView::setFilter(const QString& text) {
    if (!table_.Active())
        return;
    const QString expression = filterExpressionFor(text, fieldNames(table_));
    table_.CheckBrowseMode();
    const db::TRecordId current = currentRecord(table_);
    {
        const db::TControlsDisabled controlsOff(table_);
        if (expression.isEmpty()) {
            table_.SetFiltered(false);
            table_.SetFilter(QString());
        } else {
            // A refused text leaves the filter that was on.
            table_.SetFilter(expression);
            table_.SetFiltered(true);
        }
        filterText_ = expression.isEmpty() ? QString() : text.trimmed();
        filterLost_.clear();
        if (current != 0 && !goToRecord(table_, current) && table_.RecordCount() > 0)
            table_.First();
        table_.Resync(0);
    }
    emit viewChanged();
}

void RecordView::reset() {
    if (!table_.Active()) {
        sortField_ = -1;
        filterText_.clear();
        return;
    }
    if (table_.Filtered() || !table_.Filter().isEmpty())
        setFilter(QString());
    if (sortField_ >= 0)
        sortBy(-1, false);
    filterLost_.clear();
}

void RecordView::applyOrder() {
    // The table's own order, to come back to: storage order, or the order of its index field (a
    // new book keeps its goods by group, and stores them so).
    baseSortField_ = table_.SortIndex();
    baseIndexNames_ = table_.IndexFieldNames();
    // While the view's order is on, posting leaves records where they are.
    table_.SetIndexValue(baseIndexNames_ + QStringLiteral("\r\n-1"));
    if (sortField_ >= table_.FieldCount())
        return;
    const std::vector<int> rows =
        sortedRows(table_.Data(), sortField_, descending_, table_.formatSettings());
    for (std::size_t position = 0; position < rows.size(); ++position)
        table_.SetDataIndex(static_cast<int>(position), txt::TVar{rows[position], -1, {}});
}

void RecordView::restoreBase() {
    table_.SetIndexFieldNames(QString());
    if (baseSortField_ < 0 && baseIndexNames_.isEmpty())
        return;
    if (baseSortField_ < 0 || baseSortField_ >= table_.FieldCount()) {
        table_.SetIndexValue(baseIndexNames_ + QStringLiteral("\r\n-1"));
        return;
    }
    if (db::valueKindOf(table_.Fields()[baseSortField_].DataType()) != db::ValueKind::Text) {
        table_.SetIndexFieldNames(baseIndexNames_);
        table_.sort(baseSortField_);
        return;
    }
    // The records in storage order, which is the index field's order, with their keys.
    QStringList index{baseIndexNames_, QString::number(baseSortField_)};
    const txt::TStrGrid& rows = table_.Data();
    for (int row = 0; row < rows.RowCount(); ++row)
        index << QString::number(row) << rows.Cells(baseSortField_, row);
    table_.SetIndexValue(index.join(QStringLiteral("\r\n")));
}

void RecordView::filterAgain() {
    try {
        table_.SetFiltered(true);
    } catch (const rtl::Error& error) {
        // Records changed under it hold a value it cannot read: every record shows, and the bar
        // says why.
        filterLost_ = error.message();
        emit viewChanged();
    }
}

RecordView::StorageOrder::StorageOrder(RecordView& view)
    : view_(view) {
    if (view_.scopes_++ > 0)
        return;
    txt::TTextTable& table = view_.table_;
    if (!table.Active() || (view_.sortField_ < 0 && !table.Filtered()))
        return;
    table.CheckBrowseMode();
    controlsOff_.emplace(table);
    target_ = currentRecord(table);
    filtered_ = table.Filtered();
    if (filtered_)
        table.SetFiltered(false);
    if (view_.sortField_ >= 0)
        view_.restoreBase();
    lifted_ = true;
}

RecordView::StorageOrder::~StorageOrder() {
    if (--view_.scopes_ > 0 || !lifted_)
        return;
    txt::TTextTable& table = view_.table_;
    try {
        table.CheckBrowseMode();
        const db::TRecordId target = followCursor_ ? currentRecord(table) : target_;
        if (view_.sortField_ >= 0)
            view_.applyOrder();
        if (filtered_)
            view_.filterAgain();
        if (target != 0)
            goToRecord(table, target);
        table.Resync(0);
    } catch (const rtl::Error&) {
        // The records are all there, in some order: nothing the user would lose.
    }
}

} // namespace main_window
