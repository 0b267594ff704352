/*
 * Reaches the sqlite3 connection inside a QSQLITE driver handle, so that the text functions can be
 * registered and scripts can run natively.
 */
#include "platform/database/sqliteextensions.h"
#include "platform/database/sqlitetext.h"

#include <sqlite3.h>

sqlite3* SqliteExtensions::nativeHandle(const QVariant& handle)
{
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The QVariant holds the sqlite3 pointer itself; data() points at that pointer.
    return *static_cast<sqlite3* const*>(handle.data());
}

int SqliteExtensions::install(const QVariant& driverHandle)
{
    sqlite3* db = nativeHandle(driverHandle);
    if (!db)
        return SQLITE_MISUSE;
    return SqliteText::registerAll(db);
}

QString SqliteExtensions::executeScript(const QVariant& driverHandle, const QString& sql)
{
    sqlite3* db = nativeHandle(driverHandle);
    if (!db)
        return QStringLiteral("no SQLite connection");
    char* error = nullptr;
    // sqlite3_exec stops at the first failing statement; the ones before it stay done.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc == SQLITE_OK)
        return {};
    const QString message = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(error);
    return message;
}
