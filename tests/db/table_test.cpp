// The desktop database table: a SQLite file's table read through a connection of its own, its
// fields and order, its errors, and the master/detail link that follows the master as it
// scrolls. Every database here is a real file the test writes.

#include "db/data_source.h"
#include "db/sql_connection.h"
#include "db/table.h"
#include "rtl/errors.h"
#include "sqlite_test_file.h"
#include "support/number_sequence.h"
#include "support/recording_link.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

using test_support::NumberSequence;
using test_support::RecordingLink;

// Decimal comma and day.month.year dates; the PRICE texts such as "31,5" depend on the comma.
rtl::FormatSettings commaSettings() {
    return rtl::FormatSettings::make(u',', QStringLiteral("dd.MM.yyyy"));
}

// Each test gets a fresh temporary directory holding shop.sqlite, written before a TSqlConnection
// opens it; every table made through table() reaches that file by the connection's name.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The file path comes from the directory, so nothing can be written when it failed.
        ASSERT_TRUE(directory.isValid());
        test_support::createSqliteFile(file, test_support::shopStatements());
        connection = std::make_unique<db::TSqlConnection>(file);
    }

    // The name given to the constructor is also the table name; an empty index leaves the rows in
    // the file's order, as the first test checks.
    std::unique_ptr<db::TTable> table(const QString& name, const QString& index = {}) {
        auto result = std::make_unique<db::TTable>(name, commaSettings());
        result->SetConnectionName(connection->Name());
        result->SetTableName(name);
        result->SetIndexFieldNames(index);
        return result;
    }

    // Declared before file so that it exists when file's initializer calls filePath, and destroyed
    // after the connection, so the file is removed only once the connection is gone.
    QTemporaryDir directory;
    const QString file = directory.filePath(QStringLiteral("shop.sqlite"));
    std::unique_ptr<db::TSqlConnection> connection;
};

// Walks from First to Eof and collects each row's text, so the cursor ends past the last row;
// tests that check RecNo afterwards move it again.
QStringList column(db::TDataSet& dataSet, const char* field) {
    QStringList texts;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next())
        texts.append(dataSet.FieldByName(QString::fromLatin1(field)).AsString());
    return texts;
}

TEST_F(TableTest, ReadsRowsAsTypedFieldsOfText) {
    auto goods = table(QStringLiteral("GOODS"));
    goods->Open();
    ASSERT_EQ(goods->Fields().Count(), 4);
    // Field names match regardless of case: "group" finds GROUP.
    EXPECT_EQ(goods->FieldByName(u"group").DataType(), db::TFieldType::ftInteger);
    EXPECT_EQ(goods->FieldByName(u"TCOD").DataType(), db::TFieldType::ftInteger);
    EXPECT_EQ(goods->FieldByName(u"NAME").DataType(), db::TFieldType::ftString);
    EXPECT_EQ(goods->FieldByName(u"PRICE").DataType(), db::TFieldType::ftFloat);
    EXPECT_EQ(goods->RecordCount(), 4);
    // 4820000000012 does not fit 32 bits, yet the integer field still prints every digit.
    EXPECT_EQ(column(*goods, "TCOD"), (QStringList{"4820000000012", "101", "202", "102"}));
    EXPECT_EQ(column(*goods, "NAME"), (QStringList{"Сік", "Батон", "Вода", "Багет"}));
    // The REAL 12 prints as "12" without decimals, and 31.5 as "31,5" with the comma of
    // commaSettings.
    EXPECT_EQ(column(*goods, "PRICE"), (QStringList{"31,5", "18,25", "12", ""}))
        << "reals in the general form with the user's separator; NULL reads empty";
    // The last row in file order is Багет, whose PRICE was inserted as NULL.
    goods->Last();
    EXPECT_TRUE(goods->FieldByName(u"PRICE").IsNull());

    auto groups = table(QStringLiteral("groups"));
    groups->Open();
    EXPECT_EQ(groups->FieldByName(u"NAME").Size(), 40) << "the declared size of a VARCHAR";
}

TEST_F(TableTest, IndexFieldNamesOrderTheRows) {
    // Rows sort by group, then code: group 1 gives 101 Батон and 102 Багет, and group 2 gives 202
    // Вода and 4820000000012 Сік.
    auto goods = table(QStringLiteral("GOODS"), QStringLiteral("GROUP;TCOD"));
    goods->Open();
    EXPECT_EQ(column(*goods, "NAME"), (QStringList{"Батон", "Багет", "Вода", "Сік"}));
    // A new index on an open table reorders it in place; Багет sorts before Батон because г
    // precedes т.
    goods->SetIndexFieldNames(QStringLiteral("NAME"));
    EXPECT_TRUE(goods->Active());
    EXPECT_EQ(column(*goods, "NAME"), (QStringList{"Багет", "Батон", "Вода", "Сік"}));
    // An unknown field throws, closes the table and keeps the previous index names, as the next
    // two checks show.
    EXPECT_THROW(goods->SetIndexFieldNames(QStringLiteral("NOSUCH")), rtl::DatabaseError);
    EXPECT_FALSE(goods->Active());
    EXPECT_EQ(goods->IndexFieldNames(), QStringLiteral("NAME"));
}

