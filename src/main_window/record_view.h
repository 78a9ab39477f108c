#pragma once

// What a grid shows of its text table: the records in the order of one column's values (see
// sort_order.h) and only those a filter accepts. It is a view: the table keeps its records in
// storage order, and whatever must see every record in that order (saving, converting, undoing,
// renumbering) does its work inside a StorageOrder, after which the view comes back.

#include "TxtTable/text_table.h"
#include "db/dataset.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace main_window {

class RecordView : public QObject {
    Q_OBJECT
public:
    explicit RecordView(txt::TTextTable& table, QObject* parent = nullptr);

    txt::TTextTable& table() const { return table_; }

    // The field the records are ordered by; -1: storage order.
    int sortField() const { return sortField_; }
    bool descending() const { return descending_; }
    // Orders the records by the field's values (-1: storage order again); the current record
    // stays current. Later edits do not move records: the order is made when asked for.
    void sortBy(int field, bool descending);

    // The filter as the user gave it: an expression of the text table, or a text that one of the
    // fields begins with; empty: none.
    const QString& filterText() const { return filterText_; }
    bool filtered() const;
    // Shows only the records the filter accepts (an empty text: all of them). A refused expression
    // raises the table's database error and changes nothing.
    void setFilter(const QString& text);
    // Why the filter went off after the records changed under it (a value it cannot read); empty
    // while it works.
    const QString& filterLost() const { return filterLost_; }
    // Records shown and held.
    int shownCount() const;
    int totalCount() const;
    // Storage order and no filter, as a table that was loaded anew is shown.
    void reset();

    // Every record in storage order for as long as it lives (nothing to do when the view shows
    // them so anyway); then the view's order and filter again, with the record that was current
    // (or the one asked for) current. Pending edits are posted first. Scopes may nest.
    class StorageOrder {
    public:
        explicit StorageOrder(RecordView& view);
        ~StorageOrder();
        StorageOrder(const StorageOrder&) = delete;
        StorageOrder& operator=(const StorageOrder&) = delete;

        // The record to make current afterwards; 0: the one current at the end of the scope.
        void showAfterwards(db::TRecordId record) {
            target_ = record;
            followCursor_ = record == 0;
        }

    private:
        RecordView& view_;
        std::optional<db::TControlsDisabled> controlsOff_;
        db::TRecordId target_ = 0;
        bool followCursor_ = false;
        bool lifted_ = false;
        bool filtered_ = false;
    };

signals:
    // The order or the filter changed (or the filter went off).
    void viewChanged();

private:
    // The view's order over the table's own, which is kept to come back to (restoreBase).
    void applyOrder();
    void restoreBase();
    // The table's filter on again; when it cannot be, filterLost says why.
    void filterAgain();

    txt::TTextTable& table_;
    int sortField_ = -1;
    bool descending_ = false;
    int baseSortField_ = -1;
    QString baseIndexNames_;
    QString filterText_;
    QString filterLost_;
    int scopes_ = 0;
};

// Several views in storage order at once (see RecordView::StorageOrder).
class StorageOrders {
public:
    explicit StorageOrders(std::span<RecordView* const> views) {
        for (RecordView* view : views)
            scopes_.push_back(std::make_unique<RecordView::StorageOrder>(*view));
    }
    RecordView::StorageOrder& operator[](std::size_t index) { return *scopes_.at(index); }

private:
    std::vector<std::unique_ptr<RecordView::StorageOrder>> scopes_;
};

} // namespace main_window
