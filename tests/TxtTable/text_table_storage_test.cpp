/*
 * Checks how a text table builds its fields on opening, either from a semicolon-separated name
 * list with optional type letters and sizes or from another table's fields, and which lists it
 * refuses. A record buffer is the sum of the field widths plus 6. The storage tests cover row ids,
 * index positions, and what Close and ClearTable empty.
 */
#include "rtl/errors.h"
#include "table_helpers.h"

#include <gtest/gtest.h>

namespace {

using test::openTable;

QStringList fieldNames(txt::TTextTable& table) {
    QStringList names;
    for (int i = 0; i < table.Fields().Count(); ++i)
        names.append(table.Fields()[i].FieldName());
    return names;
}

std::vector<int> widths(const txt::TTextTable& table) {
    std::vector<int> result;
    for (int i = 0; i < table.FieldCount(); ++i)
        result.push_back(table.FieldWidth(i));
    return result;
}

TEST(TextTableOpening, TheWindowTablesOpenEmptyWithTheirFieldLists) {
    struct Case {
        const char* fields;
        int count;
    };
    const Case cases[] = {
        {"GROUP;TCOD;PARTNOM;NNOM;TAX;VES;CONTR;ZAPRET;ATTRIBUTES;BALANCE;PRICE;DISCOUNT;UKTZED;"
         "NAME;",
         14},
        {"GROUP;PRNUKTZED;PRNNNOM;NAME;", 4},
        {"GROUP;DISKONT;MINNOM;MAXNOM;TYPDATE;TYPTIME;TYPDAY;DATESTART;DATEEND;TIMESTART;TIMEEND;"
         "DAY1;DAY2;DAY3;DAY4;DAY5;DAY6;DAY7;",
         18},
        {"NPP;TAG;GROUP;TCOD;PARTNOM;NNOM;TAX;VES;CONTR;ZAPRET;ATTRIBUTES;BALANCE;PRICE;DISCOUNT;"
         "UKTZED;NAME;KOLSALE;KOLRET;SUMSALE;SUMRET;",
         20},
        {"NPP;TAG;GROUP;TCOD;PARTNOM;NNOM;TAX;VES;CONTR;ZAPRET;ATTRIBUTES;BALANCE;PRICE;DISCOUNT;"
         "UKTZED;NAME;KOLSALE;KOLRET;SUMSALE;SUMRET;SALEDISK;RETDISK;SALENAC;RETNAC;",
         24},
    };
    for (const Case& c : cases) {
        const QString list = QString::fromLatin1(c.fields);
        auto table = openTable(list, QString(c.count, u'S'));
        EXPECT_TRUE(table->Active());
        EXPECT_EQ(table->RecordCount(), 0);
        QStringList expected = list.split(u';');
        expected.removeLast();
        EXPECT_EQ(fieldNames(*table), expected);
        // Every field here is a string 120 wide, so 14 fields give 120 × 14 + 6 = 1686.
        EXPECT_EQ(table->RecordBufferSize(), 120 * c.count + 6);
        // Field lookup ignores letter case, so both calls give the same field object.
        EXPECT_EQ(&table->FieldByName(u"group"), table->FindField(u"GROUP"));
    }
}

TEST(TextTableOpening, NamesAreTrimmedAsAWholeAndUpperCased) {
    auto table = openTable(QStringLiteral("  code; name;price"));
    // Only the list's outer blanks are trimmed, so the space before name stays in the second name.
    EXPECT_EQ(fieldNames(*table), (QStringList{"CODE", " NAME", "PRICE"}));
    EXPECT_EQ(widths(*table), (std::vector<int>{120, 120, 120}));
    // Three default widths of 120 plus 6 give 366, and FilDS gains the closing semicolon.
    EXPECT_EQ(table->RecordBufferSize(), 366);
    EXPECT_EQ(table->FilDS(), QStringLiteral("CODE; NAME;PRICE;"));
}

TEST(TextTableOpening, WidthsFollowTypesAndSizes) {
    auto typed = openTable(QStringLiteral("A;B;C;D;E;F;"), QStringLiteral("IFCBDS"));
    // The type letters I, F, C, B, D and S map to widths 12, 25, 25, 7, 20 and 120.
    EXPECT_EQ(widths(*typed), (std::vector<int>{12, 25, 25, 7, 20, 120}));
    EXPECT_TRUE(typed->AutoCalcFields());

    auto sized = openTable(QStringLiteral("A;B;C;"), QString(), QStringLiteral("10;;x"));
    // An empty size and the non-number x both fall back to the width 120.
    EXPECT_EQ(widths(*sized), (std::vector<int>{10, 120, 120}));

    auto shortTypes = openTable(QStringLiteral("A;B;C;"), QStringLiteral("I"));
    // A type list shorter than the fields is padded with S; a longer one is kept as given.
    EXPECT_EQ(shortTypes->FieldTypes(), QStringLiteral("ISS"));
    auto longTypes = openTable(QStringLiteral("A;"), QStringLiteral("SIDF"));
    EXPECT_EQ(longTypes->FieldTypes(), QStringLiteral("SIDF"));
}

TEST(TextTableOpening, TakesTheFieldsAnotherTableHas) {
    auto source = openTable(QStringLiteral("CODE;NAME;"));
    test::appendRow(*source, {"1", "Хліб"});
    txt::TTextTable table(QStringLiteral("Copy"), test::commaSettings());
    table.SetTable(source.get());
    table.SetFilDS(QStringLiteral("name;price;code;qty"));
    table.Open();
    // Only names the source has are kept, in the list's order, so PRICE and QTY are dropped.
    EXPECT_EQ(fieldNames(table), (QStringList{"NAME", "CODE"}));
    EXPECT_EQ(table.RecordCount(), 0);
    // A string source field is its size plus one wide.
    EXPECT_EQ(widths(table), (std::vector<int>{121, 121}));

    // Reopened with Autoopen, the copy takes the source's record.
    table.Close();
    table.SetAutoopen(true);
    table.Open();
    EXPECT_EQ(test::column(table, 0), QStringList{"Хліб"});
}

TEST(TextTableOpening, RefusesTablesItCannotHold) {
    struct Case {
        const char* what;
        QString fields;
        QString sizes;
    };
    QString tooMany;
    for (int i = 0; i < 2050; ++i)
        tooMany += QStringLiteral("F%1;").arg(i);
    // Each case must fail Open with a DatabaseError naming the table TT, and must leave the table
    // closed and without fields.
    const Case cases[] = {
        {"no field", QString(), QString()},
        {"blanks only", QStringLiteral("  "), QString()},
        {"2050 fields", tooMany, QString()},
        {"65536-byte records", QStringLiteral("A;B;"), QStringLiteral("65000;536")},
    };
    for (const Case& c : cases) {
        txt::TTextTable table(QStringLiteral("TT"), test::commaSettings());
        table.SetFilDS(c.fields);
        table.SetFieldSizes(c.sizes);
        try {
            table.Open();
            ADD_FAILURE() << c.what << " opened";
        } catch (const rtl::DatabaseError& error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("TT"))) << c.what;
        }
        EXPECT_FALSE(table.Active()) << c.what;
        EXPECT_EQ(table.Fields().Count(), 0) << c.what;
    }
    // One byte under the refused 65536 opens: 65000 + 535 + 6 = 65541.
    auto largest = openTable(QStringLiteral("A;B;"), QString(), QStringLiteral("65000;535"));
    EXPECT_EQ(largest->RecordBufferSize(), 65541);
}

