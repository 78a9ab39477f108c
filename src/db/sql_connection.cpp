/*
 * Opens a named QtSql connection to an existing SQLite file in read-only mode. Before registering
 * the connection it checks the driver, that the file exists and that it is not a folder, and any
 * failure throws a database error naming the file. A process-wide counter makes each name
 * distinct. The destructor closes the connection and removes that name from QtSql's registry.
 */
#include "db/sql_connection.h"

#include "rtl/errors.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <atomic>

namespace db {

namespace {

const QString kDriver = QStringLiteral("QSQLITE");

// Atomic so that connections made on several threads still get distinct names; because of the
// pre-increment, the first name made ends in 1.
std::atomic<unsigned> connectionsMade{0};

[[noreturn]] void cannotOpen(const QString& file, const QString& reason) {
    throw rtl::DatabaseError(
        QStringLiteral("Базу даних «%1» не вдалося відкрити: %2").arg(file, reason));
}

} // namespace

TSqlConnection::TSqlConnection(const QString& databaseFile)
    : FName(QStringLiteral("rx90_sql_%1").arg(++connectionsMade))
    , FDatabaseFile(databaseFile) {
    if (databaseFile.isEmpty())
        throw rtl::DatabaseError(QStringLiteral("Файл бази даних не задано"));
    if (!QSqlDatabase::isDriverAvailable(kDriver))
        cannotOpen(databaseFile, QStringLiteral("драйвер SQLite для Qt (QSQLITE) не встановлено"));
    const QFileInfo info(databaseFile);
    if (!info.exists())
        cannotOpen(databaseFile, QStringLiteral("файл не знайдено"));
    if (info.isDir())
        cannotOpen(databaseFile, QStringLiteral("це папка, а не файл"));
    QString failure;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(kDriver, FName);
        database.setDatabaseName(databaseFile);
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!database.open())
            failure = database.lastError().text();
    }
    // A null failure means the open succeeded; an empty but non-null message is reported as an
    // unknown reason.
    if (!failure.isNull()) {
        // addDatabase already registered the name, and the destructor does not run when a
        // constructor throws, so the name is removed here before throwing.
        QSqlDatabase::removeDatabase(FName);
        cannotOpen(databaseFile, failure.isEmpty() ? QStringLiteral("невідома причина") : failure);
    }
}

TSqlConnection::~TSqlConnection() {
    {
        // false: the connection is only looked up, not reopened, before it is closed.
        QSqlDatabase database = QSqlDatabase::database(FName, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(FName);
}

} // namespace db
