#pragma once

// What blob and table file tests compare: a table's records in cursor order, its row ids, sums
// and fields, taken together so that "nothing changed" is one comparison.

#include "table_helpers.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace test {

// A goods-like table: an integer code, a name and a float price.
inline std::unique_ptr<txt::TTextTable> priceTable(bool readFields, const QString& name = "T") {
    auto table = std::make_unique<txt::TTextTable>(name, commaSettings());
    table->SetFilDS(QStringLiteral("CODE;NAME;PRICE;"));
    table->SetFieldTypes(QStringLiteral("ISF"));
    table->SetReadFields(readFields);
    table->Open();
    return table;
}

// Each record's cells joined by "|", in cursor order.
inline QStringList records(txt::TTextTable& table) {
    QStringList rows;
    if (!table.Active())
        return rows;
    for (table.First(); !table.Eof(); table.Next()) {
        QStringList cells;
        for (int field = 0; field < table.Fields().Count(); ++field)
            cells.append(table.Fields()[field].AsString());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

inline std::vector<int> rowIds(const txt::TTextTable& table) {
    std::vector<int> ids;
    for (int row = 0; row < table.Data().RowCount(); ++row)
        ids.push_back(table.Data().RowObjects(row));
    return ids;
}

inline std::vector<rtl::Currency> sums(const txt::TTextTable& table, int count) {
    std::vector<rtl::Currency> result;
    for (int i = 0; i < count; ++i)
        result.push_back(table.SumArray(i));
    return result;
}

// Everything a reader may change.
struct TableState {
    bool active = false;
    QString fields;
    QString types;
    QStringList rows;
    std::vector<int> ids;
    std::vector<rtl::Currency> sums;
    bool operator==(const TableState&) const = default;
};

inline TableState stateOf(txt::TTextTable& table) {
    return {table.Active(), table.FilDS(), table.FieldTypes(),
            records(table), rowIds(table), sums(table, 60)};
}

} // namespace test
