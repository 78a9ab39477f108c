// Queries: the FROM and RELATION clauses of SQL read into the ten query table slots, the named
// tables opened in a real SQLite file the tests write, and the texts that are refused.

#include "TxtTable/query_clauses.h"
#include "db/sqlite_test_file.h"
#include "rtl/errors.h"
#include "table_content_helpers.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using test::appendRow;
using test::records;

class Query : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(directory.isValid());
        QStringList statements = test_support::shopStatements();
        // T1 to T11 each have a single ID column; the ten-table case at the end opens T1 to T10
        // against this file.
        for (int i = 1; i <= 11; ++i)
            statements.append(QStringLiteral("CREATE TABLE T%1 (ID INTEGER)").arg(i));
        test_support::createSqliteFile(database, statements);
        table = test::openTable(QStringLiteral("A;B;"));
        // Refusal messages are checked to contain this name, QUERYING.
        table->SetName(QStringLiteral("QUERYING"));
        // This single row lets a test check that running a query leaves the text table's own
        // content as it was.
        appendRow(*table, {"1", "one"});
        table->SetDatabaseName(database);
    }

    // The SQL is set fresh on every call; a failure inside runquery propagates to the caller, and
    // refusal() turns it into a message.
    void run(const QStringList& sql) {
        table->SetSQL(sql);
        table->runquery();
    }

    // The message of the database error the query raises; empty when it raises none.
    QString refusal(const QStringList& sql) {
        try {
            run(sql);
        } catch (const rtl::DatabaseError& error) {
            return error.message();
        }
        return {};
    }

    // Slots are numbered from 1 to kQueryTables. A used slot's alias reads with leading blanks,
    // for example " G", and an untouched slot reads as an empty string.
    QStringList aliases() const {
        QStringList result;
        for (int k = 1; k <= txt::kQueryTables; ++k)
            result.append(table->XTABLE(k).Alias);
        return result;
    }

    // Holds after every query, whether it succeeded or was refused: no slot keeps a table, and no
    // QSqlDatabase connection stays registered.
    void expectReleased() const {
        for (int k = 1; k <= txt::kQueryTables; ++k)
            EXPECT_EQ(table->XTABLE(k).Table, nullptr) << "slot " << k;
        EXPECT_TRUE(QSqlDatabase::connectionNames().isEmpty())
            << QSqlDatabase::connectionNames().join(u',').toStdString();
    }

    QTemporaryDir directory;
    // The file path is built from directory, so directory must stay declared before this member;
    // members are initialised in declaration order.
    const QString database = directory.filePath(QStringLiteral("shop.sqlite"));
    std::unique_ptr<txt::TTextTable> table;
};

// G is the detail and R the master. Only the master's slot, slot 2, gets a data source, and that
// source's dataset is cleared once the query ends.
TEST_F(Query, OpensLinksAndReleasesTheNamedTables) {
    run({QStringLiteral("FROM GOODS G, GROUPS R;"), QStringLiteral("RELATION R.GROUP=G.GROUP;")});
    EXPECT_EQ(aliases().mid(0, 3), (QStringList{" G", " R", ""}));
    EXPECT_EQ(table->XTABLE(1).DataSource, nullptr);
    ASSERT_NE(table->XTABLE(2).DataSource, nullptr) << "the master's data source is made";
    EXPECT_EQ(table->XTABLE(2).DataSource->DataSet(), nullptr) << "its table is released";
    expectReleased();
    EXPECT_EQ(records(*table), QStringList{"1|one"}) << "the text table is unchanged";
}

