#pragma once

// Field name lists as the table's properties write them: names each followed by ";".

#include <QString>
#include <QStringView>

namespace txt {

// Blanks and control characters off both ends.
QString trimControls(const QString& text);
// The text up to the next ";" of a list (all of it when there is none), removed with its ";".
QStringView takeListItem(QStringView& list);

} // namespace txt
