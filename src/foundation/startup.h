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

enum class Outcome { Connected, MissingFile, Refused, EngineError };

struct Result
{
    Outcome outcome = Outcome::MissingFile;
    QString path;
    QString error; // why the file was refused, or the engine's message
};

/// Shown when the file cannot serve as the database; the program then ends.
QString refusedMessage(const QString& problem);

/// Resolves the file from config.ini and the folders of Paths, and connects the shared
/// connection when the file exists and is a usable database of the program.
Result connectDatabase();
/// The same checks and connection for a file named directly (a tool's --database).
Result connectDatabaseFile(const QString& path);

} // namespace Startup
