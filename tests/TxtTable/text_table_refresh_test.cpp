// Reopening a table in place: records come back only from its Table with Autoopen, in the same
// index order and on the record whose field 0 holds the same text.

#include "table_content_helpers.h"

#include <gtest/gtest.h>

namespace {

using test::appendRow;
using test::current;
using test::records;

// Rows are added unordered, so the source holds CODE 3, 1 and 2 in that order. EXTRA is a field
// the copy does not ask for.
std::unique_ptr<txt::TTextTable> sourceTable() {
    auto source = test::openTable(QStringLiteral("CODE;NAME;EXTRA;"));
    source->SetIndexFieldNames(QString());
    appendRow(*source, {"3", "c", "x"});
    appendRow(*source, {"1", "a", "x"});
    appendRow(*source, {"2", "b", "x"});
    return source;
}

// The copy lists NAME before CODE and opens on source. It takes records from source only when
// autoopen is true, as the Autoopen test checks.
std::unique_ptr<txt::TTextTable> tableOf(txt::TTextTable& source, bool autoopen) {
    auto table = std::make_unique<txt::TTextTable>(QStringLiteral("COPY"), test::commaSettings());
    table->SetFilDS(QStringLiteral("NAME;CODE;"));
    table->SetTable(&source);
    table->SetAutoopen(autoopen);
    table->Open();
    return table;
}

TEST(TextTableRefresh, ATableWithoutATableComesBackEmpty) {
    auto table = test::openTable(QStringLiteral("A;B;"));
    appendRow(*table, {"1", "2"});
    // Without a Table, the reopened table has no records but keeps its two fields.
    table->refresh();
    EXPECT_TRUE(table->Active());
    EXPECT_EQ(table->RecordCount(), 0);
    EXPECT_EQ(table->Fields().Count(), 2);

    txt::TTextTable closed(QStringLiteral("C"), test::commaSettings());
    closed.SetFilDS(QStringLiteral("A;"));
    closed.refresh();
    EXPECT_TRUE(closed.Active()) << "reopening opens a closed table";
}

TEST(TextTableRefresh, KeepsTheIndexOrderAndTheCurrentRecord) {
    auto source = sourceTable();
    auto table = tableOf(*source, true);
    table->SetIndexFieldNames(QStringLiteral("NAME"));
    table->First();
    table->Next();
    ASSERT_EQ(current(*table), QStringLiteral("b"));
    // This row is added to source after the copy opened, so it shows only after refresh. By NAME
    // it sorts between a and b, which puts b third, hence RecNo 3.
    appendRow(*source, {"0", "aa", "x"});

    table->refresh();
    EXPECT_EQ(table->IndexFieldNames(), QStringLiteral("NAME"));
    EXPECT_EQ(current(*table), QStringLiteral("b"));
    EXPECT_EQ(table->RecNo(), 3);
    EXPECT_EQ(records(*table), (QStringList{"a|1", "aa|0", "b|2", "c|3"}));
}

TEST(TextTableRefresh, AutoopenTakesEffectAtTheNextOpening) {
    auto source = sourceTable();
    auto table = tableOf(*source, false);
    EXPECT_EQ(table->RecordCount(), 0);
    // Setting Autoopen on an open table does not reload it. The next refresh does, in source order
    // c, a, b, since no order is set.
    table->SetAutoopen(true);
    EXPECT_EQ(table->RecordCount(), 0) << "stored only";
    table->refresh();
    EXPECT_EQ(records(*table), (QStringList{"c|3", "a|1", "b|2"}));
    table->SetAutoopen(false);
    table->refresh();
    EXPECT_EQ(table->RecordCount(), 0);
}

} // namespace
