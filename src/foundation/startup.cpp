#include "foundation/startup.h"
#include "foundation/databasefile.h"
#include "foundation/settings.h"
#include "platform/database/database.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QFileInfo>

QString Startup::missingFileMessage()
{
    return QStringLiteral("Не найден файл базы данных \"Veskora.mdb\".\nПрограмма будет закрыта.");
}

QString Startup::refusedMessage(const QString& problem)
{
    return problem + QStringLiteral("\n\nПрограмма будет закрыта.");
}

QString Startup::resolveDatabasePath(const QString& configValue, const QString& executableFolder,
                                     const QString& appDataFolder)
{
    const QString name = QLatin1String(defaultFileName);
    if (configValue.isEmpty()) {
        if (!appDataFolder.isEmpty()) {
            const QString candidate = QDir(appDataFolder).filePath(QStringLiteral("Veskora/") + name);
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
        return QDir(executableFolder).filePath(name);
    }
    // A file the location window accepted is used as it is, whatever its name.
    if (QFileInfo(configValue).isFile())
        return configValue;
    // A folder without a trailing separator would otherwise get the name glued to its own.
    if (QFileInfo(configValue).isDir() && !configValue.endsWith(QLatin1Char('/')))
        return configValue + QLatin1Char('/') + name;
    if (!configValue.contains(name, Qt::CaseSensitive))
        return configValue + name;
    return configValue;
}

namespace {

Startup::Result connectServer(const QString& address)
{
    using Startup::Outcome;
    Startup::Result r;
    r.path = address;
    Database& db = Database::instance();
    try {
        db.connect(address);
        // Connecting changes nothing on the server; a database that is not ours is left at once.
        r.error = DatabaseFile::serverProblem(address, db.tables());
    } catch (const DatabaseError& e) {
        db.disconnect();
        r.outcome = Outcome::ServerUnreachable;
        r.error = DatabaseFile::unreachableMessage(address, e.message());
        return r;
    }
    if (!r.error.isEmpty()) {
        db.disconnect();
        r.outcome = Outcome::Refused;
        return r;
    }
    r.outcome = Outcome::Connected;
    return r;
}

Startup::Result connectFile(const QString& path)
{
    using Startup::Outcome;
    Startup::Result r;
    r.path = path;
    if (!QFileInfo(r.path).isFile()) {
        r.outcome = Outcome::MissingFile;
        return r;
    }
    // Looked at read-only first: a file that is not ours is never touched.
    r.error = DatabaseFile::problem(r.path);
    if (!r.error.isEmpty()) {
        r.outcome = Outcome::Refused;
        return r;
    }
    try {
        Database::instance().connect(r.path);
        r.outcome = Outcome::Connected;
    } catch (const DatabaseError& e) {
        r.outcome = Outcome::EngineError;
        r.error = e.message();
    }
    return r;
}

} // namespace

Startup::Result Startup::connectDatabase()
{
    // The server, when one is named, stands in for the file altogether.
    if (const QString server = Settings::databaseServer(); !server.isEmpty())
        return connectServer(server);
    return connectFile(
        resolveDatabasePath(Settings::databasePath(), Paths::executableFolder(), Paths::appDataFolder()));
}

Startup::Result Startup::connectDatabaseAt(const QString& target)
{
    return Database::isServerAddress(target) ? connectServer(target) : connectFile(target);
}
