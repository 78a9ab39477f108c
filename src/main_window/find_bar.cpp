/*
 * Builds the find bar's row of controls and turns typing, scope changes, the arrow buttons and
 * Enter, Shift+Enter or Escape into searchWanted or closed signals; it does no searching itself.
 * The owner runs the search and hands the result back through showOutcome, which tints the edit
 * when nothing matched and otherwise shows "which of how many", noting a wrap. Typing or a new
 * scope asks for a search that counts the current cell, while the buttons and Enter ask to move on
 * from it. Closing by the button or by Escape hides the bar before emitting closed.
 */
#include "main_window/find_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace main_window {

namespace {

// The tint for a text no cell holds; showOutcome sets it on the edit and takes it off with an
// empty style sheet.
const QString kNotFoundStyle = QStringLiteral("QLineEdit { background: #f8d0d0; }");

} // namespace

FindBar::FindBar(QWidget* parent)
    : QWidget(parent)
    , edit_(new QLineEdit(this))
    , scope_(new QComboBox(this))
    , previous_(new QToolButton(this))
    , next_(new QToolButton(this))
    , outcome_(new QLabel(this)) {
    setObjectName(QStringLiteral("findBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* title = new QLabel(QStringLiteral("Знайти:"), this);
    title->setBuddy(edit_);
    edit_->setObjectName(QStringLiteral("findEdit"));
    edit_->setPlaceholderText(QStringLiteral("текст, код або штрих-код"));
    edit_->setClearButtonEnabled(true);
    // About 28 average characters of the edit's own font, so the width follows the font rather
    // than fixed pixels.
    edit_->setMinimumWidth(edit_->fontMetrics().averageCharWidth() * 28);
    scope_->setObjectName(QStringLiteral("findScope"));
    // allColumns reads index 1 as every column, so this order of the two items is what it relies
    // on.
    scope_->addItems({QStringLiteral("у поточному стовпці"), QStringLiteral("у всіх стовпцях")});
    previous_->setObjectName(QStringLiteral("findPrevious"));
    previous_->setText(QStringLiteral("▲ Попередній"));
    previous_->setToolTip(QStringLiteral("Попередній збіг (Shift+F3, Shift+Enter)"));
    previous_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    next_->setObjectName(QStringLiteral("findNext"));
    next_->setText(QStringLiteral("▼ Наступний"));
    next_->setToolTip(QStringLiteral("Наступний збіг (F3, Enter)"));
    next_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    outcome_->setObjectName(QStringLiteral("findOutcome"));
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(QStringLiteral("Закрити (Esc)"));
    close->setAutoRaise(true);
    layout->addWidget(title);
    layout->addWidget(edit_);
    layout->addWidget(scope_);
    layout->addWidget(previous_);
    layout->addWidget(next_);
    layout->addWidget(outcome_, 1);
    layout->addWidget(close);

    // textEdited comes only from the user's typing, not from setText; the current cell counts, so
    // it stays the match while it still holds the growing text.
    connect(edit_, &QLineEdit::textEdited, this,
            [this] { emit searchWanted(SearchDirection::Forward, true); });
    // A new scope searches again from the current cell, as a typed text does.
    connect(scope_, &QComboBox::currentIndexChanged, this,
            [this] { emit searchWanted(SearchDirection::Forward, true); });
    connect(previous_, &QToolButton::clicked, this,
            [this] { emit searchWanted(SearchDirection::Backward, false); });
    connect(next_, &QToolButton::clicked, this,
            [this] { emit searchWanted(SearchDirection::Forward, false); });
    // Both the close button and Escape hide the bar first, so whoever handles closed sees it
    // already hidden.
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        emit closed();
    });
}

QString FindBar::text() const {
    return edit_->text();
}

// Index 0 (the current column), or -1 with no item chosen, both give false.
bool FindBar::allColumns() const {
    return scope_->currentIndex() == 1;
}

void FindBar::open() {
    show();
    edit_->setFocus();
    // The old text is selected so that the first key typed replaces it.
    edit_->selectAll();
}

void FindBar::showOutcome(const SearchOutcome& outcome, SearchDirection direction) {
    // An empty text clears the tint and the message whatever the outcome holds, so emptying the
    // edit resets the bar.
    if (text().isEmpty()) {
        edit_->setStyleSheet(QString());
        outcome_->clear();
        return;
    }
    edit_->setStyleSheet(outcome.matches == 0 ? kNotFoundStyle : QString());
    if (outcome.matches == 0) {
        outcome_->setText(QStringLiteral("Не знайдено"));
        return;
    }
    // For example ordinal 3 and matches 7 give "Збіг 3 з 7".
    QString said = QStringLiteral("Збіг %1 з %2").arg(outcome.ordinal).arg(outcome.matches);
    // The wrap note follows the direction passed in: forward went round from the start, backward
    // from the end.
    if (outcome.wrapped)
        said += direction == SearchDirection::Forward
                    ? QStringLiteral(" · пошук продовжено з початку")
                    : QStringLiteral(" · пошук продовжено з кінця");
    outcome_->setText(said);
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    // Return of the main keyboard and Enter of the keypad both count.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter) {
        // Shift chooses backward; atCurrent is false so the search moves past the current cell.
        // The event is not passed on.
        emit searchWanted((event->modifiers() & Qt::ShiftModifier) != 0 ? SearchDirection::Backward
                                                                        : SearchDirection::Forward,
                          false);
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        hide();
        emit closed();
        return;
    }
    // Keys the bar does not take go to QWidget's default handling.
    QWidget::keyPressEvent(event);
}

} // namespace main_window
