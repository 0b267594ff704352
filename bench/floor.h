#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <sqlite3.h>
#include <vector>

/// The floor a figure is compared with: the same rows written and read through plain SQLite
/// calls, statements prepared once, on a second connection to the same file with the program's
/// settings (WAL, synchronous=FULL, its collation and functions).
class FloorConnection
{
public:
    explicit FloorConnection(const QString& path);
    ~FloorConnection();

    /// A statement prepared once for the connection's lifetime (finalized with it).
    sqlite3_stmt* prepare(const char* sql);
    /// Runs a statement of no result, failing the process on an engine error.
    void exec(sqlite3_stmt* statement);
    /// Steps a statement, failing the process on an engine error; true while rows come.
    bool step(sqlite3_stmt* statement);
    /// The row ID the last insert gave.
    std::int64_t lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

    FloorConnection(const FloorConnection&) = delete;
    FloorConnection& operator=(const FloorConnection&) = delete;

private:
    [[noreturn]] void fail(const char* what);

    sqlite3* m_db = nullptr;
    std::vector<sqlite3_stmt*> m_statements;
    QByteArray m_path;
};

/// Makes a freshly copied database file ready to be measured on: its pages are flushed to the
/// disk, so that no writeback of the copy falls into a figure, and read once, so that the first
/// run does not read from the disk what the others find in memory.
void settleCopy(const QString& path);

/// Binds a UTF-8 text that outlives the statement's next reset.
inline void bindText(sqlite3_stmt* statement, int index, const QByteArray& text)
{
    sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_STATIC);
}

/// Reads every column of the current row as a program would see it: numbers as numbers, text
/// as bytes with their length.
inline std::int64_t touchRow(sqlite3_stmt* statement)
{
    std::int64_t sum = 0;
    const int columns = sqlite3_column_count(statement);
    for (int c = 0; c < columns; ++c) {
        if (sqlite3_column_type(statement, c) == SQLITE_INTEGER) {
            sum += sqlite3_column_int64(statement, c);
        } else {
            const unsigned char* text = sqlite3_column_text(statement, c);
            sum += sqlite3_column_bytes(statement, c) + (text ? text[0] : 0);
        }
    }
    return sum;
}
