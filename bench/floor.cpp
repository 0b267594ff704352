#include "floor.h"

#include "platform/database/sqlitetext.h"

#include <cstdio>
#include <cstdlib>

FloorConnection::FloorConnection(const QString& path) : m_path(path.toUtf8())
{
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
    sqlite3_reset(statement);
    return false;
}

void FloorConnection::fail(const char* what)
{
    std::fprintf(stderr, "floor connection to %s: %s: %s\n", m_path.constData(), what,
                 m_db ? sqlite3_errmsg(m_db) : "no connection");
    std::exit(1);
}
