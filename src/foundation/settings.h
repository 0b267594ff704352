#pragma once

#include <QString>

/// The settings file "config.ini" beside the executable: section Common, keys DataBasePath and
/// DataBaseServer. Every write replaces the file whole or leaves it as it was.
namespace Settings {

QString configFilePath();
/// DataBasePath, empty when the file or the key is absent.
QString databasePath();
/// DataBaseServer, the PostgreSQL server's address; empty when absent (the file is used).
QString databaseServer();
/// Writes DataBasePath and removes DataBaseServer, so that the file is the database from now
/// on; false when the file cannot be written.
bool setDatabasePath(const QString& path);
/// Writes DataBaseServer, or removes it when address is empty; DataBasePath stays for a later
/// return to the file. False when the file cannot be written.
bool setDatabaseServer(const QString& address);

} // namespace Settings
