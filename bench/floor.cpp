/*
 * Opens and drives a second, plain SQLite connection to an existing file with the program's
 * settings, and prepares copied database files for measuring. Every statement it prepares is kept
 * in one list and finalized in the destructor before the handle closes, so callers never finalize
 * them. step and exec reset a statement once it reports done, which leaves it ready to be rebound
 * and run again. Any engine error prints the path, the SQL or step that failed and the engine's
 * message, then ends the process.
 */
#include "floor.h"

#include "platform/database/sqlitetext.h"

#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

FloorConnection::FloorConnection(const QString& path) : m_path(path.toUtf8())
{
    // There is no create flag, so the file must already exist or the process exits.
    if (sqlite3_open_v2(m_path.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        fail("open");
    sqlite3_busy_timeout(m_db, 30000);
    if (SqliteText::registerAll(m_db) != SQLITE_OK)
        fail("register the text functions");
    if (sqlite3_exec(m_db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        fail("set the journal");
}

FloorConnection::~FloorConnection()
{
    for (sqlite3_stmt* statement : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

sqlite3_stmt* FloorConnection::prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        fail(sql);
    m_statements.push_back(statement);
    return statement;
}

void FloorConnection::exec(sqlite3_stmt* statement)
{
    while (step(statement)) {
    }
}

bool FloorConnection::step(sqlite3_stmt* statement)
{
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(sqlite3_sql(statement));
    // The statement is reset only on done. Its bindings stay, so a caller rebinds just what
    // changes.
    sqlite3_reset(statement);
    return false;
}

void FloorConnection::fail(const char* what)
{
    std::fprintf(stderr, "floor connection to %s: %s: %s\n", m_path.constData(), what,
                 m_db ? sqlite3_errmsg(m_db) : "no connection");
    std::exit(1);
}

void settleCopy(const QString& path)
{
    const QByteArray file = path.toLocal8Bit();
    const int fd = ::open(file.constData(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        std::fprintf(stderr, "cannot flush %s\n", file.constData());
        std::exit(1);
    }
    std::vector<char> buffer(1 << 20);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
    // The folder's entry of the new file too.
    const QByteArray folder = QFileInfo(path).absolutePath().toLocal8Bit();
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}
