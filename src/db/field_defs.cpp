/*
 * Field definitions are kept in the order they were added. Find matches names ignoring letter case
 * and returns the first match, or null when there is none.
 */
#include "db/field_defs.h"

namespace db {

void TFieldDefs::Add(const QString& name, TFieldType dataType, int size, bool required,
                     int fieldNo) {
    FItems.push_back(TFieldDef{name, dataType, size, required, fieldNo});
}

const TFieldDef* TFieldDefs::Find(QStringView name) const {
    for (const TFieldDef& def : FItems)
        if (QStringView(def.Name).compare(name, Qt::CaseInsensitive) == 0)
            return &def;
    return nullptr;
}

} // namespace db
