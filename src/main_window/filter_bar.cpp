/*
 * Builds a one-line filter field with a label and a red problem text beside it. It emits
 * filterWanted with the typed text on Enter, or with an empty text once the user empties the
 * field. showFilter and showProblem let the owner echo the filter in force and report why one was
 * refused.
 */
#include "main_window/filter_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace main_window {

FilterBar::FilterBar(QWidget* parent)
    : QWidget(parent)
    , edit_(new QLineEdit(this))
    , problem_(new QLabel(this)) {
    setObjectName(QStringLiteral("filterBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    auto* title = new QLabel(QStringLiteral("Фільтр:"), this);
    title->setBuddy(edit_);
    edit_->setObjectName(QStringLiteral("filterEdit"));
    edit_->setPlaceholderText(
        QStringLiteral("текст, з якого починається будь-яке поле, або умова: (PRICE > 100) AND "
                       "(GROUP = 5); Enter — застосувати"));
    edit_->setClearButtonEnabled(true);
    edit_->setToolTip(
        QStringLiteral("Умова порівнює поля таблиці (GROUP, TCOD, NNOM, PRICE, NAME…) з числами "
                       "й текстами в лапках ('…') знаками =, <>, <, >, <=, >= і поєднує порівняння "
                       "в дужках словами AND та OR. Порожній рядок показує всі записи."));
    problem_->setObjectName(QStringLiteral("filterProblem"));
    problem_->setStyleSheet(QStringLiteral("QLabel { color: #b00000; }"));
    problem_->setWordWrap(true);
    problem_->hide();
    layout->addWidget(title);
    layout->addWidget(edit_, 2);
    layout->addWidget(problem_, 3);
    connect(edit_, &QLineEdit::returnPressed, this, [this] { emit filterWanted(edit_->text()); });
    // Emptied (the clear button too): every record again.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited comes only from the user's edits, not from setText, so showFilter never sets
        // off a filter.
        if (text.isEmpty())
            emit filterWanted(QString());
    });
}

void FilterBar::showFilter(const QString& text) {
    // The text is replaced only while the field lacks focus, so an echo does not overwrite what
    // the user is typing.
    if (!edit_->hasFocus())
        edit_->setText(text);
}

void FilterBar::showProblem(const QString& problem) {
    problem_->setText(problem);
    // An empty problem hides the label, and the layout gives its room back to the field.
    problem_->setVisible(!problem.isEmpty());
}

} // namespace main_window
