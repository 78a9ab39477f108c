#pragma once

// Field definitions: what a dataset's open cursor offers, from which default fields are made.

#include "db/db_types.h"

#include <QString>
#include <QStringView>
#include <vector>

namespace db {

struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;
    bool Required = false;
    int FieldNo = 0;
};

class TFieldDefs {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    const TFieldDef& operator[](int index) const {
        return FItems.at(static_cast<std::size_t>(index));
    }
    void Clear() { FItems.clear(); }
    void Add(const QString& name, TFieldType dataType, int size, bool required, int fieldNo);
    // Letter case ignored; none when absent.
    const TFieldDef* Find(QStringView name) const;

private:
    std::vector<TFieldDef> FItems;
};

} // namespace db
