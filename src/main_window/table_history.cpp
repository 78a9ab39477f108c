#include "main_window/table_history.h"

#include "main_window/record_cursor.h"
#include "rtl/ukrainian_plural.h"

#include <QTimer>
#include <QUndoStack>

namespace main_window {

namespace {

constexpr int kKeptSteps = 100;

// A step that moved rows in or out is recorded by copying the table's rows (one pass); changed
// rows alone are written into the copy.
bool movesRows(const TableChanges& changes) {
    return !changes.removed.empty() || !changes.inserted.empty();
}

// Without a window: the rows go in, and the cursor to the record to show.
void replaceRowsPlainly(txt::TTextTable& table, const txt::TStrGrid& rows,
                        const ChangedPlace& place) {
    TableHistory::putRows(table, rows, place);
}

// A table that keeps its own order by a field (a new book keeps its goods by group) places a
// posted record in that order, not where it is stored: its rows are stored in that order, so that
// rows put back into their storage places give the order back too. It waits while a record is
// being edited.
enum class StoredOrder { Kept, Stored, Waiting };
StoredOrder storeInTableOrder(txt::TTextTable& table) {
    if (!table.Active() || table.SortIndex() < 0)
        return StoredOrder::Kept;
    const int count = table.Data().RowCount();
    std::vector<int> order(static_cast<std::size_t>(count));
    bool stored = true;
    for (int position = 0; position < count; ++position) {
        order[static_cast<std::size_t>(position)] = table.DataIndex(position).Indx;
        stored = stored && order[static_cast<std::size_t>(position)] == position;
    }
    if (stored)
        return StoredOrder::Kept;
    if (table.Editing())
        return StoredOrder::Waiting;
    const db::TRecordId current = table.ViewRecordId(table.ActiveRow());
    const db::TControlsDisabled controlsOff(table);
    table.SetData(reordered(table.Data(), order));
    goToRecord(table, current);
    table.Resync(0);
    return StoredOrder::Stored;
}

} // namespace

// Tells the history when the table's stored rows may have changed; moves of the cursor and
// edits not posted yet do not count.
class TableHistory::Watch : public db::TDataLink {
public:
    Watch(TableHistory& history, std::size_t entry, db::TDataSource* source)
        : history_(history)
        , entry_(entry) {
        SetDataSource(source);
    }

protected:
    void ActiveChanged() override { history_.changed(entry_, nullptr); }
    void DataSetChanged() override { history_.changed(entry_, nullptr); }
    void DataSetScrolled(int) override {}
    void RecordChanged(const db::TField*) override {}
    void RowChanged(const db::TRowChange& change) override { history_.changed(entry_, &change); }

private:
    TableHistory& history_;
    std::size_t entry_;
};

class TableHistory::Step : public QUndoCommand {
public:
    Step(TableHistory& history, std::vector<std::pair<int, TableChanges>> changes)
        : QUndoCommand(describe(changes))
        , history_(history)
        , changes_(std::move(changes)) {}

