#pragma once

#include <QString>

/// Folders the program reads from; tests point them at temporary folders.
namespace Paths {

/// Folder of the executable (config.ini, help pages, the default database).
QString executableFolder();
/// The user's application-data folder: the XDG data home (~/.local/share).
QString appDataFolder();

void setExecutableFolder(const QString& folder);
void setAppDataFolder(const QString& folder);

} // namespace Paths
