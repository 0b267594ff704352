/*
 * Opens a second SQLite connection to the same file and holds an exclusive transaction on it for
 * the lock's lifetime. Meanwhile the main connection's busy wait is cut short. The destructor
 * rolls back, drops that connection and sets the wait to 30000 ms.
 */
#include "support/databaselock.h"

#include "platform/database/database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

DatabaseLock::DatabaseLock(const QString& path, int waitMs) : m_connection(QStringLiteral("other-workstation"))
{
    Database::instance().setBusyTimeout(waitMs);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    if (!db.open())
        qFatal("cannot open the second connection: %s", qPrintable(db.lastError().text()));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN EXCLUSIVE")))
        qFatal("cannot take the lock: %s", qPrintable(q.lastError().text()));
}

DatabaseLock::~DatabaseLock()
{
    {
        // The handle and the query are kept in a scope so that neither is still alive when
        // removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    Database::instance().setBusyTimeout(30000);
}
