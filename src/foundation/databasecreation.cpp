#include "foundation/databasecreation.h"
#include "foundation/passwordhash.h"
#include "platform/database/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString resourceText(const QString& name)
{
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly))
        throw DatabaseCreationError(QStringLiteral("Не удалось прочитать %1.").arg(name));
    return QString::fromUtf8(f.readAll());
}

// The demonstration script names its users' passwords readable; the file keeps only their hashes.
void hashPasswords(Database& db)
{
    Query users = db.open(QStringLiteral("SELECT ID, Parole FROM Users WHERE Parole<>''"));
    for (users.first(); !users.eof(); users.next()) {
        db.execute(QStringLiteral("UPDATE Users SET Parole=:Parole WHERE ID=:ID"),
                   {{QStringLiteral("Parole"), PasswordHash::hash(users.text(QStringLiteral("Parole")))},
                    {QStringLiteral("ID"), users.integer(QStringLiteral("ID"))}});
    }
}

} // namespace

QString schemaScript()
{
    return resourceText(QStringLiteral(":/foundation/schema.sql"));
}

QString serverSchemaScript()
{
    return resourceText(QStringLiteral(":/foundation/schema-postgresql.sql"));
}

namespace {

// On a server the database exists already (its owner makes it); it gets the tables, all in one
// transaction, so that a failure leaves it as empty as it was.
void createServerDatabase(const QString& address, bool demo)
{
    Database& db = Database::instance();
    try {
        db.connect(address);
        if (!db.tables().isEmpty())
            throw DatabaseCreationError(QStringLiteral("База данных %1 не пуста: программа создает свои таблицы "
                                                       "только в пустой базе данных.")
                                            .arg(Database::shownAddress(address)));
        Transaction transaction(db);
        db.executeScript(serverSchemaScript());
        if (demo) {
            db.executeScript(resourceText(QStringLiteral(":/foundation/demo.sql")));
            hashPasswords(db);
        }
        transaction.commit();
    } catch (const DatabaseError& e) {
        db.disconnect();
        // The client library's words alone do not say which server; the password stays out.
        throw DatabaseCreationError(QStringLiteral("Не удалось создать таблицы в базе данных %1.\n%2")
                                        .arg(Database::shownAddress(address), e.message()));
    } catch (...) {
        db.disconnect();
        throw;
    }
}

} // namespace

void createDatabase(const QString& path, bool demo)
{
    if (Database::isServerAddress(path)) {
        createServerDatabase(path, demo);
        return;
    }
    const QFileInfo target(path);
    if (target.exists())
        throw DatabaseCreationError(QStringLiteral("Файл %1 уже существует.").arg(path));
    if (!target.absoluteDir().exists())
        throw DatabaseCreationError(QStringLiteral("Папка %1 не существует.").arg(target.absolutePath()));

    // Build beside the target and rename at the end, so that no half-made database is left.
    const QString part = target.absoluteFilePath() + QStringLiteral(".part");
    QFile::remove(part);
    Database& db = Database::instance();
    try {
        db.connect(part, Database::OpenMode::CreateFile);
        db.executeScript(schemaScript());
        if (demo) {
            db.executeScript(resourceText(QStringLiteral(":/foundation/demo.sql")));
            hashPasswords(db);
        }
        db.finishCreation();
        db.disconnect();
        if (!QFile::rename(part, target.absoluteFilePath()))
            throw DatabaseCreationError(QStringLiteral("Не удалось создать файл %1.").arg(path));
    } catch (const DatabaseError& e) {
        db.disconnect();
        Database::removeFile(part);
        throw DatabaseCreationError(e.message());
    } catch (...) {
        db.disconnect();
        QFile::remove(part);
        throw;
    }
    db.connect(target.absoluteFilePath());
}
