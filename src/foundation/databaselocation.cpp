#include "foundation/databaselocation.h"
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

bool DatabaseLocation::apply(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        Messages::error(wrongPathMessage());
        return false;
    }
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

    // Try the new file before anything is written, so that a file that is no database of
    // ours leaves the old connection and config.ini as they were.
    try {
        db.connect(path);
        db.open(QStringLiteral("SELECT ID FROM Users WHERE ID=1"));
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
