#pragma once

#include "platform/database/databaseerror.h"
#include "platform/database/query.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>

class QSqlQuery;
class SqliteStatements;

/// Named parameters of a statement: {"Login", login} binds :Login. Values keep their type;
/// QDate, QTime and QDateTime are stored as ISO text, booleans as 1 and 0.
using Params = QList<std::pair<QString, QVariant>>;

/// The process's one database connection. Statements are the program's SQL text with named
/// parameters; SELECT results are buffered (see Query). Each SQL text is prepared once and kept
/// on the connection until it is closed. Every engine failure throws DatabaseError with the
/// engine's message.
class Database
{
public:
    enum class OpenMode { ExistingFile, CreateFile };

    static Database& instance();

    /// Opens the file (closing any connection first). Registers the text collation, LIKE and
    /// DateValue, sets the journal (WAL on local disks, rollback journal on network shares)
    /// and a 30-second busy timeout.
    void connect(const QString& path, OpenMode mode = OpenMode::ExistingFile);
    void disconnect();
    void reconnect();
    bool isConnected() const { return m_connected; }
    /// Path of the connected file; kept after disconnect() so that reconnect() can use it.
    QString path() const { return m_path; }
    /// "wal" or "delete": the journal chosen for the file at connect().
    QString journalMode() const { return m_journalMode; }

    /// Runs a statement that returns rows.
    Query open(const QString& sql, const Params& params = {});
    /// Runs a statement that changes data; returns the number of rows it touched.
    int execute(const QString& sql, const Params& params = {});
    /// The ID the engine gave the row of the last INSERT run on this connection.
    int lastInsertId() const { return m_lastInsertId; }
    /// Runs a script of several statements (no parameters), e.g. the schema.
    void executeScript(const QString& sql);

    /// Several writes that must land together or not at all (see Transaction).
    void beginTransaction();
    void commit();
    void rollback();

    /// True when the folder holding path lies on a network file system (NFS, SMB/CIFS).
    static bool isOnNetworkFileSystem(const QString& path);

    /// SQLite statements run on the engine's native handle; on for every later connect() runs
    /// them through QtSql instead, as for an engine without a native path (tests check both).
    void setQtSqlStatements(bool on) { m_qtSqlStatements = on; }

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

private:
    Database() = default;
    ~Database();

    struct KeptQuery;

    QSqlQuery& prepared(const QString& sql, const Params& params);
    void forgetStatements();

    std::unique_ptr<SqliteStatements> m_native;              // SQLite: statements on the native handle
    QHash<QString, std::shared_ptr<KeptQuery>> m_statements; // any other engine: QtSql's, by SQL text
    bool m_qtSqlStatements = false;
    QString m_path;
    QString m_journalMode;
    bool m_connected = false;
    int m_lastInsertId = 0;
};

/// Begins a transaction and rolls it back unless commit() is called before it goes out of scope.
class Transaction
{
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.beginTransaction(); }
    ~Transaction()
    {
        if (!m_done) {
            try {
                m_db.rollback();
            } catch (const DatabaseError&) {
                // The engine has already rolled back what it could; nothing more to do here.
            }
        }
    }
    void commit()
    {
        m_db.commit();
        m_done = true;
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Database& m_db;
    bool m_done = false;
};
