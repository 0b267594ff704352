#pragma once

#include <QString>

/// The settings file "config.ini" beside the executable: section Common, key DataBasePath.
namespace Settings {

QString configFilePath();
/// DataBasePath, empty when the file or the key is absent.
QString databasePath();
/// Writes DataBasePath; false when the file cannot be written.
bool setDatabasePath(const QString& path);

} // namespace Settings