TEST_F(TableTest, CursorBookmarksAndLocate) {
    auto goods = table(QStringLiteral("GOODS"));
    goods->Open();
    // RecNo counts from 1; the third row in file order is Вода.
    goods->SetRecNo(3);
    EXPECT_EQ(goods->FieldByName(u"NAME").AsString(), QStringLiteral("Вода"));
    EXPECT_EQ(goods->RecNo(), 3);
    const db::TBookmark bookmark = goods->GetBookmark();
    goods->First();
    goods->GotoBookmark(bookmark);
    EXPECT_EQ(goods->FieldByName(u"NAME").AsString(), QStringLiteral("Вода"));
    EXPECT_TRUE(
        goods->Locate(u"NAME", QStringLiteral("ба"), db::loPartialKey | db::loCaseInsensitive));
    EXPECT_EQ(goods->RecNo(), 2);
    EXPECT_FALSE(goods->Locate(u"NAME", QStringLiteral("ба"), db::loPartialKey));
    EXPECT_EQ(goods->RecNo(), 2) << "a failed search leaves the cursor";
}

// Edit itself is allowed, but writing a field or deleting a row throws, and the row count stays 4.
TEST_F(TableTest, IsReadOnly) {
    auto goods = table(QStringLiteral("GOODS"));
    goods->Open();
    goods->Edit();
    EXPECT_THROW(goods->FieldByName(u"NAME").SetAsString(QStringLiteral("x")), rtl::DatabaseError);
    goods->Cancel();
    EXPECT_THROW(goods->Delete(), rtl::DatabaseError);
    EXPECT_EQ(goods->RecordCount(), 4);
}

TEST_F(TableTest, ErrorsNameTheTableAndTheDatabase) {
    struct Case {
        const char* tableName;
        const char* expected;
    };
    const Case cases[] = {
        {"NOSUCH", "Таблицю «NOSUCH» не знайдено в базі даних «"},
        {"", "Назву таблиці не задано"},
    };
    for (const Case& c : cases) {
        auto missing = table(QString::fromUtf8(c.tableName));
        try {
            missing->Open();
            ADD_FAILURE() << c.tableName << " opened";
        } catch (const rtl::DatabaseError& error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.expected))) << error.what();
            EXPECT_TRUE(error.message().contains(file)) << error.what();
        }
        // A failed Open leaves the table closed.
        EXPECT_FALSE(missing->Active());
    }
    auto goods = table(QStringLiteral("GOODS"));
    goods->Open();
    EXPECT_THROW(goods->SetTableName(QStringLiteral("GROUPS")), rtl::DatabaseError)
        << "the table name changes only while closed";
}

TEST(SqlConnection, AMissingOrForeignFileIsNamedAndLeavesNoConnection) {
    QTemporaryDir directory;
    const QString missing = directory.filePath(QStringLiteral("none.sqlite"));
    try {
        db::TSqlConnection connection(missing);
        ADD_FAILURE() << "a missing database opened";
    } catch (const rtl::DatabaseError& error) {
        EXPECT_TRUE(error.message().contains(missing)) << error.what();
    }
    EXPECT_FALSE(QFile::exists(missing)) << "opening does not create the file";

    const QString foreign = directory.filePath(QStringLiteral("text.sqlite"));
    {
        QFile text(foreign);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // The file holds text rather than being empty, so it cannot pass as an empty SQLite
        // database.
        text.write("not a database at all, just some text that is long enough to have a header");
    }
    {
        db::TSqlConnection connection(foreign);
        db::TTable goods(QStringLiteral("GOODS"));
        goods.SetConnectionName(connection.Name());
        goods.SetTableName(QStringLiteral("GOODS"));
        try {
            goods.Open();
            ADD_FAILURE() << "a text file read as a database";
        } catch (const rtl::DatabaseError& error) {
            EXPECT_TRUE(error.message().contains(foreign)) << error.what();
        }
    }
    EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty());
}

// --- Master and detail ---

