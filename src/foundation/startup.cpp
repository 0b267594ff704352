#include "foundation/startup.h"
#include "foundation/settings.h"
#include "platform/database/database.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QFileInfo>

QString Startup::missingFileMessage()
{
    return QStringLiteral("Не найден файл базы данных \"Veskora.mdb\".\nПрограмма будет закрыта.");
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
    // A folder without a trailing separator would otherwise get the name glued to its own.
    if (QFileInfo(configValue).isDir() && !configValue.endsWith(QLatin1Char('/')))
        return configValue + QLatin1Char('/') + name;
    if (!configValue.contains(name, Qt::CaseSensitive))
        return configValue + name;
    return configValue;
}

Startup::Result Startup::connectDatabase()
{
    Result r;
    r.path = resolveDatabasePath(Settings::databasePath(), Paths::executableFolder(), Paths::appDataFolder());
    if (!QFileInfo(r.path).isFile()) {
        r.outcome = Outcome::MissingFile;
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
