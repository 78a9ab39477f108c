#pragma once

// A small goods table with typed fields for the filter, range and sum tests, and what they read
// back of it.

#include "table_helpers.h"

#include <QStringList>
#include <array>
#include <vector>

namespace test {

// N numbers the records; the others are typed as a goods table opened for querying is: integer
// codes, float amounts, a date, a Boolean flag and texts.
inline const QString kQueryFields =
    QStringLiteral("N;GROUP;TCOD;NAME;PRICE;BALANCE;DATESTART;ACTIVE;NOTE;");
inline const QString kQueryTypes = QStringLiteral("IIISFFDBS");

inline const std::vector<QStringList> kQueryRows = {
    {"1", "1", "4820000000012", "Хліб", "12,5", "10", "01.02.2024", "TRUE", "T1"},
    {"2", "2", "4820000000029", "Молоко", "38,9", "0", "15.01.2024", "FALSE", ""},
    {"3", "1", "4820000000036", "Сир (твердий)", "250", "2,5", "31.12.2023", "true", "(x)"},
    {"4", "3", "4820000000043", "Вода", "15", "100", "01.02.2024", "FALSE", "12"},
    {"5", "2", "4820000000050", "хліб житній", "-5", "3", "10.03.2024", "TRUE", "abc"},
};

// The goods table in storage order; empty cells stay empty.
inline std::unique_ptr<txt::TTextTable>
queryTable(const std::vector<QStringList>& rows = kQueryRows) {
    // Thirteen-digit codes need a wider field than an integer field's default.
    auto table = openTable(kQueryFields, kQueryTypes, QStringLiteral(";;20;"));
    table->SetIndexFieldNames(QString());
    table->SetNoFillEmpty(true);
    for (const QStringList& row : rows)
        appendRow(*table, row);
    return table;
}

// The N of each record a walk visits, in order.
inline std::vector<int> walkedNumbers(txt::TTextTable& table) {
    std::vector<int> numbers;
    for (table.First(); !table.Eof(); table.Next())
        numbers.push_back(table.Fields()[0].AsString().toInt());
    return numbers;
}

// The N of each view row, in order.
inline std::vector<int> viewNumbers(const txt::TTextTable& table) {
    std::vector<int> numbers;
    for (int row = 0; row < table.ViewRowCount(); ++row)
        numbers.push_back(table.ViewText(row, table.Fields()[0]).toInt());
    return numbers;
}

inline std::array<txt::TVarRec, 1> key(const txt::TVarRec& value) {
    return {value};
}

} // namespace test
