#pragma once

#include "platform/database/busywait.h"
#include "platform/database/databaseerror.h"
#include "platform/database/query.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

class DatabaseEngine;

/// Named parameters of a statement: {"Login", login} binds :Login. Values keep their type;
/// QDate, QTime and QDateTime are stored as ISO text, booleans as 1 and 0.
using Params = QList<std::pair<QString, QVariant>>;

/// The process's one database connection. Statements are the program's SQL text with named
/// parameters; SELECT results are buffered (see Query). Each SQL text is prepared once and kept
/// on the connection until it is closed. Every engine failure throws DatabaseError with the
/// engine's message.
///
/// The facade of one engine object (see DatabaseEngine), chosen by what connect() is given: an
/// SQLite file or a PostgreSQL server. The rules that hold for every engine live here.
class Database
{
public:
    enum class OpenMode { ExistingFile, CreateFile };
    enum class Engine { Sqlite, PostgreSql };

    /// True for a PostgreSQL connection URI (postgresql://user:password@host:port/dbname or
    /// postgres://...), which connect() takes in place of a file path.
    static bool isServerAddress(const QString& target);
    /// A server address as it may be shown or logged: the password left out.
    static QString shownAddress(const QString& target);

    static Database& instance();

    /// Opens the file (closing any connection first). Registers the text collation, LIKE and
    /// DateValue, sets the journal (WAL on local disks, rollback journal on network shares)
    /// and a 30-second busy timeout. The file's identity is remembered: a write on a file that
    /// was deleted or replaced since fails (see setConnectionLostHandler).
    /// A server address instead connects to that PostgreSQL database (mode does not matter: the
    /// database must exist), in the workstation's time zone; the same statements then run
    /// there, translated by the adapter where the engine needs it.
    void connect(const QString& path, OpenMode mode = OpenMode::ExistingFile);
    Engine engine() const { return m_kind; }
    bool isServer() const { return m_kind == Engine::PostgreSql; }
    void disconnect();
    void reconnect();
    bool isConnected() const { return m_connected; }
    /// Path of the connected file (or the server address); kept after disconnect() so that
    /// reconnect() can use it.
    QString path() const { return m_path; }
    /// "wal" or "delete": the journal chosen for the file at connect().
    QString journalMode() const;
    /// On: every later connect() takes the rollback journal, as on a network share, wherever the
    /// file lies (a share the program cannot recognise as one). Every process that opens the
    /// file must then do the same.
    void setRollbackJournal(bool on) { m_rollbackJournal = on; }
    bool rollbackJournal() const { return m_rollbackJournal; }

    /// The tables of a database file and their columns, read without changing the file in any
    /// way (no journal, no lock files left behind). Throws DatabaseError for a file the engine
    /// cannot read. A server address is read on a short connection of its own, the shared one
    /// untouched; a server that cannot be reached throws with the client library's message.
    static QMap<QString, QStringList> inspect(const QString& path);
    /// The same for the connected database (any engine): its tables and their columns.
    QMap<QString, QStringList> tables();
    /// True when the file at path begins as a database file does, read without opening it as one.
    static bool isDatabaseFile(const QString& path);
    /// Removes a database file that is not connected, with the journal files kept beside it.
    static void removeFile(const QString& path);

    /// How long a statement waits for another workstation's lock before failing as busy.
    void setBusyTimeout(int ms) { m_wait.setTimeout(ms); }
    /// Not owned; nullptr for none.
    void setBusyObserver(BusyObserver* observer) { m_wait.setObserver(observer); }
    /// Called (with the explanation users read) after the connection was closed because its
    /// file was deleted or replaced under the program.
    void setConnectionLostHandler(std::function<void(const QString&)> handler) { m_lostHandler = std::move(handler); }
    static QString fileReplacedMessage(const QString& path);

    /// Runs a statement that returns rows.
    Query open(const QString& sql, const Params& params = {});
    /// Runs a statement that returns rows and hands them to visit one at a time, in order, keeping
    /// none: for reading more rows than are worth holding. The row is valid during the call only.
    /// visit may run other statements, the same text included; an exception it throws ends the
    /// reading and goes on to the caller.
    void forEach(const QString& sql, const Params& params, const std::function<void(const Query& row)>& visit);
    /// Runs a statement that changes data; returns the number of rows it touched.
    int execute(const QString& sql, const Params& params = {});
    /// The ID the engine gave the row of the last INSERT run on this connection.
    int lastInsertId() const;
    /// Runs a script of several statements (no parameters), e.g. the schema.
    void executeScript(const QString& sql);

    /// Several writes that must land together or not at all (see Transaction).
    void beginTransaction();
    void commit();
    void rollback();

    /// Rebuilds the connected database in place, whole before and after: VACUUM on a file,
    /// VACUUM (FULL, ANALYZE) on a server. Runs outside any transaction; throws DatabaseError.
    void compact();
    /// Why no backup can be written from this workstation, in words for users (a server's copy
    /// needs pg_dump); empty when one can.
    QString backupProblem() const;
    /// Writes a complete copy of the database into file, an empty file readable by its owner
    /// alone that the caller made: a compacted copy of a file (VACUUM INTO), which then gets the
    /// file's permissions, never wider ones; a server's pg_dump archive (custom format), left
    /// readable by its owner alone. A file's copy needs the connection and opens it again when
    /// it is closed. Throws DatabaseError when the database fails; returns the failure of the
    /// copying program in its own words, empty on success.
    QString backupTo(const QString& file);
    /// Leaves a database just filled by the program complete on its own before it is closed and
    /// renamed: a file's journal folded into it.
    void finishCreation();

    /// True when the folder holding path lies on a network file system (NFS, SMB/CIFS).
    static bool isOnNetworkFileSystem(const QString& path);

    /// SQLite statements run on the engine's native handle; on for every later connect() runs
    /// them through QtSql instead, as for an engine without a native path (tests check both).
    void setQtSqlStatements(bool on) { m_qtSqlStatements = on; }
    bool qtSqlStatements() const { return m_qtSqlStatements; }

    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

private:
    Database();
    ~Database();

    DatabaseEngine& currentEngine();
    /// After a failed statement: Fine when the line is up (the statement failed by itself),
    /// Restored when it had dropped and a new one is made (outside a transaction), Lost when
    /// there is none now (the next statement tries again).
    enum class Line { Fine, Restored, Lost };
    Line lineAfterFailure(const DatabaseError& e);
    static DatabaseError lostLine(const DatabaseError& e);
    void restoreLostLine();
    void ensureUsable() const;
    void checkTargetUnchanged();
    template <typename Run> auto rerunWhileBusy(bool rerunnable, Run run) -> decltype(run());

    BusyWait m_wait; // before the engine, which waits through it
    // Kept after disconnect(): the next connection of its kind uses it again.
    std::unique_ptr<DatabaseEngine> m_engine;
    Engine m_kind = Engine::Sqlite;
    bool m_qtSqlStatements = false;
    bool m_rollbackJournal = false;
    bool m_lineLost = false; // the line dropped and a new one failed: the next statement tries again
    QString m_path;
    bool m_connected = false;
    int m_transactionDepth = 0;
    std::function<void(const QString&)> m_lostHandler;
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
