/*
 * Opens text tables with given fields, types and sizes under one comma-decimal format, appends
 * rows and reads field texts back through the cursor, so every other helper and test builds and
 * reads its tables the same way.
 */
#pragma once

// Building text tables for tests and reading them back through the dataset operations.

#include "TxtTable/text_table.h"
#include "rtl/format_settings.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace test {

// Fourteen field names, each ended by a semicolon as SetFilDS takes them.
inline const QString kGoodsFields = QStringLiteral(
    "GROUP;TCOD;PARTNOM;NNOM;TAX;VES;CONTR;ZAPRET;ATTRIBUTES;BALANCE;PRICE;DISCOUNT;UKTZED;NAME;");

// A decimal comma and day.month.year dates, which is why the tests write numbers as "12,5" and
// dates as "01.02.2024".
inline rtl::FormatSettings commaSettings() {
    return rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
}

// Empty types and sizes leave each field at the table's defaults; the table is opened before it is
// returned.
inline std::unique_ptr<txt::TTextTable> openTable(const QString& fields, const QString& types = {},
                                                  const QString& sizes = {}) {
    auto table = std::make_unique<txt::TTextTable>(QStringLiteral("T"), commaSettings());
    table->SetFilDS(fields);
    table->SetFieldTypes(types);
    table->SetFieldSizes(sizes);
    table->Open();
    return table;
}

// AppendRecord takes a std::vector, so the list's texts are copied into one, in field order.
inline void appendRow(txt::TTextTable& table, const QStringList& values) {
    const std::vector<QString> row(values.begin(), values.end());
    table.AppendRecord(row);
}

// The texts of one field in cursor order.
inline QStringList column(txt::TTextTable& table, int field) {
    QStringList texts;
    for (table.First(); !table.Eof(); table.Next())
        texts.append(table.Fields()[field].AsString());
    return texts;
}

// Reads the field at the cursor as it stands, without moving it, unlike column which walks from
// First to Eof.
inline QString current(txt::TTextTable& table, int field = 0) {
    return table.Fields()[field].AsString();
}

} // namespace test
