// Reopening a table in place: what it holds comes back from its Table (with Autoopen), in the
// same index order, on the record whose field 0 holds the same text.

#include "TxtTable/text_table.h"

namespace txt {

void TTextTable::refresh() {
    const QString indexFieldNames = findexname;
    const std::string current = CurrentFieldZeroText();
    {
        db::TControlsDisabled controlsOff(*this);
        Close();
        Open();
    }
    SetIndexFieldNames(indexFieldNames);
    RepositionOnFirstField(current);
}

} // namespace txt
