#pragma once

#include <QString>

/// Finding and opening the database file when the program starts.
namespace Startup {

inline constexpr const char* defaultFileName = "Veskora.mdb";

/// Shown when the resolved file does not exist; the program then ends.
QString missingFileMessage();

/// The database file to open, from the config value (may be empty), the executable's folder
/// and the application-data folder. Empty value: "<appData>/Veskora/Veskora.mdb" when that file
/// exists, else "<exe>/Veskora.mdb". A value naming an existing file is used as it is; an
/// existing folder gets "Veskora.mdb" appended (with a separator when it has none), as does any
/// other value that does not name "Veskora.mdb".
QString resolveDatabasePath(const QString& configValue, const QString& executableFolder,
                            const QString& appDataFolder);

enum class Outcome { Connected, MissingFile, Refused, EngineError, ServerUnreachable };

struct Result
{
    Outcome outcome = Outcome::MissingFile;
    QString path;  // the file, or the server's address
    QString error; // why the database was refused, or the engine's message
};

/// Shown when the database cannot serve, or its server cannot be reached; the program then ends.
QString refusedMessage(const QString& problem);

/// Connects the shared connection to the server that DataBaseServer of config.ini names or,
/// without that key, to the file resolved from DataBasePath and the folders of Paths, when it
/// is a usable database of the program.
Result connectDatabase();
/// The same checks and connection for a file or server address named directly (a tool's
/// --database).
Result connectDatabaseAt(const QString& target);

} // namespace Startup
