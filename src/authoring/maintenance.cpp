#include "authoring/maintenance.h"
#include "foundation/startup.h"
#include "platform/database/database.h"
#include "platform/database/serveraddress.h"
#include "platform/system/messages.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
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

// pg_dump as found on PATH; empty (and the user told) when it is not installed.
QString dumpProgram()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
    if (program.isEmpty())
        showFailure(Maintenance::noDumpProgramText());
    return program;
}

// Writes the server database's archive to file; returns the failure as the user reads it, or
// an empty text. The password reaches pg_dump through its environment only: a command line is
// readable by every user of the machine.
QString dumpServerDatabase(const QString& program, const QString& file)
{
    const QString address = Database::instance().path();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Wherever the address gives it: after the user name or as a password option.
    const QString password = ServerAddress(address).password();
    if (!password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), password);
    QProcess dump;
    dump.setProcessEnvironment(environment);
    dump.setProgram(program);
    // Host, port, user, database and the address's options, all but the password. Never a
    // prompt: a wrong password fails with the server's message instead.
    dump.setArguments({QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                       QStringLiteral("--file=") + file, QStringLiteral("--dbname=") + Database::shownAddress(address)});
    dump.setStandardInputFile(QProcess::nullDevice());
    dump.start();
    if (!dump.waitForStarted(-1))
        return dump.errorString();
    // As with compaction on a file, the window waits for the engine.
    dump.waitForFinished(-1);
    const QString errors = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
    if (dump.exitStatus() == QProcess::NormalExit && dump.exitCode() == 0)
        return QString();
    if (!errors.isEmpty())
        return errors;
    return dump.exitStatus() == QProcess::NormalExit
               ? QStringLiteral("pg_dump завершилась с кодом %1.").arg(dump.exitCode())
               : QStringLiteral("pg_dump завершилась аварийно.");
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

QString Maintenance::noDumpProgramText()
{
    return QStringLiteral("Резервную копию базы данных на сервере PostgreSQL записывает программа pg_dump, "
                          "но она не установлена.\nУстановите пакет postgresql-client-15 и повторите.");
}

bool Maintenance::compact()
{
    Database& db = Database::instance();
    try {
        if (!db.isConnected())
            db.reconnect();
        // VACUUM rebuilds the file in place within one transaction: it is whole before and after.
        // A server rewrites each table the same way; it runs outside any transaction.
        db.execute(db.isServer() ? QStringLiteral("VACUUM (FULL, ANALYZE)") : QStringLiteral("VACUUM"));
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
    if (Database::instance().isServer() && dumpProgram().isEmpty())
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
    QString program;
    if (db.isServer() && (program = dumpProgram()).isEmpty())
        return false;

    // Written beside the target under a temporary name first, so an existing file is replaced
    // only by a complete copy. The name is reserved by an owner-only empty file, which both
    // engines write into (VACUUM INTO takes an empty file): the copy is never readable by more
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
    if (!db.isServer()) {
        struct stat source{};
        if (::stat(QFile::encodeName(db.path()).constData(), &source) == 0)
            ::chmod(QFile::encodeName(temporary).constData(), source.st_mode & 0777);
    }

    if (db.isServer()) {
        if (const QString failure = dumpServerDatabase(program, temporary); !failure.isEmpty()) {
            QFile::remove(temporary);
            showFailure(failure);
            return false;
        }
    } else {
        try {
            if (!db.isConnected())
                db.reconnect();
            db.execute(QStringLiteral("VACUUM INTO :File"), {{QStringLiteral("File"), temporary}});
        } catch (const DatabaseError& e) {
            QFile::remove(temporary);
            showFailure(e.message());
            if (e.kind() != DatabaseError::Kind::FileReplaced)
                ensureConnected();
            return false;
        }
    }
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(destination.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporary);
        showFailure(QStringLiteral("Не удалось записать файл %1.").arg(destination.absoluteFilePath()));
        return false;
    }
    return true;
}