    void undo() override { history_.apply(changes_, false); }
    // The step is pushed once it happened: only a redo makes it again.
    void redo() override {
        if (done_)
            history_.apply(changes_, true);
        done_ = true;
    }

private:
    TableHistory& history_;
    std::vector<std::pair<int, TableChanges>> changes_;
    bool done_ = false;
};

TableHistory::TableHistory(std::vector<Watched> tables, QObject* parent)
    : QObject(parent)
    , stack_(new QUndoStack(this))
    , recordSoon_(new QTimer(this))
    , replaceRows_(replaceRowsPlainly) {
    for (const Watched& watched : tables)
        entries_.push_back({watched.table,
                            std::make_unique<Watch>(*this, entries_.size(), watched.source),
                            watched.table->Data(),
                            {},
                            false});
    // The last steps are kept, as spreadsheets keep them: one step may hold a row of each of
    // 75,000 goods.
    stack_->setUndoLimit(kKeptSteps);
    // The changes of one event (a paste of many rows, a delete with its renumbering) are one step.
    recordSoon_->setSingleShot(true);
    recordSoon_->setInterval(0);
    connect(recordSoon_, &QTimer::timeout, this, &TableHistory::record);
}

TableHistory::~TableHistory() = default;

db::TRecordId TableHistory::putRows(txt::TTextTable& table, const txt::TStrGrid& rows,
                                    const ChangedPlace& place) {
    const db::TControlsDisabled controlsOff(table);
    table.SetData(rows);
    db::TRecordId shown = 0;
    if (!place.records.empty())
        shown = place.records.front();
    else if (place.removedAt >= 0 && rows.RowCount() > 0)
        shown = recordAtStorageRow(table, std::min(place.removedAt, rows.RowCount() - 1));
    if (shown != 0)
        goToRecord(table, shown);
    // The rows changed as a whole: the controls reread them.
    table.Resync(0);
    return shown;
}

void TableHistory::changed(std::size_t entry, const db::TRowChange* change) {
    // Attaching a watch tells it of the table, whose rows the history copies then.
    if (paused_ > 0 || applying_ || entry >= entries_.size())
        return;
    Entry& changedEntry = entries_[entry];
    // A posted record that stays a row of its own is compared alone; anything else (rows that came
    // or went, a change of the whole table) compares every row.
    const db::TRecordId record =
        change != nullptr && change->Kind == db::TRowChange::TKind::rcChanged
            ? changedEntry.table->ViewRecordId(change->ToRow)
            : 0;
    if (record != 0)
        changedEntry.touched.push_back(record);
    else
        changedEntry.whole = true;
    if (!recordSoon_->isActive())
        recordSoon_->start();
}

void TableHistory::reset() {
    recordSoon_->stop();
    stack_->clear();
    for (Entry& entry : entries_) {
        entry.rows = entry.table->Data();
        entry.touched.clear();
        entry.whole = false;
    }
}

void TableHistory::record() {
    recordSoon_->stop();
    if (applying_ || paused_ > 0)
        return;
    std::vector<std::pair<int, TableChanges>> changes;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& entry = entries_[i];
        if (!entry.whole && entry.touched.empty())
            continue;
        const StoredOrder stored = storeInTableOrder(*entry.table);
        // Its changes join the next step, once the record being edited is posted.
        if (stored == StoredOrder::Waiting)
            continue;
        std::optional<TableChanges> touched;
        if (!entry.whole && stored == StoredOrder::Kept)
            touched = diffRecords(entry.rows, entry.table->Data(), entry.touched);
        TableChanges found =
            touched ? std::move(*touched) : diffGrids(entry.rows, entry.table->Data());
        entry.touched.clear();
        entry.whole = false;
        if (found.empty())
            continue;
        if (movesRows(found))
            entry.rows = entry.table->Data();
        else
            applyChanges(entry.rows, found, true);
        changes.emplace_back(static_cast<int>(i), std::move(found));
    }
    if (changes.empty())
        return;
    for (const auto& [index, tableChanges] : changes)
        emit rowsChanged(entries_[static_cast<std::size_t>(index)].table, tableChanges, true);
    stack_->push(new Step(*this, std::move(changes)));
}

void TableHistory::postEdits() {
    for (Entry& entry : entries_)
        if (entry.table->Active())
            entry.table->CheckBrowseMode();
    record();
}

void TableHistory::undo() {
    postEdits();
    stack_->undo();
}

void TableHistory::redo() {
    postEdits();
    stack_->redo();
}

void TableHistory::apply(const std::vector<std::pair<int, TableChanges>>& changes, bool forward) {
    applying_ = true;
    struct Done {
        bool& applying;
        ~Done() { applying = false; }
    } done{applying_};
    txt::TTextTable* shown = nullptr;
    ChangedPlace shownPlace;
    for (const auto& [index, tableChanges] : changes) {
        Entry& entry = entries_[static_cast<std::size_t>(index)];
        applyChanges(entry.rows, tableChanges, forward);
        const ChangedPlace place = placeAfter(tableChanges, forward);
        replaceRows_(*entry.table, entry.rows, place);
        emit rowsChanged(entry.table, tableChanges, forward);
        // The table the user acted on: groups or discounts before the goods that followed them.
        if (shown == nullptr || index > 0) {
            shown = entry.table;
            shownPlace = place;
        }
    }
    if (shown != nullptr)
        emit stepShown(shown, shownPlace);
}

QString TableHistory::describe(const std::vector<std::pair<int, TableChanges>>& changes) {
    std::size_t removed = 0;
    std::size_t inserted = 0;
    std::size_t changed = 0;
    for (const auto& [index, tableChanges] : changes) {
        removed += tableChanges.removed.size();
        inserted += tableChanges.inserted.size();
        changed += tableChanges.changed.size();
    }
    const auto rows = [](std::size_t count) {
        return rtl::counted(static_cast<int>(count), QStringLiteral("рядок"),
                            QStringLiteral("рядки"), QStringLiteral("рядків"));
    };
    if (removed > 0 && inserted == 0)
        return QStringLiteral("видалення (%1)").arg(rows(removed));
    if (inserted > 0 && removed == 0 && changed == 0)
        return QStringLiteral("додавання (%1)").arg(rows(inserted));
    if (inserted == 0 && removed == 0)
        return QStringLiteral("зміни (%1)").arg(rows(changed));
    return QStringLiteral("зміни в таблиці");
}

} // namespace main_window
