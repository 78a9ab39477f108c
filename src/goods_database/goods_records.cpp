/*
 * Defines the field lists, type letters and Ukrainian column titles of the goods, groups and
 * discounts tables. Each definition is a function-local static, built on first call and kept
 * afterwards. The titles follow the field order, one per field: 14 for goods, 4 for groups, 18 for
 * discounts. fieldValueOf classes a field name as a whole number, an amount or text, for typed
 * querying.
 */
#include "goods_database/goods_records.h"

namespace goods {

const TableDefinition& goodsTable() {
    // Every field has type letter S, so the tables store text and only fieldValueOf gives types.
    // The field order is the goods_column order, and a ";" ends the last field too.
    static const TableDefinition table{
        "GROUP;TCOD;PARTNOM;NNOM;TAX;VES;CONTR;ZAPRET;ATTRIBUTES;BALANCE;PRICE;DISCOUNT;UKTZED;"
        "NAME;",
        "SSSSSSSSSSSSSS",
        {QStringLiteral("Товарна група"), QStringLiteral("Код товару"),
         QStringLiteral("Номер партії"), QStringLiteral("Штирх-код"),
         QStringLiteral("Податкова група"), QStringLiteral("Ваговий/штучний товар"),
         QStringLiteral("Контроль наявності"), QStringLiteral("Заборона виплат"),
         QStringLiteral("Товар/послуга/виплата"), QStringLiteral("Наявність, шт/кг"),
         QStringLiteral("Ціна, грн"), QStringLiteral("Дисконтна група"), QStringLiteral("УКТЗЕД"),
         QStringLiteral("Назва товару")}};
    return table;
}

const TableDefinition& groupsTable() {
    // Fields in group_column order: GROUP is column 0 and NAME is column 3.
    static const TableDefinition table{"GROUP;PRNUKTZED;PRNNNOM;NAME;",
                                       "SSSS",
                                       {QStringLiteral("Товарна група"),
                                        QStringLiteral("Друк УКТЗЕД"),
                                        QStringLiteral("Друк Штрихкоду"), QStringLiteral("Назва")}};
    return table;
}

const TableDefinition& discountsTable() {
    // Fields in discount_column order: DAY1 is at Monday, and DAY7, Sunday, is index 17 (column
    // R).
    static const TableDefinition table{
        "GROUP;DISKONT;MINNOM;MAXNOM;TYPDATE;TYPTIME;TYPDAY;DATESTART;DATEEND;TIMESTART;TIMEEND;"
        "DAY1;DAY2;DAY3;DAY4;DAY5;DAY6;DAY7;",
        "SSSSSSSSSSSSSSSSSS",
        {QStringLiteral("Номер групи"), QStringLiteral("Знижка, %"),
         QStringLiteral("Мінімальний номер карти"), QStringLiteral("Максимальний номер карти"),
         QStringLiteral("Умови дії групи:діапазон дат"),
         QStringLiteral("Умови дії групи:часовий проміжок"),
         QStringLiteral("Умови дії групи:дні тижня"), QStringLiteral("Початкова дата та час"),
         QStringLiteral("Кінцева дата та час"), QStringLiteral("Початок часового проміжку, хв"),
         QStringLiteral("Кінець часового проміжку, хв"), QStringLiteral("Понеділок"),
         QStringLiteral("Вівторок"), QStringLiteral("Середа"), QStringLiteral("Четвер"),
         QStringLiteral("П`ятниця"), QStringLiteral("Субота"), QStringLiteral("Неділя")}};
    return table;
}

// Lookup is by exact name. GROUP is one entry serving all three tables, so it is a whole number in
// each.
FieldValue fieldValueOf(QStringView fieldName) {
    static const QStringList kWholeNumbers = {
        QStringLiteral("GROUP"),   QStringLiteral("TCOD"),      QStringLiteral("PARTNOM"),
        QStringLiteral("NNOM"),    QStringLiteral("DISCOUNT"),  QStringLiteral("UKTZED"),
        QStringLiteral("CONTR"),   QStringLiteral("ZAPRET"),    QStringLiteral("MINNOM"),
        QStringLiteral("MAXNOM"),  QStringLiteral("PRNUKTZED"), QStringLiteral("PRNNNOM"),
        QStringLiteral("TYPDATE"), QStringLiteral("TYPTIME"),   QStringLiteral("TYPDAY"),
        QStringLiteral("DAY1"),    QStringLiteral("DAY2"),      QStringLiteral("DAY3"),
        QStringLiteral("DAY4"),    QStringLiteral("DAY5"),      QStringLiteral("DAY6"),
        QStringLiteral("DAY7")};
    // DISKONT, the discount percent, is an amount, while the goods field DISCOUNT is a whole
    // number.
    static const QStringList kAmounts = {QStringLiteral("BALANCE"), QStringLiteral("PRICE"),
                                         QStringLiteral("DISKONT")};
    if (kWholeNumbers.contains(fieldName))
        return FieldValue::WholeNumber;
    if (kAmounts.contains(fieldName))
        return FieldValue::Amount;
    // Names in neither list, such as TAX, VES, ATTRIBUTES, NAME and the date and time fields, stay
    // text.
    return FieldValue::Text;
}

} // namespace goods
