#include "authoring/maintenance.h"
#include "foundation/startup.h"
#include "platform/database/database.h"
#include "platform/system/messages.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace {

void showFailure(const QString& message)
{
    Messages::show(QStringLiteral("Вескора"), message, MessageIcon::None);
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
    return QStringLiteral("База данных Вескора (*.mdb)");
}

bool Maintenance::compact()
{
    Database& db = Database::instance();
    try {
        if (!db.isConnected())
            db.reconnect();
        // VACUUM rebuilds the file in place within one transaction: it is whole before and after.
        db.execute(QStringLiteral("VACUUM"));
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
    QString target = path;
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".mdb");
    const QDir exe(Paths::executableFolder());
    if (target == exe.filePath(QLatin1String(Startup::defaultFileName)))
        target = exe.filePath(QStringLiteral("Veskora_copy.mdb"));
    return target;
}

bool Maintenance::backup(const QString& target)
{
    Database& db = Database::instance();
    const QFileInfo source(db.path());
    const QFileInfo destination(target);
    // The same file under any name: copying onto it would destroy the database.
    if (destination.exists() && destination.canonicalFilePath() == source.canonicalFilePath()) {
        Messages::show(QStringLiteral("Ошибка"),
                       QStringLiteral("Резервную копию нельзя сохранить в файл подключённой базы данных.\n"
                                      "Укажите другой файл."),
                       MessageIcon::Warning);
        return false;
    }
    if (!destination.absoluteDir().exists()) {
        showFailure(QStringLiteral("Папка %1 не существует.").arg(destination.absolutePath()));
        return false;
    }

    // Written beside the target under a temporary name first, so an existing file is replaced
    // only by a complete copy.
    QString temporary;
    {
        QTemporaryFile reserve(destination.absoluteDir().filePath(QStringLiteral("mdbXXXXXX")));
        if (!reserve.open()) {
            showFailure(QStringLiteral("Нет доступа к папке %1.").arg(destination.absolutePath()));
            return false;
        }
        temporary = reserve.fileName();
    } // removed again: VACUUM INTO wants a name that does not exist yet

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
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(destination.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporary);
        showFailure(QStringLiteral("Не удалось записать файл %1.").arg(destination.absoluteFilePath()));
        return false;
    }
    return true;
}
