#pragma once

// Field name lists as the table's properties write them: names each followed by ";".

#include <QString>
#include <QStringList>
#include <QStringView>

namespace txt {

// Blanks and control characters off both ends.
QString trimControls(const QString& text);
// The text up to the next ";" of a list (all of it when there is none), removed with its ";".
QStringView takeListItem(QStringView& list);
// The names of a field list (IndexFieldNames, an order), each trimmed as trimControls does, empty
// ones left out: the one reading of such lists wherever they are taken.
QStringList fieldListNames(QStringView list);

} // namespace txt