TEST(TextTableOpening, ListsTheNamesOfItsFieldList) {
    txt::TTextTable table;
    QStringList names;
    // Without a list no names come back. Names keep their case and lose only their outer blanks,
    // unlike the fields that Open builds.
    table.GetFieldNamesTxt(names);
    EXPECT_TRUE(names.isEmpty());
    table.SetFilDS(QStringLiteral(" Code;Name "));
    table.GetFieldNamesTxt(names);
    EXPECT_EQ(names, (QStringList{"Code", "Name"}));
}

TEST(TextTableStorage, RowsGetIdsInOrderAndClosingEmptiesTheTable) {
    auto table = openTable(QStringLiteral("A;B;"));
    table->SetIndexFieldNames(QString());
    for (const char* value : {"x", "y", "z"})
        test::appendRow(*table, {value, "1"});
    for (int row = 0; row < 3; ++row) {
        // Row ids count from 1, while index positions point at storage rows counted from 0.
        EXPECT_EQ(table->Data().RowObjects(row), row + 1);
        EXPECT_EQ(table->DataIndex(row).Indx, row);
    }
    table->Close();
    // Reopening after Close gives no rows but keeps the two columns.
    table->Open();
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_EQ(table->Data().ColCount(), 2);
}

TEST(TextTableStorage, ClearTableResetsTheFirst501IndexEntriesOnly) {
    auto table = openTable(QStringLiteral("A;"));
    table->SetIndexFieldNames(QString());
    table->DisableControls();
    for (int i = 0; i < 700; ++i)
        test::appendRow(*table, {QString::number(i)});
    table->EnableControls();
    // ClearTable empties the rows but resets only index positions 0 to 500, to Indx -1 and value
    // -1. Positions from 501 on keep their old Indx.
    table->ClearTable();
    EXPECT_EQ(table->Data().RowCount(), 0);
    EXPECT_EQ(table->DataIndex(0).Indx, -1);
    EXPECT_EQ(table->DataIndex(500).Indx, -1);
    EXPECT_EQ(table->DataIndex(500).Value.AsInteger(), -1);
    EXPECT_EQ(table->DataIndex(501).Indx, 501);
    EXPECT_EQ(table->DataIndex(699).Indx, 699);
}

} // namespace
