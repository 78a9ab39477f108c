#pragma once

// SQLite database files that tests make for themselves: a writable QtSql connection of its own
// runs the statements and is removed again, so the code under test finds only its own
// connections.

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace test_support {

inline void createSqliteFile(const QString& file, const QStringList& statements) {
    const QString name = QStringLiteral("test_writer");
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(file);
        ASSERT_TRUE(database.open()) << database.lastError().text().toStdString();
        for (const QString& statement : statements) {
            QSqlQuery query(database);
            ASSERT_TRUE(query.exec(statement))
                << statement.toStdString() << ": " << query.lastError().text().toStdString();
        }
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The goods and groups of a small shop: groups 1 and 2 hold goods, group 3 none.
inline QStringList shopStatements() {
    return {
        QStringLiteral("CREATE TABLE GROUPS (\"GROUP\" INTEGER, NAME VARCHAR(40))"),
        QStringLiteral("INSERT INTO GROUPS VALUES (1, 'Хліб'), (2, 'Напої'), (3, 'Порожня')"),
        QStringLiteral("CREATE TABLE goods (\"GROUP\" INTEGER, TCOD INTEGER, NAME TEXT, PRICE "
                       "REAL)"),
        QStringLiteral("INSERT INTO goods VALUES (2, 4820000000012, 'Сік', 31.5), (1, 101, "
                       "'Батон', 18.25), (2, 202, 'Вода', 12), (1, 102, 'Багет', NULL)"),
    };
}

} // namespace test_support
