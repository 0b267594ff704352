#include "foundation/maintenance.h"
#include "foundation/startup.h"
#include "platform/database/database.h"
#include "platform/system/messages.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>
#include <sys/stat.h>

namespace {

void showFailure(const QString& message)
{
    Messages::show(QStringLiteral("Вескора"), message, MessageIcon::None);
}

void refuseConnectedFile()
{
    Messages::show(QStringLiteral("Ошибка"),
                   QStringLiteral("Резервную копию нельзя сохранить в файл подключённой базы данных.\n"
                                  "Укажите другой файл."),
                   MessageIcon::Warning);
}

// The same file under any name: a symbolic link, a hard link or another spelling of the path.
bool isConnectedFile(const QString& path)
{
    struct stat target{};
    struct stat connected{};
    return ::stat(QFile::encodeName(path).constData(), &target) == 0 &&
           ::stat(QFile::encodeName(Database::instance().path()).constData(), &connected) == 0 &&
           target.st_dev == connected.st_dev && target.st_ino == connected.st_ino;
}

QString withExtension(const QString& path)
{
    return QFileInfo(path).suffix().isEmpty() ? path + QLatin1Char('.') + Maintenance::backupExtension() : path;
}

// False (and the user told why) when no backup can be written from here.
bool backupPossible()
{
    const QString problem = Database::instance().backupProblem();
    if (!problem.isEmpty())
        showFailure(problem);
    return problem.isEmpty();
}

// Compared as text: the default database beside the program, whose copy takes another name.
bool isDefaultDatabase(const QString& path)
{
    return path == QDir(Paths::executableFolder()).filePath(QLatin1String(Startup::defaultFileName));
}

void ensureConnected()
{
    Database& db = Database::instance();
    if (db.isConnected())
        return;
    try {
        db.reconnect();
    } catch (const DatabaseError& e) {
        showFailure(e.message());
    }
}

} // namespace

QString Maintenance::compactingText()
{
    return QStringLiteral("Сжатие и восстановление базы данных...");
}

QString Maintenance::compactedText()
{
    return QStringLiteral("База данных сжата и восстановлена.");
}

QString Maintenance::failedText()
{
    return QStringLiteral("Не удалось выполнить операцию.");
}

QString Maintenance::backupCaption()
{
    return QStringLiteral("Сохранить сжатую резервную копию базы данных...");
}

QString Maintenance::backupFilter()
{
    return Database::instance().isServer() ? QStringLiteral("Резервная копия базы данных PostgreSQL (*.dump)")
                                           : QStringLiteral("База данных Вескора (*.mdb)");
}

QString Maintenance::backupExtension()
{
    return Database::instance().isServer() ? QStringLiteral("dump") : QStringLiteral("mdb");
}

bool Maintenance::compact()
{
    Database& db = Database::instance();
    try {
        if (!db.isConnected())
            db.reconnect();
        db.compact();
    } catch (const DatabaseError& e) {
        showFailure(e.message());
        // A file replaced under the program is not reopened here: the login window takes over.
        if (e.kind() != DatabaseError::Kind::FileReplaced)
            ensureConnected();
        return false;
    }
    return true;
}

QString Maintenance::backupTarget(const QString& path)
{
    const QString target = withExtension(path);
    return isDefaultDatabase(target) ? QDir(Paths::executableFolder()).filePath(QStringLiteral("Veskora_copy.mdb"))
                                     : target;
}

QString Maintenance::clearedBackupTarget(const QString& path)
{
    // Said before any question about the file.
    if (!backupPossible())
        return QString();
    const QString target = backupTarget(path);
    // Refused before the user is asked anything about replacing it.
    if (isConnectedFile(target)) {
        refuseConnectedFile();
        return QString();
    }
    const bool standsInForDefault = isDefaultDatabase(withExtension(path));
    if (QFileInfo::exists(target) && !standsInForDefault &&
        !Messages::confirm(QStringLiteral("Подтверждение"),
                           QStringLiteral("Файл «%1» уже существует.\nЗаменить его?").arg(QDir::toNativeSeparators(target))))
        return QString();
    return target;
}

bool Maintenance::backup(const QString& target)
{
    Database& db = Database::instance();
    const QFileInfo destination(target);
    // Copying onto the connected file would destroy the database.
    if (isConnectedFile(target)) {
        refuseConnectedFile();
        return false;
    }
    if (!destination.absoluteDir().exists()) {
        showFailure(QStringLiteral("Папка %1 не существует.").arg(destination.absolutePath()));
        return false;
    }
    if (!backupPossible())
        return false;

    // Written beside the target under a temporary name first, so an existing file is replaced
    // only by a complete copy. The name is reserved by an owner-only empty file, which every
    // engine writes into (VACUUM INTO takes an empty file): the copy is never readable by more
    // people than its source, a server's archive by its owner alone.
    QString temporary;
    {
        QTemporaryFile reserve(destination.absoluteDir().filePath(QStringLiteral("mdbXXXXXX")));
        if (!reserve.open()) {
            showFailure(QStringLiteral("Нет доступа к папке %1.").arg(destination.absolutePath()));
            return false;
        }
        reserve.setAutoRemove(false);
        temporary = reserve.fileName();
    }

    QString failure;
    try {
        failure = db.backupTo(temporary);
    } catch (const DatabaseError& e) {
        QFile::remove(temporary);
        showFailure(e.message());
        // A file replaced under the program is not reopened here: the login window takes over.
        if (e.kind() != DatabaseError::Kind::FileReplaced)
            ensureConnected();
        return false;
    }
    // The copying program's own words (a server's pg_dump): the connection is as it was.
    if (!failure.isEmpty()) {
        QFile::remove(temporary);
        showFailure(failure);
        return false;
    }
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(destination.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporary);
        showFailure(QStringLiteral("Не удалось записать файл %1.").arg(destination.absoluteFilePath()));
        return false;
    }
    return true;
}
