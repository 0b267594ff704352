#pragma once

#include <QString>

#include <functional>

/// The logic of the database location window.
namespace DatabaseLocation {

/// The path the window shows first: DataBasePath from config.ini ("Veskora.mdb" appended when
/// nothing exists there), or the executable's folder with "Veskora.mdb" when it is empty.
QString initialPath();
/// The executable's folder followed by "Veskora.mdb".
QString defaultPath();

QString wrongPathMessage();
QString configNotWrittenMessage();

/// Switches the shared connection to the file at path and records it in config.ini. The file is
/// checked read-only first; then beforeSwitch (when given) finishes the work open on the old
/// database and may refuse the switch. On any failure a message is shown, the old connection
/// stays and false is returned.
bool apply(const QString& path, const std::function<bool()>& beforeSwitch = {});

} // namespace DatabaseLocation
