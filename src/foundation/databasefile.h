#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

/// Whether a file can serve as the program's database, found out without changing it.
namespace DatabaseFile {

/// The tables of the program's schema and their columns.
QMap<QString, QStringList> expectedTables();

/// What the file lacks of expectedTables(): "Protocol" for a missing table, "Users.Parole"
/// for a missing column of a table that is there.
QStringList missingParts(const QMap<QString, QStringList>& tables);

/// Why the existing file at path cannot be used as the database, in words for users; empty
/// when it can. Checks, in order: an empty file, a file that is no SQLite database, the
/// program's tables and columns (read-only), the right to read and write the file and to create
/// the journal's files in its folder.
QString problem(const QString& path);

/// Why the server database at address, holding those tables, cannot be used as the database;
/// empty when it can. The address is named without its password.
QString serverProblem(const QString& address, const QMap<QString, QStringList>& tables);
/// The server at address could not be reached (or read): the client library's error, with the
/// address named without its password.
QString unreachableMessage(const QString& address, const QString& error);

} // namespace DatabaseFile
