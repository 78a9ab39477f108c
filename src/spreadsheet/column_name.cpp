#include "spreadsheet/column_name.h"

namespace spreadsheet {

QString columnName(int column) {
    // Bijective base 26: there is no zero digit, so "Z" is followed by "AA", not "BA".
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

} // namespace spreadsheet
