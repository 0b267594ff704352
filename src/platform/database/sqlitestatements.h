#pragma once

#include "platform/database/query.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

/// Statements run straight on SQLite's native handle, each SQL text prepared once and kept for
/// the connection's lifetime. Every statement is reset as soon as it has run, so none stays
/// active (VACUUM refuses to run beside an active one). Engine errors throw DatabaseError.
class SqliteStatements
{
public:
    using Params = QList<std::pair<QString, QVariant>>;

    explicit SqliteStatements(sqlite3* db);
    ~SqliteStatements();

    Query open(const QString& sql, const Params& params);
    /// Steps a statement of its own (so that visit may run any other, even the same text) and hands
    /// each row to visit as a one-record result, reused from row to row.
    void forEach(const QString& sql, const Params& params, const std::function<void(const Query&)>& visit);
    /// Returns the number of rows changed.
    int execute(const QString& sql, const Params& params);
    /// The rowid of the last row inserted on the connection, 0 before any.
    qint64 lastInsertId() const;

    SqliteStatements(const SqliteStatements&) = delete;
    SqliteStatements& operator=(const SqliteStatements&) = delete;

private:
    struct Statement
    {
        sqlite3_stmt* handle = nullptr;
        QStringList parameters; // names without their ':' by index - 1
    };

    Statement& prepared(const QString& sql);
    Statement compile(const QString& sql, bool persistent);
    void bind(const Statement& statement, const Params& params);
    [[noreturn]] void fail(sqlite3_stmt* reset);
    void clear();

    sqlite3* m_db;
    QHash<QString, Statement> m_statements;
};
