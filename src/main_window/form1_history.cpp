// Undoing and redoing the changes of the goods tables: the history, its keys and menu entries,
// and showing what an undo or redo changed.

#include "main_window/cell_marks.h"
#include "main_window/dataset_model.h"
#include "main_window/db_grid.h"
#include "main_window/form1.h"
#include "main_window/table_history.h"

#include <QAction>
#include <QTabWidget>
#include <QUndoStack>

namespace main_window {

namespace {

// The entry names what it undoes or redoes: "Скасувати видалення (3 рядки)".
void followStepText(QAction* action, const QString& verb, const QString& stepText) {
    // An empty step text leaves the bare verb, e.g. "Скасувати"; otherwise the verb, a space and
    // the step's text.
    action->setText(stepText.isEmpty() ? verb : verb + u' ' + stepText);
}

} // namespace

void TForm1::CreateHistory() {
    // Only the three goods tables are in the history, each with the data source of its grid; the
    // report tables are never undone.
    history_ = new TableHistory(
        {{&TT, &DataSource1}, {&TTGroup, &DataSource3}, {&TTDisk, &DataSource4}}, this);
    // After an undo or redo, the page of the table it changed comes forward.
    connect(history_, &TableHistory::stepShown, this,
            [this](txt::TTextTable* table, const ChangedPlace&) { ShowChangedRecord(table); });
    // Every row a step touches is checked as the conversion would read it.
    marks_ = new CellMarks(goodsTables, settings_, this);
    // The marks are worked out again for just the rows a step changed.
    connect(history_, &TableHistory::rowsChanged, marks_, &CellMarks::rowsChanged);
    connect(marks_, &CellMarks::marksChanged, this, [this] {
        // The three goods grids repaint so new marks show, and the status bar counts them again.
        for (TDBGrid* grid : {DBGrid1, DBGrid3, DBGrid4})
            grid->viewport()->update();
        UpdateStatusBar();
    });
    for (TDBGrid* grid : {DBGrid1, DBGrid3, DBGrid4})
        grid->dataModel().setCellMarks(marks_);

    const QString undoVerb = QStringLiteral("Скасувати");
    const QString redoVerb = QStringLiteral("Повторити");
    undoAction_ = new QAction(undoVerb, this);
    undoAction_->setObjectName(QStringLiteral("undoAction"));
    undoAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    redoAction_ = new QAction(redoVerb, this);
    redoAction_->setObjectName(QStringLiteral("redoAction"));
    redoAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Both start disabled; the stack's canUndoChanged and canRedoChanged turn them on and off from
    // then on.
    for (QAction* action : {undoAction_, redoAction_}) {
        action->setEnabled(false);
        // A cell being edited keeps the keys for its own text.
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    const QUndoStack& stack = history_->stack();
    connect(&stack, &QUndoStack::canUndoChanged, undoAction_, &QAction::setEnabled);
    connect(&stack, &QUndoStack::canRedoChanged, redoAction_, &QAction::setEnabled);
    connect(&stack, &QUndoStack::undoTextChanged, this,
            [this, undoVerb](const QString& text) { followStepText(undoAction_, undoVerb, text); });
    connect(&stack, &QUndoStack::redoTextChanged, this,
            [this, redoVerb](const QString& text) { followStepText(redoAction_, redoVerb, text); });
    // Run like a button's handler: wait cursor, controls off and a failure shown.
    connect(undoAction_, &QAction::triggered, this,
            [this] { runAction([this] { UndoChange(); }); });
    connect(redoAction_, &QAction::triggered, this,
            [this] { runAction([this] { RedoChange(); }); });
    // The grids' menus get the same two actions, so their state and texts follow the stack too.
    for (TDBGrid* grid : {DBGrid1, DBGrid3, DBGrid4})
        grid->HistoryActions = {undoAction_, redoAction_};
}

void TForm1::UndoChange() {
    // Every goods grid's open editor is finished before the history moves.
    for (TDBGrid* grid : {DBGrid1, DBGrid3, DBGrid4})
        grid->finishOpenEditor();
    history_->undo();
}

void TForm1::RedoChange() {
    for (TDBGrid* grid : {DBGrid1, DBGrid3, DBGrid4})
        grid->finishOpenEditor();
    history_->redo();
}

void TForm1::ShowChangedRecord(txt::TTextTable* table) {
    // TTGroup gives page 1 and TTDisk page 2; TT, and any other table, gives page 0.
    const int page = table == &TTGroup ? 1 : table == &TTDisk ? 2 : 0;
    FocusGridAfterAction(page);
}

} // namespace main_window
