#include "foundation/databaselocation.h"
#include "foundation/databasefile.h"
#include "foundation/settings.h"
#include "foundation/startup.h"
#include "platform/database/database.h"
#include "platform/system/messages.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QFileInfo>

QString DatabaseLocation::defaultPath()
{
    return QDir(Paths::executableFolder()).filePath(QLatin1String(Startup::defaultFileName));
}

QString DatabaseLocation::initialPath()
{
    const QString configured = Settings::databasePath();
    if (configured.isEmpty())
        return defaultPath();
    if (QFileInfo(configured).isFile())
        return configured;
    if (QFileInfo(configured).isDir() && !configured.endsWith(QLatin1Char('/')))
        return configured + QLatin1Char('/') + QLatin1String(Startup::defaultFileName);
    return configured + QLatin1String(Startup::defaultFileName);
}

QString DatabaseLocation::wrongPathMessage()
{
    return QStringLiteral("Путь к базе данных указан неверно.");
}

QString DatabaseLocation::configNotWrittenMessage()
{
    return QStringLiteral("Не удалось записать файл настроек \"config.ini\".\n"
                          "Расположение базы данных не изменено.");
}

bool DatabaseLocation::apply(const QString& path, const std::function<bool()>& beforeSwitch)
{
    if (!QFileInfo(path).isFile()) {
        Messages::error(wrongPathMessage());
        return false;
    }
    // Looked at read-only first: a file that is not ours is never touched.
    if (const QString problem = DatabaseFile::problem(path); !problem.isEmpty()) {
        Messages::error(problem);
        return false;
    }
    // Whatever is open on the old database is finished there, or the switch does not happen.
    if (beforeSwitch && !beforeSwitch())
        return false;

    Database& db = Database::instance();
    const QString oldPath = db.path();
    const bool wasConnected = db.isConnected();
    auto restore = [&] {
        if (!wasConnected)
            return;
        try {
            db.connect(oldPath);
        } catch (const DatabaseError&) {
            // The old file was fine a moment ago; if it is gone now there is nothing to return to.
        }
    };

    try {
        db.connect(path);
    } catch (const DatabaseError& e) {
        restore();
        Messages::error(e.message());
        return false;
    }
    if (!Settings::setDatabasePath(path)) {
        restore();
        Messages::error(configNotWrittenMessage());
        return false;
    }
    return true;
}