TEST_F(TableTest, TheDetailShowsTheRowsOfTheMastersRecordAsItScrolls) {
    // Goods follow groups through the GROUP field; the detail is opened while its master is still
    // closed.
    auto groups = table(QStringLiteral("GROUPS"));
    auto goods = table(QStringLiteral("GOODS"));
    db::TDataSource groupsSource(groups.get());
    goods->SetIndexFieldNames(QStringLiteral("GROUP"));
    goods->SetMasterSource(&groupsSource);
    goods->SetMasterFields(QStringLiteral("GROUP"));
    goods->Open();
    EXPECT_EQ(goods->RecordCount(), 4) << "a closed master limits nothing";

    groups->Open();
    // Records the events that the detail's data source sends, so a move of the master can be seen
    // reaching the detail's links.
    RecordingLink detailLink;
    db::TDataSource goodsSource(goods.get());
    detailLink.SetDataSource(&goodsSource);

    const auto goodsOfGroup = [&]() {
        return column(*goods, "NAME");
    };
    // Within a group the rows keep the file order: group 1 gives Батон, Багет and group 2 gives
    // Сік, Вода.
    EXPECT_EQ(goodsOfGroup(), (QStringList{"Батон", "Багет"}));
    groups->Next();
    EXPECT_EQ(goodsOfGroup(), (QStringList{"Сік", "Вода"}));
    EXPECT_EQ(goods->RecordCount(), 2);
    // Group 3 has no goods, so the detail is empty.
    groups->Next();
    EXPECT_EQ(goodsOfGroup(), QStringList());
    EXPECT_TRUE(goods->IsEmpty());
    groups->Prior();
    EXPECT_EQ(goodsOfGroup(), (QStringList{"Сік", "Вода"}));
    detailLink.events.clear();
    groups->SetRecNo(1);
    EXPECT_TRUE(detailLink.events.contains(QStringLiteral("changed")))
        << detailLink.events.join(u',').toStdString();
    EXPECT_EQ(goodsOfGroup(), (QStringList{"Батон", "Багет"}));
    // Locate on the master also refilters the detail.
    EXPECT_TRUE(groups->Locate(u"NAME", QStringLiteral("Напої"), 0));
    EXPECT_EQ(goodsOfGroup(), (QStringList{"Сік", "Вода"}));
    EXPECT_EQ(goods->ViewRowCount(), 2) << "views see the detail's rows";

    // Closing the master lifts the limit, and so does dropping the master source.
    groups->Close();
    EXPECT_EQ(goods->RecordCount(), 4);
    goods->SetMasterSource(nullptr);
    EXPECT_EQ(goods->RecordCount(), 4);
}

TEST_F(TableTest, AnyDatasetCanBeTheMaster) {
    // As the checks below show, the sequence's first record links to group 1 and its next to group
    // 2.
    NumberSequence numbers(3);
    numbers.Open();
    db::TDataSource numbersSource(&numbers);
    auto goods = table(QStringLiteral("GOODS"));
    // Only GROUP, the first index field, is linked to N; NAME still orders the rows within the
    // group.
    goods->SetIndexFieldNames(QStringLiteral("GROUP;NAME"));
    goods->SetMasterFields(QStringLiteral("N"));
    goods->SetMasterSource(&numbersSource);
    goods->Open();
    EXPECT_EQ(column(*goods, "NAME"), (QStringList{"Багет", "Батон"}))
        << "the first index field is linked; the rows keep the index order";
    numbers.Next();
    EXPECT_EQ(column(*goods, "NAME"), (QStringList{"Вода", "Сік"}));
    // Changing master fields on an open detail applies at once.
    goods->SetMasterFields(QStringLiteral("NOSUCH"));
    EXPECT_EQ(goods->RecordCount(), 0) << "a master field the master lacks matches nothing";
}

// A table cannot be its own master; a two-table cycle is accepted, and moving either table leaves
// both open.
TEST_F(TableTest, LinksThatLeadBackEndAndMisfitsAreRefused) {
    auto first = table(QStringLiteral("GOODS"), QStringLiteral("GROUP"));
    auto second = table(QStringLiteral("GROUPS"), QStringLiteral("GROUP"));
    db::TDataSource firstSource(first.get());
    db::TDataSource secondSource(second.get());
    EXPECT_THROW(first->SetMasterSource(&firstSource), rtl::DatabaseError);
    first->SetMasterFields(QStringLiteral("GROUP"));
    second->SetMasterFields(QStringLiteral("GROUP"));
    first->SetMasterSource(&secondSource);
    second->SetMasterSource(&firstSource);
    first->Open();
    second->Open();
    first->Next();
    second->First();
    EXPECT_TRUE(first->Active());
    EXPECT_TRUE(second->Active());

    auto unpaired = table(QStringLiteral("GOODS"), QStringLiteral("GROUP"));
    unpaired->SetMasterFields(QStringLiteral("GROUP;NAME"));
    unpaired->SetMasterSource(&secondSource);
    EXPECT_THROW(unpaired->Open(), rtl::DatabaseError) << "two master fields, one index field";
}

} // namespace
