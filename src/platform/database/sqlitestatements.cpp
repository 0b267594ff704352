/*
 * Runs SQL on a native sqlite3 connection and keeps prepared statements in a hash keyed by the
 * exact SQL text. open and execute take a cached statement from prepared, bind parameters by name
 * and step it, while ResetGuard resets it on every exit. forEach compiles a separate statement
 * that is not kept, so its visitor can run others meanwhile. Each value goes into Query with the
 * storage type SQLite gives that value. Errors read the connection's message and extended code and
 * throw DatabaseError.
 */
#include "platform/database/sqlitestatements.h"

#include "platform/database/databaseerror.h"
#include "platform/database/sqliteengine.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <sqlite3.h>

namespace {

// Texts built from values (an editor's column name) make a few statements more; anything
// beyond this is not a fixed text and is not worth keeping.
constexpr qsizetype maxKept = 256;

// Resets a statement however its use ends, so that none is left active.
class ResetGuard
{
public:
    explicit ResetGuard(sqlite3_stmt* statement) : m_statement(statement) {}
    // Runs on return and on throw alike; the statement stays compiled and only its step state is
    // cleared.
    ~ResetGuard() { sqlite3_reset(m_statement); }
    ResetGuard(const ResetGuard&) = delete;
    ResetGuard& operator=(const ResetGuard&) = delete;

private:
    sqlite3_stmt* m_statement;
};

int bindText(sqlite3_stmt* statement, int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed at
    // return.
    return sqlite3_bind_text(statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// Values keep their type; dates and times go in their stored text forms.
int bindValue(sqlite3_stmt* statement, int index, const QVariant& value)
{
    // A null QVariant of any type binds SQL NULL.
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        // Every integer type, signed or not, goes in through toLongLong as a 64-bit integer.
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, index, value.toDouble());
    case QMetaType::QString:
        // The QString is read in place instead of through a toString() copy.
        return bindText(statement, index, *static_cast<const QString*>(value.constData()));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDate:
        return bindText(statement, index, value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QTime:
        return bindText(statement, index, value.toTime().toString(QStringLiteral("HH:mm:ss")));
    case QMetaType::QDateTime:
        return bindText(statement, index, value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    default:
        // Any other type binds as the text toString() gives.
        return bindText(statement, index, value.toString());
    }
}

void appendColumn(Query& result, sqlite3_stmt* statement, int column)
{
    // The type is taken per value, so one column may give an integer in one row and text in
    // another.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        result.appendInteger(sqlite3_column_int64(statement, column));
        break;
    case SQLITE_FLOAT:
        result.appendReal(sqlite3_column_double(statement, column));
        break;
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        result.appendText(text, sqlite3_column_bytes(statement, column));
        break;
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        result.appendBlob(bytes, sqlite3_column_bytes(statement, column));
        break;
    }
    default:
        result.appendNull();
        break;
    }
}

} // namespace

SqliteStatements::SqliteStatements(sqlite3* db) : m_db(db) {}

SqliteStatements::~SqliteStatements()
{
    clear();
}

void SqliteStatements::clear()
{
    // Every kept statement is finalized, and the hash then starts empty.
    for (const Statement& statement : std::as_const(m_statements))
        sqlite3_finalize(statement.handle);
    m_statements.clear();
}

void SqliteStatements::fail(sqlite3_stmt* reset)
{
    // Message and code are read before the reset, which could replace them.
    const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int code = sqlite3_extended_errcode(m_db);
    if (reset)
        sqlite3_reset(reset);
    throw DatabaseError(message, SqliteEngine::kindOfCode(code), code);
}

SqliteStatements::Statement SqliteStatements::compile(const QString& sql, bool persistent)
{
    const QByteArray utf8 = sql.toUtf8();
    Statement statement;
    const char* rest = nullptr;
    // Only the first statement of sql is compiled, and the text after it in rest is not used;
    // PERSISTENT is passed only for statements the cache keeps.
    if (sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), persistent ? SQLITE_PREPARE_PERSISTENT : 0,
                           &statement.handle, &rest) != SQLITE_OK)
        fail(nullptr);
    if (!statement.handle) // nothing but a comment or white space
        throw DatabaseError(QStringLiteral("not a statement: %1").arg(sql));
    const int count = sqlite3_bind_parameter_count(statement.handle);
    for (int i = 1; i <= count; ++i) {
        // name + 1 drops the one-character prefix, so ":Name" is stored as "Name", the same form
        // bind looks up.
        const char* name = sqlite3_bind_parameter_name(statement.handle, i);
        // ":Name" is bound by its name; "?" has none.
        statement.parameters << (name ? QString::fromUtf8(name + 1) : QString());
    }
    return statement;
}

