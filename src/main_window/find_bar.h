#pragma once

// The find bar under the pages (Ctrl+F): the text to find, where (the current column or every
// column), "previous" and "next", and what was found: which of how many cells, a note when the
// search went round past the end, or that no cell holds the text.

#include "main_window/grid_search.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace main_window {

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    QString text() const;
    bool allColumns() const;
    QLineEdit* edit() const { return edit_; }
    // Shows the bar with the text chosen, ready for typing.
    void open();
    // Tells what a search found.
    void showOutcome(const SearchOutcome& outcome, SearchDirection direction);

signals:
    // A search from the current cell: typed (the current cell itself counts), or the next or
    // previous cell.
    void searchWanted(SearchDirection direction, bool atCurrent);
    void closed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLineEdit* edit_;
    QComboBox* scope_;
    QToolButton* previous_;
    QToolButton* next_;
    QLabel* outcome_;
};

} // namespace main_window
