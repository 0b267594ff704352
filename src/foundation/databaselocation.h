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
/// The server address the window shows first: DataBaseServer from config.ini; when it is
/// there, the window opens on the server choice.
QString initialServer();

QString wrongPathMessage();
QString wrongAddressMessage();
QString configNotWrittenMessage();
QString connectedMessage();

/// Switches the shared connection to the file at path and records it in config.ini (a server
/// named there is forgotten). The file is checked read-only first; then beforeSwitch (when
/// given) finishes the work open on the old database and may refuse the switch. On any failure
/// a message is shown, the old connection stays and false is returned.
bool apply(const QString& path, const std::function<bool()>& beforeSwitch = {});
/// The same for the PostgreSQL server at address, recorded as DataBaseServer. The server is
/// first reached on a connection of its own and its tables checked, as at start-up.
bool applyServer(const QString& address, const std::function<bool()>& beforeSwitch = {});

/// Why the server at address cannot serve as the database: the server's error, or what its
/// database lacks; empty when it can. The shared connection is not touched.
QString serverProblem(const QString& address);
/// Says how a check of the server went: connectedMessage() when problem is empty, else the problem.
void reportCheck(const QString& problem);

} // namespace DatabaseLocation
