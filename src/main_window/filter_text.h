#pragma once

// What the filter bar hands the text table: an expression as typed when the text compares fields
// ("(PRICE > 100) AND (GROUP = 5)"), otherwise the text as one that some field begins with,
// letter case ignored, written as comparisons of the table's filter language.

#include <QString>
#include <QStringList>

namespace main_window {

// True when the text is to be read as a filter expression: it holds "=", "<" or ">".
bool isFilterExpression(const QString& typed);
// The filter expression for the typed text over the fields; empty for an empty text. A plain
// text with a quote, which the filter language cannot hold, raises rtl::DatabaseError.
QString filterExpressionFor(const QString& typed, const QStringList& fieldNames);

} // namespace main_window