SqliteStatements::Statement& SqliteStatements::prepared(const QString& sql)
{
    auto it = m_statements.find(sql);
    if (it != m_statements.end())
        return *it;
    // Compiled before the cache is touched, so a failing text leaves the cache as it was; at 256
    // entries every kept statement is finalized and the cache starts over with this one.
    const Statement statement = compile(sql, true);
    if (m_statements.size() >= maxKept)
        clear();
    // clear finalizes statements handed out earlier, so a returned Statement is used only within
    // the call that asked for it.
    return *m_statements.insert(sql, statement);
}

void SqliteStatements::bind(const Statement& statement, const Params& params)
{
    // A placeholder left out is null, not what it was bound to last time.
    sqlite3_clear_bindings(statement.handle);
    for (const auto& [name, value] : params) {
        const QStringView key =
            name.startsWith(QLatin1Char(':')) ? QStringView(name).mid(1) : QStringView(name);
        // A name matches with or without its leading ':'; a name given twice is bound twice, and
        // the last value wins.
        const qsizetype index = statement.parameters.indexOf(key);
        if (index < 0)
            continue; // as QtSql does: a value for no placeholder is ignored
        if (bindValue(statement.handle, int(index) + 1, value) != SQLITE_OK)
            fail(statement.handle);
    }
}

Query SqliteStatements::open(const QString& sql, const Params& params)
{
    const Statement& statement = prepared(sql);
    sqlite3_stmt* handle = statement.handle;
    // Declared before bind, so the statement is reset even when binding throws.
    const ResetGuard guard(handle);
    bind(statement, params);

    const int columnCount = sqlite3_column_count(handle);
    QStringList columns;
    columns.reserve(columnCount);
    for (int c = 0; c < columnCount; ++c)
        columns << QString::fromUtf8(sqlite3_column_name(handle, c));
    // Columns come from the statement, so a result with no rows still carries its column names;
    // each row becomes one record.
    Query result(std::move(columns));
    for (;;) {
        const int rc = sqlite3_step(handle);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(handle);
        for (int c = 0; c < columnCount; ++c)
            appendColumn(result, handle, c);
        result.endRecord();
    }
    return result;
}

void SqliteStatements::forEach(const QString& sql, const Params& params,
                               const std::function<void(const Query&)>& visit)
{
    // A fresh statement that is not kept: a visit that runs this same text gets the cached one or
    // another of its own, and this step is not disturbed.
    const Statement statement = compile(sql, false);
    struct Finalizer
    {
        sqlite3_stmt* handle;
        ~Finalizer() { sqlite3_finalize(handle); }
    } finalizer{statement.handle};
    bind(statement, params);

    const int columnCount = sqlite3_column_count(statement.handle);
    QStringList columns;
    columns.reserve(columnCount);
    for (int c = 0; c < columnCount; ++c)
        columns << QString::fromUtf8(sqlite3_column_name(statement.handle, c));
    Query row(std::move(columns));
    for (;;) {
        const int rc = sqlite3_step(statement.handle);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail(nullptr);
        // The one Query is emptied and refilled for each row, so visit keeps nothing from it past
        // its own call.
        row.clearRecords();
        for (int c = 0; c < columnCount; ++c)
            appendColumn(row, statement.handle, c);
        row.endRecord();
        visit(row);
    }
}

int SqliteStatements::execute(const QString& sql, const Params& params)
{
    const Statement& statement = prepared(sql);
    const ResetGuard guard(statement.handle);
    bind(statement, params);
    for (;;) {
        const int rc = sqlite3_step(statement.handle);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) // a PRAGMA may answer with a row; it is not wanted here
            fail(statement.handle);
    }
    // sqlite3_changes counts only the most recent INSERT, UPDATE or DELETE; after a statement of
    // another kind it still gives that earlier count.
    return sqlite3_changes(m_db);
}

qint64 SqliteStatements::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db);
}
