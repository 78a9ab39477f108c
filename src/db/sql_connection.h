#pragma once

// A QtSql connection (QSQLITE driver) to a SQLite database file, under a name of its own, for as
// long as the object lives. Desktop database tables (TTable) read through it by that name, so
// that each user of the engine has its own connection and removes it when done.

#include <QString>

namespace db {

class TSqlConnection {
public:
    // Opens the file read-only: the tables are only read, and a mistyped name must not leave an
    // empty database behind. A missing file or one the driver cannot open is a database error
    // that names the file.
    explicit TSqlConnection(const QString& databaseFile);
    // Closes the connection and removes its name; no query made through it may be alive.
    ~TSqlConnection();
    TSqlConnection(const TSqlConnection&) = delete;
    TSqlConnection& operator=(const TSqlConnection&) = delete;

    const QString& Name() const { return FName; }
    const QString& DatabaseFile() const { return FDatabaseFile; }

private:
    QString FName;
    QString FDatabaseFile;
};

} // namespace db
