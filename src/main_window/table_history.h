#pragma once

// The undo history of a few tables (the window's goods tables). It keeps a copy of each table's
// stored rows; once the tables changed (a posted row, a delete, a paste, a renumbering), the rows
// that differ from the copy become one step, which holds only those rows. Undoing or redoing a
// step puts its rows back into the table in their storage places, so that the table is again
// what it was, cell for cell.

#include "TxtTable/text_table.h"
#include "db/data_source.h"
#include "main_window/table_changes.h"

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

class QTimer;
class QUndoStack;

namespace main_window {

class TableHistory : public QObject {
    Q_OBJECT
public:
    struct Watched {
        txt::TTextTable* table;
        db::TDataSource* source;
    };
    // Replaces a table's stored rows by the grid and makes the first record of the place current
    // (or the one at its storage row): the window keeps its order and filter meanwhile.
    using RowsReplacer = std::function<void(txt::TTextTable& table, const txt::TStrGrid& rows,
                                            const ChangedPlace& place)>;

    TableHistory(std::vector<Watched> tables, QObject* parent = nullptr);

    // The rows into the table, which must show every record in its own order meanwhile; the
    // record to show afterwards (0: none).
    static db::TRecordId putRows(txt::TTextTable& table, const txt::TStrGrid& rows,
                                 const ChangedPlace& place);
    ~TableHistory() override;

    QUndoStack& stack() const { return *stack_; }
    void setRowsReplacer(RowsReplacer replacer) { replaceRows_ = std::move(replacer); }

    // Forgets every step: the tables as they are now are where undoing stops.
    void reset();
    // What changed since the last step becomes one step; nothing when nothing did. Rows still
    // being edited are not stored yet and do not count.
    void record();
    // Posts rows being edited (a step of their own), then undoes or redoes a step.
    void undo();
    void redo();

    // While one lives, changes are not recorded (a load, whose end resets the history).
    class Pause {
    public:
        explicit Pause(TableHistory& history)
            : history_(history) {
            ++history_.paused_;
        }
        ~Pause() { --history_.paused_; }
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        TableHistory& history_;
    };

signals:
    // A step was recorded, undone or redone: the changes of each table it touched, as they were
    // made (forward) or taken back.
    void rowsChanged(txt::TTextTable* table, const TableChanges& changes, bool forward);
    // A step was undone or redone: the table to show first and its record.
    void stepShown(txt::TTextTable* table, const ChangedPlace& place);

private:
    class Watch;
    class Step;
    struct Entry {
        txt::TTextTable* table;
        std::unique_ptr<Watch> watch;
        txt::TStrGrid rows;
        // What changed since the rows were copied: these records, or (whole) anything.
        std::vector<db::TRecordId> touched;
        bool whole = false;
    };

    // A table's rows may have changed: the row change told, or (none) anything.
    void changed(std::size_t entry, const db::TRowChange* change);
    void apply(const std::vector<std::pair<int, TableChanges>>& changes, bool forward);
    void postEdits();
    static QString describe(const std::vector<std::pair<int, TableChanges>>& changes);

    std::vector<Entry> entries_;
    QUndoStack* stack_;
    QTimer* recordSoon_;
    RowsReplacer replaceRows_;
    int paused_ = 0;
    bool applying_ = false;
};

} // namespace main_window
