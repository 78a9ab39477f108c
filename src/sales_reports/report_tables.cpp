/*
 * Defines the column layouts of the two report tables and how each report field is typed. Both
 * field lists are NPP and TAG, the goods table's fields, then four period counters or eight shift
 * counters. They are built once in function-local statics, so the returned pointers stay valid for
 * the rest of the program. fieldValueOf checks the report's own fields before falling back to the
 * goods tables' typing.
 */
#include "sales_reports/report_tables.h"

#include "goods_database/goods_tables.h"

#include <QStringList>
#include <string>

namespace reports {

const char* periodFields() {
    // A static std::string keeps c_str() valid after the function returns; it is built on the
    // first call.
    static const std::string fields =
        std::string("NPP;TAG;") + goods::goodsTable().fieldList + "KOLSALE;KOLRET;SUMSALE;SUMRET;";
    return fields.c_str();
}

const char* shiftFields() {
    static const std::string fields =
        std::string("NPP;TAG;") + goods::goodsTable().fieldList +
        "KOLSALE;KOLRET;SUMSALE;SUMRET;SALEDISK;RETDISK;SALENAC;RETNAC;";
    return fields.c_str();
}

goods::FieldValue fieldValueOf(QStringView fieldName) {
    // The counters are amounts: they order and compare as numbers.
    static const QStringList kWholeNumbers = {QStringLiteral("NPP"), QStringLiteral("TAG")};
    static const QStringList kAmounts = {QStringLiteral("KOLSALE"),  QStringLiteral("KOLRET"),
                                         QStringLiteral("SUMSALE"),  QStringLiteral("SUMRET"),
                                         QStringLiteral("SALEDISK"), QStringLiteral("RETDISK"),
                                         QStringLiteral("SALENAC"),  QStringLiteral("RETNAC")};
    // NPP and TAG are checked before the goods fields, so they type as whole numbers whatever
    // goods::fieldValueOf would say.
    if (kWholeNumbers.contains(fieldName))
        return goods::FieldValue::WholeNumber;
    if (kAmounts.contains(fieldName))
        return goods::FieldValue::Amount;
    return goods::fieldValueOf(fieldName);
}

ReportTables::ReportTables(const rtl::FormatSettings& settings)
    : TTPeriod(QStringLiteral("TTPeriod"), settings)
    , TTSmen(QStringLiteral("TTSmen"), settings) {
    // One type letter per field: NPP, TAG, the fourteen goods texts and four counters make 20; the
    // shift table's eight counters make 24.
    goods::openDeclaredTable(TTPeriod, periodFields(), "SSSSSSSSSSSSSSSSSSSS");
    goods::openDeclaredTable(TTSmen, shiftFields(), "SSSSSSSSSSSSSSSSSSSSSSSS");
}

} // namespace reports
