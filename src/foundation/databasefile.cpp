/*
 * Decides whether a SQLite file or a server database can serve as the program's database, and
 * words the reason for users when it cannot. The expected tables and columns are parsed once from
 * the shipped schema script. missingParts compares them, ignoring case, with the tables that
 * Database::inspect reports. problem runs the file checks in a fixed order and returns the first
 * failure; serverProblem applies the same comparison to a server's tables. unreachableMessage
 * tidies a client error for a message box.
 */
#include "foundation/databasefile.h"
#include "foundation/databasecreation.h"
#include "platform/database/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <unistd.h>

namespace {

// The absolute path with native separators, as every message here names the file.
QString shown(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Zero from access() means the process's real user has the asked rights (R_OK, W_OK, X_OK or a
// combination) on the path.
bool canAccess(const QString& path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

QMap<QString, QStringList> DatabaseFile::expectedTables()
{
    // Parsed on the first call only; every later call returns the same map.
    static const QMap<QString, QStringList> tables = [] {
        QMap<QString, QStringList> result;
        // The shipped schema is the one description of the tables: read it rather than repeat it.
        static const QRegularExpression table(QStringLiteral(R"(CREATE TABLE (\w+) \(([^;]*)\);)"));
        // The first word of a line, followed by whitespace, is taken as a column name: "  Name
        // TEXT," gives "Name".
        static const QRegularExpression column(QStringLiteral(R"(^\s*(\w+)\s)"));
        auto it = table.globalMatch(schemaScript());
        while (it.hasNext()) {
            const auto m = it.next();
            QStringList columns;
            for (const QString& line : m.captured(2).split(QLatin1Char('\n'))) {
                const auto c = column.match(line);
                if (!c.hasMatch())
                    continue;
                const QString name = c.captured(1);
                // Lines opening with these keywords are table constraints, not columns; the
                // comparison ignores case, so "primary key (...)" is dropped as well.
                static const QStringList constraints = {QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
                                                        QStringLiteral("FOREIGN"), QStringLiteral("CONSTRAINT"),
                                                        QStringLiteral("CHECK")};
                if (!constraints.contains(name, Qt::CaseInsensitive))
                    columns << name;
            }
            // A table defined twice would keep the later column list, since insert replaces the
            // value.
            result.insert(m.captured(1), columns);
        }
        return result;
    }();
    return tables;
}

QStringList DatabaseFile::missingParts(const QMap<QString, QStringList>& tables)
{
    // The engine compares table and column names without regard to case; so do we.
    QMap<QString, QStringList> present;
    // A lowercased copy of the given tables, so a lookup finds "users" for "Users".
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        QStringList columns;
        for (const QString& c : it.value())
            columns << c.toLower();
        present.insert(it.key().toLower(), columns);
    }
    QStringList missingTables;
    QStringList missingColumns;
    const QMap<QString, QStringList> expected = expectedTables();
    // Example: if the file has "users" with only "id" and no Protocol table, the result is
    // "Protocol" and then "Users.Parole", named with the schema's spelling. Extra tables or
    // columns in the file are ignored.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const auto found = present.constFind(it.key().toLower());
        if (found == present.constEnd()) {
            missingTables << it.key();
            continue;
        }
        for (const QString& c : it.value())
            if (!found->contains(c.toLower()))
                missingColumns << it.key() + QLatin1Char('.') + c;
    }
    // Missing tables come first, then missing columns, each in the key order of the expected map.
    return missingTables + missingColumns;
}

QString DatabaseFile::problem(const QString& path)
{
    const QFileInfo info(path);
    // The read right is checked first, because the checks after it must open the file.
    if (!canAccess(path, R_OK))
        return QStringLiteral("Нет права на чтение файла базы данных \"%1\".\n"
                              "Попросите системного администратора дать Вашей учетной записи право на чтение "
                              "и запись этого файла.")
            .arg(shown(path));
    const QString notOurs = QStringLiteral("Файл \"%1\" не является базой данных программы \"Вескора\".").arg(shown(path));
    // A zero-size file gets its own reason, ahead of the SQLite check.
    if (info.size() == 0)
        return notOurs + QStringLiteral("\nФайл пуст.");
    if (!Database::isDatabaseFile(path))
        return notOurs;
    QMap<QString, QStringList> tables;
    try {
        // A read failure is reported with the library's own message.
        tables = Database::inspect(path);
    } catch (const DatabaseError& e) {
        return QStringLiteral("Не удалось прочитать файл базы данных \"%1\".\n").arg(shown(path)) + e.message();
    }
    const QStringList missing = missingParts(tables);
    if (!missing.isEmpty())
        return notOurs + QStringLiteral("\nВ нем нет таблиц и полей: %1.").arg(missing.join(QStringLiteral(", ")));
    // The write right is checked only after the contents proved to be ours, so a foreign file is
    // named as such and not as a rights problem.
    if (!canAccess(path, W_OK))
        return QStringLiteral("Нет права на запись в файл базы данных \"%1\".\n"
                              "Попросите системного администратора дать Вашей учетной записи право на чтение "
                              "и запись этого файла.")
            .arg(shown(path));
    const QString folder = info.absolutePath();
    // The folder needs write and search rights, because the journal's files are created in it.
    if (!canAccess(folder, W_OK | X_OK))
        return QStringLiteral("Нет права на запись в папку \"%1\", в которой находится файл базы данных.\n"
                              "Программе нужно создавать в этой папке служебные файлы журнала базы данных: "
                              "попросите системного администратора дать Вашей учетной записи право на запись в нее.")
            .arg(QDir::toNativeSeparators(folder));
    return {};
}

QString DatabaseFile::serverProblem(const QString& address, const QMap<QString, QStringList>& tables)
{
    const QString notOurs = QStringLiteral("База данных %1 не является базой данных программы \"Вескора\".")
                                .arg(Database::shownAddress(address));
    // An empty server database is the normal state before creation, so the message points to the
    // command that creates the tables.
    if (tables.isEmpty())
        return notOurs + QStringLiteral("\nОна пуста: таблицы программы в ней создает команда\n"
                                        "veskora --create-database <адрес базы данных>");
    const QStringList missing = missingParts(tables);
    if (!missing.isEmpty())
        return notOurs + QStringLiteral("\nВ ней нет таблиц и полей: %1.").arg(missing.join(QStringLiteral(", ")));
    return {};
}

QString DatabaseFile::unreachableMessage(const QString& address, const QString& error)
{
    // The client library indents its hint lines with a tab, which a message box shows as a gap.
    return QStringLiteral("Не удалось подключиться к серверу базы данных %1.\n%2")
        .arg(Database::shownAddress(address), QString(error).replace(QLatin1String("\n\t"), QLatin1String("\n")));
}
