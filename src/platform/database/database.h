#pragma once

#include "platform/database/databaseerror.h"
#include "platform/database/query.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

class QSqlQuery;
class SqliteStatements;

/// Named parameters of a statement: {"Login", login} binds :Login. Values keep their type;
/// QDate, QTime and QDateTime are stored as ISO text, booleans as 1 and 0.
using Params = QList<std::pair<QString, QVariant>>;

/// Told when a statement has to wait for another workstation's lock, so that the windows can show
/// the wait and keep painting. stillWaiting() comes every few dozen milliseconds; the database may
/// not be used from inside these calls (such a statement fails as busy at once).
class BusyObserver
{
public:
    virtual ~BusyObserver() = default;
    virtual void waitStarted() = 0;
    virtual void stillWaiting() = 0;
    virtual void waitEnded() = 0;
};

/// The process's one database connection. Statements are the program's SQL text with named
/// parameters; SELECT results are buffered (see Query). Each SQL text is prepared once and kept
/// on the connection until it is closed. Every engine failure throws DatabaseError with the
/// engine's message.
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
    Engine engine() const { return m_engine; }
    bool isServer() const { return m_engine == Engine::PostgreSql; }
    void disconnect();
    void reconnect();
    bool isConnected() const { return m_connected; }
    /// Path of the connected file (or the server address); kept after disconnect() so that
    /// reconnect() can use it.
    QString path() const { return m_path; }
    /// "wal" or "delete": the journal chosen for the file at connect().
    QString journalMode() const { return m_journalMode; }
    /// On: every later connect() takes the rollback journal, as on a network share, wherever the
    /// file lies (a share the program cannot recognise as one). Every process that opens the
    /// file must then do the same.
    void setRollbackJournal(bool on) { m_rollbackJournal = on; }

    /// The tables of a database file and their columns, read without changing the file in any
    /// way (no journal, no lock files left behind). Throws DatabaseError for a file the engine
    /// cannot read. A server address is read on a short connection of its own, the shared one
    /// untouched; a server that cannot be reached throws with the client library's message.
    static QMap<QString, QStringList> inspect(const QString& path);
    /// The same for the connected database (any engine): its tables and their columns.
    QMap<QString, QStringList> tables();

    /// How long a statement waits for another workstation's lock before failing as busy.
    void setBusyTimeout(int ms) { m_busyTimeoutMs = ms; }
    /// Not owned; nullptr for none.
    void setBusyObserver(BusyObserver* observer) { m_busyObserver = observer; }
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
    void connectServer(const QString& address);
    void runUnprepared(const QString& sql);
    void readIdentityTables();
    /// After a failed statement on a server: Fine when the line is up (the statement failed by
    /// itself), Restored when it had dropped and a new one is made (outside a transaction), Lost
    /// when there is none now (the next statement tries again).
    enum class Line { Fine, Restored, Lost };
    Line lineAfterFailure(const DatabaseError& e);
    bool lineDropped(const DatabaseError& e) const;
    static DatabaseError lostLine(const DatabaseError& e);
    void forEachOnce(const QString& sql, const Params& params, const std::function<void(const Query& row)>& visit);
    void returnToServer();
    bool rerunsAfter(const DatabaseError& e) const;
    Query openOnce(const QString& sql, const Params& params);
    int executeOnce(const QString& sql, const Params& params);
    void forgetStatements();
    void ensureUsable() const;
    bool fileUnchanged() const;
    void checkFileUnchanged();
    void endWait();
    static int onBusy(void* self, int count);
    template <typename Run> auto rerunWhileBusy(bool rerunnable, Run run) -> decltype(run());

    struct CallScope;

    std::unique_ptr<SqliteStatements> m_native;              // SQLite: statements on the native handle
    QHash<QString, std::shared_ptr<KeptQuery>> m_statements; // any other engine: QtSql's, by SQL text
    bool m_qtSqlStatements = false;
    bool m_rollbackJournal = false;
    Engine m_engine = Engine::Sqlite;
    QHash<QString, QString> m_serverSql; // the server's form of each statement text, by text
    QStringList m_identityTables;         // server: tables whose INSERT gives back the new ID
    bool m_serverLost = false;            // server: the line dropped and a new one failed; try again
    QString m_path;
    QString m_journalMode;
    bool m_connected = false;
    int m_lastInsertId = 0;
    int m_transactionDepth = 0;

    struct FileIdentity
    {
        bool known = false;
        quint64 device = 0;
        quint64 inode = 0;
    };
    FileIdentity m_file;
    std::function<void(const QString&)> m_lostHandler;

    BusyObserver* m_busyObserver = nullptr;
    int m_busyTimeoutMs = 30000;
    QElapsedTimer m_busySince; // invalid until the statement under way first meets a lock
    bool m_waitShown = false;
    bool m_inObserver = false;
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
