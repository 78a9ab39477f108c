#include "goods_database/goods_tables.h"

#include "goods_database/goods_records.h"

namespace goods {

void OpenDeclaredTable(txt::TTextTable& table, const char* fieldList, const char* fieldTypes) {
    table.SetFilDS(QString::fromUtf8(fieldList));
    table.SetFieldTypes(QString::fromUtf8(fieldTypes));
    table.SetReadFields(false);
    table.SetAutoSum(false);
    table.SetAutoopen(false);
    table.Open();
}

QStringList FieldNames(const char* fieldList) {
    QStringList names = QString::fromUtf8(fieldList).split(u';');
    if (!names.isEmpty() && names.back().isEmpty())
        names.removeLast();
    return names;
}

GoodsTables::GoodsTables(const rtl::FormatSettings& settings)
    : TT(QStringLiteral("TT"), settings)
    , TTGroup(QStringLiteral("TTGroup"), settings)
    , TTDisk(QStringLiteral("TTDisk"), settings) {
    OpenDeclaredTable(TT, goodsTable().fieldList, goodsTable().fieldTypes);
    OpenDeclaredTable(TTGroup, groupsTable().fieldList, groupsTable().fieldTypes);
    OpenDeclaredTable(TTDisk, discountsTable().fieldList, discountsTable().fieldTypes);
}

GoodsControlsOff::GoodsControlsOff(GoodsTables& tables)
    : tables_(tables) {
    for (txt::TTextTable* table : tables_.inSheetOrder())
        table->DisableControls();
}

GoodsControlsOff::~GoodsControlsOff() {
    for (txt::TTextTable* table : tables_.inSheetOrder())
        table->EnableControls();
}

void AppendPostedRow(txt::TTextTable& table, const QStringList& fieldNames,
                     const QStringList& texts) {
    table.Append();
    try {
        for (qsizetype i = 0; i < texts.size() && i < fieldNames.size(); ++i)
            if (!texts[i].isEmpty())
                table.FieldByName(fieldNames[i]).SetAsString(texts[i]);
        table.Post();
    } catch (...) {
        table.Cancel();
        throw;
    }
}

} // namespace goods
