#pragma once

#include <QString>
#include <QVariant>

// Glue between QtSql's driver handle and the native SQLite API.
namespace SqliteExtensions {

/// Registers the text collation, LIKE and DateValue on the connection behind a QSQLITE handle.
/// Returns 0 on success, else the SQLite result code.
int install(const QVariant& driverHandle);

/// Runs several statements at once; returns the engine's message, empty on success.
QString executeScript(const QVariant& driverHandle, const QString& sql);

} // namespace SqliteExtensions
