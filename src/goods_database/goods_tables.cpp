/*
 * Declares and opens the three goods tables, each from its table definition, and provides two
 * helpers for filling them. ControlsOff holds a db::TControlsDisabled guard for each of several
 * tables at once. RowAppender looks its fields up once and turns a list of texts into a new posted
 * row.
 */
#include "goods_database/goods_tables.h"

#include "goods_database/goods_records.h"

namespace goods {

void openDeclaredTable(txt::TTextTable& table, const char* fieldList, const char* fieldTypes) {
    table.SetFilDS(QString::fromUtf8(fieldList));
    table.SetFieldTypes(QString::fromUtf8(fieldTypes));
    table.SetReadFields(false);
    table.SetAutoSum(false);
    table.SetAutoopen(false);
    table.Open();
}

QStringList fieldNames(const char* fieldList) {
    // A list ending in ";" splits into a trailing empty name, which is dropped: "A;B;" gives A and
    // B.
    QStringList names = QString::fromUtf8(fieldList).split(u';');
    if (!names.isEmpty() && names.back().isEmpty())
        names.removeLast();
    return names;
}

GoodsTables::GoodsTables(const rtl::FormatSettings& settings)
    : TT(QStringLiteral("TT"), settings)
    , TTGroup(QStringLiteral("TTGroup"), settings)
    , TTDisk(QStringLiteral("TTDisk"), settings) {
    openDeclaredTable(TT, goodsTable().fieldList, goodsTable().fieldTypes);
    openDeclaredTable(TTGroup, groupsTable().fieldList, groupsTable().fieldTypes);
    openDeclaredTable(TTDisk, discountsTable().fieldList, discountsTable().fieldTypes);
}

ControlsOff::ControlsOff(std::span<txt::TTextTable* const> tables) {
    for (txt::TTextTable* table : tables)
        guards_.emplace_back(*table);
}

// Popping from the front ends the guards in the order the tables were given, rather than leaving
// the order to the deque's destructor.
ControlsOff::~ControlsOff() {
    while (!guards_.empty())
        guards_.pop_front();
}

RowAppender::RowAppender(txt::TTextTable& table, const char* fieldList)
    : table_(table) {
    for (const QString& name : fieldNames(fieldList))
        fields_.push_back(&table.FieldByName(name));
}

void RowAppender::append(const QStringList& texts) {
    table_.Append();
    try {
        // Texts beyond the field count are ignored; fields past the end of a short list stay
        // empty.
        const auto count = std::min(static_cast<std::size_t>(texts.size()), fields_.size());
        for (std::size_t i = 0; i < count; ++i)
            if (!texts[static_cast<qsizetype>(i)].isEmpty())
                fields_[i]->SetAsString(texts[static_cast<qsizetype>(i)]);
        table_.Post();
    } catch (...) {
        // The row is cancelled before rethrowing, so the table is not left in append state.
        table_.Cancel();
        throw;
    }
}

} // namespace goods