TEST_F(Query, ReadsTheClausesAsTheyAreWritten) {
    struct Case {
        const char* what;
        QStringList sql;
        QStringList aliases;
    };
    // All cases run on one fixture table. Aliases from earlier runs stay in slots a later run does
    // not fill, so only the first c.aliases.size() slots are compared. Example: "ABCDEFGHIJKLMN"
    // is stored as " ABCDEFGHI". Blanks before an item in the FROM text show up in its alias, as "
    // G".
    const Case cases[] = {
        {"lower-case keywords and names",
         {"from goods g, groups r;", "relation r.group=g.group;"},
         {" G", " R"}},
        {"a long alias keeps nine characters", {"FROM GOODS ABCDEFGHIJKLMN;"}, {" ABCDEFGHI"}},
        {"items over lines and blanks",
         {"SELECT; FROM", "  GOODS   G ,", "\tGROUPS R ;"},
         {"   G", " R"}},
        {"spaces around the relation's parts",
         {"FROM GOODS G, GROUPS R;", "RELATION R . GROUP = G.GROUP;"},
         {" G", " R"}},
        {"empty items and an unknown relation alias",
         {"FROM ,GOODS G,, GROUPS R,;", "RELATION X.GROUP=G.GROUP, R.GROUP=Y.GROUP;"},
         {" G", " R"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(refusal(c.sql), QString());
        EXPECT_EQ(aliases().mid(0, c.aliases.size()), c.aliases);
        expectReleased();
    }
}

TEST_F(Query, TheRelationLinksDetailToMaster) {
    const txt::QueryClauses clauses = txt::readQueryClauses(
        {"FROM GOODS G, GROUPS R;", "RELATION R.GROUP = G.GROUP;"}, QStringLiteral("Q"));
    ASSERT_EQ(clauses.Relations.size(), 1u);
    const txt::QueryRelation& relation = clauses.Relations.front();
    EXPECT_EQ(relation.MasterAlias, QStringLiteral("R"));
    EXPECT_EQ(relation.MasterField, QStringLiteral("GROUP"));
    EXPECT_EQ(relation.DetailAlias, QStringLiteral("G"));
    EXPECT_EQ(relation.DetailField, QStringLiteral("GROUP"));
    EXPECT_EQ(clauses.Tables.size(), 2u);
    EXPECT_EQ(clauses.Tables[1].TableName, QStringLiteral("GROUPS"));
}

// With no database name set, none of these texts raises an error, because without a FROM clause
// nothing is opened and every slot stays empty.
TEST_F(Query, WithoutFromNothingHappens) {
    table->SetDatabaseName(QString());
    for (const QStringList& sql :
         {QStringList{}, QStringList{"RELATION A.B=C.D;"}, QStringList{"SELECT * WHERE X = 1"}}) {
        EXPECT_EQ(refusal(sql), QString());
        EXPECT_EQ(aliases(), QStringList(txt::kQueryTables, QString()));
    }
}

// The second run overwrites only slot 1, so " R" and " ONE" survive. The third run's RELATION
// names R, whose slot has no table this time, so the relation is skipped and no data source is
// made for it.
TEST_F(Query, AliasesStayUntilALaterFromOverwritesThem) {
    run({"FROM GOODS G, GROUPS R, T1 ONE;"});
    run({"FROM T2 TWO;"});
    EXPECT_EQ(aliases().mid(0, 4), (QStringList{" TWO", " R", " ONE", ""}));
    run({"FROM T3 THREE;", "RELATION R.GROUP=THREE.ID;"});
    EXPECT_EQ(table->XTABLE(2).DataSource, nullptr)
        << "slot 2 holds no table this time: its alias is passed over";
}

// The slots for both tables still receive their aliases even though opening NOSUCH fails.
TEST_F(Query, AMissingTableIsTheEnginesErrorNamingTableAndDatabase) {
    const QString message = refusal({"FROM GOODS G, NOSUCH N;"});
    EXPECT_TRUE(message.contains(QStringLiteral("«NOSUCH»"))) << message.toStdString();
    EXPECT_TRUE(message.contains(database)) << message.toStdString();
    expectReleased();
    EXPECT_EQ(aliases().mid(0, 2), (QStringList{" G", " N"}));
}

TEST_F(Query, TextsThatCannotBeReadAreRefusedBeforeAnyTableOpens) {
    struct Case {
        const char* what;
        QStringList sql;
        const char* expected;
    };
    // Builds "FROM T1 A1,T2 A2,...,T11 A11;". The first arg fills both %1 markers, and the second
    // adds a comma, or a semicolon after the eleventh item.
    QString eleven = QStringLiteral("FROM ");
    for (int i = 1; i <= 11; ++i)
        eleven += QStringLiteral("T%1 A%1%2").arg(i).arg(QChar(i < 11 ? u',' : u';'));
    const Case cases[] = {
        {"a FROM clause without its semicolon", {"FROM GOODS G"}, "речення FROM"},
        {"a RELATION clause without its semicolon",
         {"FROM GOODS G;", "RELATION G.A=G.B"},
         "речення RELATION"},
        {"more than ten tables", {eleven}, "більше ніж 10"},
        {"a table without an alias", {"FROM GOODS;"}, "«GOODS»"},
        {"a relation without an equals sign", {"FROM GOODS G;", "RELATION G.GROUP;"}, "«G.GROUP»"},
        {"a relation without a dot", {"FROM GOODS G;", "RELATION G=GROUP;"}, "«G=GROUP»"},
        {"a relation without an alias", {"FROM GOODS G;", "RELATION .A=G.B;"}, "«.A=G.B»"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This database file does not exist, so each expected refusal has to be raised while the
        // text is read, before any attempt to open the file.
        table->SetDatabaseName(directory.filePath(QStringLiteral("never-opened.sqlite")));
        const QString message = refusal(c.sql);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.expected))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("QUERYING"))) << message.toStdString();
        expectReleased();
    }
    // Ten tables is the most that is accepted; the tenth one fills the last slot.
    QString ten = QStringLiteral("FROM ");
    for (int i = 1; i <= 10; ++i)
        ten += QStringLiteral("T%1 A%1%2").arg(i).arg(QChar(i < 10 ? u',' : u';'));
    table->SetDatabaseName(database);
    EXPECT_EQ(refusal({ten}), QString());
    EXPECT_EQ(aliases().last(), QStringLiteral(" A10"));
}

// An empty name is reported by naming the DatabaseName setting. A missing file is reported by its
// path, and the failed open does not create that file.
TEST_F(Query, ADatabaseThatCannotBeOpenedIsNamed) {
    table->SetDatabaseName(QString());
    EXPECT_TRUE(refusal({"FROM GOODS G;"}).contains(QStringLiteral("DatabaseName")));
    const QString missing = directory.filePath(QStringLiteral("missing.sqlite"));
    table->SetDatabaseName(missing);
    EXPECT_TRUE(refusal({"FROM GOODS G;"}).contains(missing));
    EXPECT_FALSE(QFile::exists(missing));
    expectReleased();
}

// Master and detail here have the same alias, G, and such a relation is refused.
TEST_F(Query, ATableCannotBeItsOwnMaster) {
    EXPECT_FALSE(refusal({"FROM GOODS G;", "RELATION G.GROUP=G.TCOD;"}).isEmpty());
    expectReleased();
}

} // namespace
