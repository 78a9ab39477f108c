// Finding text in a grid: Ctrl+F opens the find bar; the text is found anywhere in a cell, letter
// case ignored, in the current column or in every column, with F3, Shift+F3 and Enter going on
// round the end, and the bar tells which of how many cells it is on.

#include "main_window/db_grid.h"
#include "main_window/find_bar.h"
#include "main_window/form1.h"
#include "main_window/window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace test_window;

// Typing any letters, Cyrillic too, as a keyboard sends them.
void type(QWidget* widget, const QString& text) {
    // Each character goes as its own key event carrying the character as text and no key code, so
    // the edit takes it as typed input; this is how the Cyrillic letters of a case reach it.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Each case sets a starting cell, opens the bar with Ctrl+F, picks the scope and plays its steps.
// After every step it checks the grid's current cell, the bar's outcome text and the table's
// active row.
TEST_F(Form, FindGoesFromCellToCellInOneOrAllColumnsAndRoundTheEnd) {
    openWorkbook();
    main_window::TDBGrid* grid = form.DBGrid1;
    main_window::FindBar* bar = form.findBar();
    QLineEdit* edit = bar->edit();
    // Both widgets are looked up by object name, so renaming them in the bar stops the test at the
    // ASSERTs below instead of at a null pointer.
    auto* scope = bar->findChild<QComboBox*>(QStringLiteral("findScope"));
    auto* outcome = bar->findChild<QLabel*>(QStringLiteral("findOutcome"));
    ASSERT_NE(scope, nullptr);
    ASSERT_NE(outcome, nullptr);
    // Activating the form lets the key clicks and the QApplication::focusWidget() checks below act
    // on this window.
    QApplication::setActiveWindow(&form);
    EXPECT_FALSE(bar->isVisible());

    enum class Key { Typed, Enter, ShiftEnter, F3, ShiftF3 };
    // A Typed step types the whole case text, so the first step of each case both enters the text
    // and makes the first search.
    const struct {
        const char* what;
        int startRow, startColumn; // the current cell before the first step
        bool allColumns;
        const char* text;
        std::vector<std::tuple<Key, int, int, const char*>> steps; // key, row, column, outcome
    } cases[] = {
        {"a name in its column, letter case ignored",
         0,
         13,
         false,
         "ПИВО",
         {{Key::Typed, 1, 13, "Збіг 1 з 1"},
          {Key::Enter, 1, 13, "Збіг 1 з 1 · пошук продовжено з початку"}}},
        {"every column, round the end both ways",
         0,
         1,
         true,
         "99",
         {{Key::Typed, 2, 0, "Збіг 1 з 4"},
          {Key::F3, 2, 1, "Збіг 2 з 4"},
          {Key::Enter, 2, 3, "Збіг 3 з 4"},
          {Key::F3, 2, 12, "Збіг 4 з 4"},
          {Key::F3, 2, 0, "Збіг 1 з 4 · пошук продовжено з початку"},
          {Key::ShiftF3, 2, 12, "Збіг 4 з 4 · пошук продовжено з кінця"},
          {Key::ShiftEnter, 2, 3, "Збіг 3 з 4"}}},
        {"a barcode typed in full", 0, 0, true, "40123455", {{Key::Typed, 3, 3, "Збіг 1 з 1"}}},
        {"only the current column", 0, 1, false, "99", {{Key::Typed, 2, 1, "Збіг 1 з 1"}}},
        {"nothing holds it", 1, 2, true, "ґаздиня", {{Key::Typed, 1, 2, "Не знайдено"}}},
    };
    // The cases hinge on scope. "99" from column 1 has one match in the current column, at (2,1),
    // but four over all columns. "ПИВО" has a single match, so Enter lands on the same cell and
    // still reports the wrap. Text found nowhere leaves the cell where it started, at (1,2).
    for (const auto& c : cases) {
        grid->setFocus();
        // The starting cell is set before the bar opens. In the case that finds nothing, this is
        // also the cell that must stay current.
        grid->setCurrentIndex(grid->model()->index(c.startRow, c.startColumn));
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(bar->isVisible()) << c.what;
        ASSERT_EQ(QApplication::focusWidget(), edit) << c.what;
        // Cleared so that the typed text is not added to what the edit already holds.
        edit->clear();
        // Index 0 is the current column and index 1 is every column, as the allColumns flag of the
        // cases maps them.
        scope->setCurrentIndex(c.allColumns ? 1 : 0);
        for (const auto& [key, row, column, said] : c.steps) {
            // Enter and F3 go forward, and their Shift forms go back. In the every-column case the
            // matches are in row 2 at columns 0, 1, 3 and 12. F3 from 12 wraps to 0 and Shift+F3
            // from 0 wraps to 12, each adding its wrap note.
            switch (key) {
            case Key::Typed:
                type(edit, QString::fromUtf8(c.text));
                break;
            case Key::Enter:
                QTest::keyClick(edit, Qt::Key_Return);
                break;
            case Key::ShiftEnter:
                QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
                break;
            case Key::F3:
                QTest::keyClick(edit, Qt::Key_F3);
                break;
            case Key::ShiftF3:
                QTest::keyClick(edit, Qt::Key_F3, Qt::ShiftModifier);
                break;
            }
            EXPECT_EQ(grid->currentIndex().row(), row) << c.what << ": " << said;
            EXPECT_EQ(grid->currentIndex().column(), column) << c.what << ": " << said;
            EXPECT_EQ(outcome->text(), QString::fromUtf8(said)) << c.what;
            EXPECT_EQ(form.TT.ActiveRow(), grid->currentIndex().row()) << "the record follows";
        }
        // Escape must hide the bar and hand focus back to the grid.
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_FALSE(bar->isVisible()) << c.what;
        EXPECT_EQ(QApplication::focusWidget(), grid) << c.what;
    }
}

} // namespace
