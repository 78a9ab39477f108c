#pragma once

// The filter bar above a goods grid: a filter expression of the table ("(PRICE > 100) AND
// (GROUP = 5)") or a text that some field begins with, applied with Enter and taken off by
// emptying it; a refused expression is told beside the bar.

#include <QWidget>

class QLabel;
class QLineEdit;

namespace main_window {

class FilterBar : public QWidget {
    Q_OBJECT
public:
    explicit FilterBar(QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    // The filter in force, as the bar shows it when nothing else was typed.
    void showFilter(const QString& text);
    // Why the text was refused or the filter went off; empty: it is in force.
    void showProblem(const QString& problem);

signals:
    void filterWanted(const QString& text);

private:
    QLineEdit* edit_;
    QLabel* problem_;
};

} // namespace main_window
