#pragma once

#include <QString>
#include <QVariant>

struct sqlite3;

// Glue between QtSql's driver handle and the native SQLite API.
namespace SqliteExtensions {

/// The sqlite3 connection behind a QSQLITE driver handle; null for any other driver.
sqlite3* nativeHandle(const QVariant& driverHandle);

/// Registers the text collation, LIKE and DateValue on the connection behind a QSQLITE handle.
/// Returns 0 on success, else the SQLite result code.
int install(const QVariant& driverHandle);

/// Runs several statements at once; returns the engine's message, empty on success.
QString executeScript(const QVariant& driverHandle, const QString& sql);

} // namespace SqliteExtensions
