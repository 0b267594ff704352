/*
 * Backs the database location window. It proposes the path and address stored in the settings,
 * holds the window's messages and carries out a switch of the shared connection. apply and
 * applyServer first check their target, then both go through switchTo. switchTo runs the caller's
 * beforeSwitch, connects to the target and records it in the settings, and reconnects to the old
 * database when a later step fails. serverProblem and reportCheck serve the window's connection
 * check.
 */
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
    // Empty setting: the default path. An existing file: as stored. A folder without a trailing
    // slash, e.g. "/data": "/data/" plus the default name. Anything else gets the name appended
    // directly, so "/data/" becomes "/data/" plus the name.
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

QString DatabaseLocation::initialServer()
{
    return Settings::databaseServer();
}

QString DatabaseLocation::wrongAddressMessage()
{
    return QStringLiteral("Адрес сервера указан неверно.\n"
                          "Нужен вид postgresql://пользователь:пароль@сервер:порт/база.");
}

QString DatabaseLocation::connectedMessage()
{
    return QStringLiteral("Подключение к серверу установлено.");
}

QString DatabaseLocation::configNotWrittenMessage()
{
    return QStringLiteral("Не удалось записать файл настроек \"config.ini\".\n"
                          "Расположение базы данных не изменено.");
}

namespace {

// Checks the new database without touching the old one, lets the open work finish, switches
// the shared connection and records the choice; any failure returns to the old connection.
bool switchTo(const QString& target, const QString& problem, const std::function<bool()>& beforeSwitch,
              const std::function<bool()>& record)
{
    // A problem found by the read-only check stops everything before beforeSwitch runs or any
    // connection changes.
    if (!problem.isEmpty()) {
        Messages::error(problem);
        return false;
    }
    // Whatever is open on the old database is finished there, or the switch does not happen.
    if (beforeSwitch && !beforeSwitch())
        return false;

    Database& db = Database::instance();
    const QString oldPath = db.path();
    // Only a connection that existed before is restored; restore ignores a DatabaseError from
    // reconnecting.
    const bool wasConnected = db.isConnected();
    auto restore = [&] {
        if (!wasConnected)
            return;
        try {
            db.connect(oldPath);
        } catch (const DatabaseError&) {
            // The old database was fine a moment ago; if it is gone now there is nothing to return to.
        }
    };

    try {
        // From here on the shared instance has been asked to connect to the target, so every
        // failure path calls restore.
        db.connect(target);
    } catch (const DatabaseError& e) {
        restore();
        // A server error is wrapped so that it names the address without its password; a file
        // error is shown as it is.
        Messages::error(Database::isServerAddress(target) ? DatabaseFile::unreachableMessage(target, e.message())
                                                          : e.message());
        return false;
    }
    // Recording runs only after the connection succeeded; if the settings cannot be written, the
    // old database comes back.
    if (!record()) {
        restore();
        Messages::error(DatabaseLocation::configNotWrittenMessage());
        return false;
    }
    return true;
}

} // namespace

bool DatabaseLocation::apply(const QString& path, const std::function<bool()>& beforeSwitch)
{
    // A missing path or a folder is reported as a wrong path before any check reads it.
    if (!QFileInfo(path).isFile()) {
        Messages::error(wrongPathMessage());
        return false;
    }
    // Looked at read-only first: a file that is not ours is never touched.
    return switchTo(path, DatabaseFile::problem(path), beforeSwitch, [&] { return Settings::setDatabasePath(path); });
}

bool DatabaseLocation::applyServer(const QString& address, const std::function<bool()>& beforeSwitch)
{
    // The trimmed address is the one checked, connected to and stored.
    const QString trimmed = address.trimmed();
    if (!Database::isServerAddress(trimmed)) {
        Messages::error(wrongAddressMessage());
        return false;
    }
    // serverProblem reaches the server through Database::inspect before beforeSwitch runs, so an
    // unusable server leaves the open work untouched.
    return switchTo(trimmed, serverProblem(trimmed), beforeSwitch,
                    [&] { return Settings::setDatabaseServer(trimmed); });
}

QString DatabaseLocation::serverProblem(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (!Database::isServerAddress(trimmed))
        return wrongAddressMessage();
    try {
        return DatabaseFile::serverProblem(trimmed, Database::inspect(trimmed));
    } catch (const DatabaseError& e) {
        // An inspect failure is reported like an unreachable server.
        return DatabaseFile::unreachableMessage(trimmed, e.message());
    }
}

void DatabaseLocation::reportCheck(const QString& problem)
{
    if (problem.isEmpty())
        Messages::show(QStringLiteral("Сообщение"), connectedMessage(), MessageIcon::Information);
    else
        Messages::error(problem);
}
