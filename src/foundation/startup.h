#pragma once

#include <QString>

/// Finding and opening the database file when the program starts.
namespace Startup {

inline constexpr const char* defaultFileName = "Veskora.mdb";

/// Shown when the resolved file does not exist; the program then ends.
QString missingFileMessage();

/// The database file to open, from the config value (may be empty), the executable's folder
/// and the application-data folder. Empty value: "<appData>/Veskora/Veskora.mdb" when that file
/// exists, else "<exe>/Veskora.mdb". A value that does not name "Veskora.mdb" gets the name
/// appended (with a separator when the value is an existing folder without one).
QString resolveDatabasePath(const QString& configValue, const QString& executableFolder,
                            const QString& appDataFolder);

enum class Outcome { Connected, MissingFile, EngineError };

struct Result
{
    Outcome outcome = Outcome::MissingFile;
    QString path;
    QString error; // the engine's message for EngineError
};

/// Resolves the file from config.ini and the folders of Paths, and connects the shared
/// connection when the file exists.
Result connectDatabase();

} // namespace Startup
