// Finding a text in the current grid: the find bar (Ctrl+F), F3 and Shift+F3.

#include "main_window/db_grid.h"
#include "main_window/find_bar.h"
#include "main_window/form1.h"

namespace main_window {

// Ctrl+F opens nothing when there is no current grid to search.
void TForm1::ShowFindBar() {
    if (CurrentGrid() != nullptr)
        findBar_->open();
}

void TForm1::FindAgain(SearchDirection direction) {
    // F3 or Shift+F3 with nothing to find opens the bar for typing instead of searching.
    if (findBar_->text().isEmpty()) {
        ShowFindBar();
        return;
    }
    findBar_->show();
    Find(direction, false);
}

void TForm1::Find(SearchDirection direction, bool atCurrent) {
    TDBGrid* grid = CurrentGrid();
    if (grid == nullptr)
        return;
    SearchOutcome outcome;
    errors_.run([&] {
        // The open editor is finished first. A failure is shown by errors_, and the default
        // outcome is still reported below; a negative row means no match, and the cursor stays.
        grid->finishOpenEditor();
        outcome = findInGrid(*grid, findBar_->text(), findBar_->allColumns(), direction, atCurrent);
        if (outcome.row < 0)
            return;
        const QModelIndex found = grid->model()->index(outcome.row, outcome.column);
        grid->setCurrentIndex(found);
        grid->scrollTo(found);
    });
    findBar_->showOutcome(outcome, direction);
}

} // namespace main_window
