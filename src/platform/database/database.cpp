#include "platform/database/database.h"
#include "platform/database/postgresqlengine.h"
#include "platform/database/serveraddress.h"
#include "platform/database/sqliteengine.h"

Database::Database() = default;

// QtSql's registry of connections may already be gone when statics are destroyed at exit,
// so the connection is closed by whoever opened it, not here.
Database::~Database() = default;

Database& Database::instance()
{
    static Database db;
    return db;
}

bool Database::isServerAddress(const QString& target)
{
    return PostgreSqlEngine::isAddress(target);
}

QString Database::shownAddress(const QString& target)
{
    if (!isServerAddress(target))
        return target;
    return ServerAddress::withoutPassword(target);
}

namespace {

// The engines the program knows, each by the targets it serves: a server address names a
// PostgreSQL database, anything else a file. Another engine is one more entry here.
struct EngineType
{
    Database::Engine kind;
    std::unique_ptr<DatabaseEngine> (*make)(Database& db, BusyWait& wait);
    QMap<QString, QStringList> (*inspect)(const QString& target);
};

const EngineType& engineTypeOf(const QString& target)
{
    static const EngineType server{
        Database::Engine::PostgreSql,
        [](Database& db, BusyWait&) -> std::unique_ptr<DatabaseEngine> { return std::make_unique<PostgreSqlEngine>(db); },
        &PostgreSqlEngine::inspect};
    static const EngineType file{
        Database::Engine::Sqlite,
        [](Database& db, BusyWait& wait) -> std::unique_ptr<DatabaseEngine> {
            return std::make_unique<SqliteEngine>(db, wait);
        },
        &SqliteEngine::inspect};
    return Database::isServerAddress(target) ? server : file;
}

} // namespace

DatabaseEngine& Database::currentEngine()
{
    // Never connected: the engine of the path, which then tells what it lacks.
    if (!m_engine)
        m_engine = engineTypeOf(m_path).make(*this, m_wait);
    return *m_engine;
}

void Database::connect(const QString& path, OpenMode mode)
{
    disconnect();
    m_path = path;
    m_kind = Engine::Sqlite;
    // Another kind of engine than last time's; a connection of the same kind, a line made again
    // included, keeps its engine object.
    if (m_engine && m_engine->kind() != engineTypeOf(path).kind)
        m_engine.reset();
    DatabaseEngine& engine = currentEngine();
    engine.connect(path, mode);
    m_kind = engine.kind();
    m_connected = true;
    try {
        engine.setUp();
    } catch (const DatabaseError&) {
        // A file that is no database, a server that cannot serve: keep no half-open connection.
        disconnect();
        throw;
    }
}

void Database::disconnect()
{
    if (m_engine)
        m_engine->disconnect();
    m_lineLost = false;
    m_transactionDepth = 0;
    m_connected = false;
}

void Database::reconnect()
{
    const QString path = m_path;
    connect(path);
}

QString Database::journalMode() const
{
    return m_engine ? m_engine->journalMode() : QString();
}

int Database::lastInsertId() const
{
    return m_engine ? m_engine->lastInsertId() : 0;
}

QMap<QString, QStringList> Database::tables()
{
    ensureUsable();
    return m_engine->tables();
}

QMap<QString, QStringList> Database::inspect(const QString& path)
{
    return engineTypeOf(path).inspect(path);
}

bool Database::isDatabaseFile(const QString& path)
{
    return SqliteEngine::isDatabaseFile(path);
}

void Database::removeFile(const QString& path)
{
    SqliteEngine::removeFile(path);
}

bool Database::isOnNetworkFileSystem(const QString& path)
{
    return SqliteEngine::isOnNetworkFileSystem(path);
}

QString Database::fileReplacedMessage(const QString& path)
{
    return SqliteEngine::fileReplacedMessage(path);
}

void Database::ensureUsable() const
{
    if (!m_connected)
        throw DatabaseError(QStringLiteral("Нет соединения с базой данных."));
}

void Database::checkTargetUnchanged()
{
    // Whatever would be written now would land in a file nobody sees, or be mixed into another.
    const QString message = m_engine->replacementNotice();
    if (message.isEmpty())
        return;
    if (m_transactionDepth > 0) {
        try {
            execute(QStringLiteral("ROLLBACK"));
        } catch (const DatabaseError&) {
            // Closing the connection below discards the transaction all the same.
        }
    }
    disconnect();
    if (m_lostHandler)
        m_lostHandler(message);
    throw DatabaseError(message, DatabaseError::Kind::FileReplaced);
}

DatabaseError Database::lostLine(const DatabaseError& e)
{
    return DatabaseError(e.engineText(), DatabaseError::Kind::ConnectionLost, e.engineCode());
}

// A server that was restarted, or a network that dropped the line, ends the connection: the
// program reconnects (outside a transaction) rather than fail on every statement until restarted.
Database::Line Database::lineAfterFailure(const DatabaseError& e)
{
    if (!m_connected || !m_engine->lineDropped(e, m_transactionDepth > 0))
        return Line::Fine;
    if (m_transactionDepth > 0) {
        // The server has ended the transaction with the line; the next statement finds a new one.
        m_lineLost = true;
        return Line::Lost;
    }
    try {
        connect(m_path);
    } catch (const DatabaseError&) {
        // Still out of reach: the next statement tries again.
        m_lineLost = true;
        return Line::Lost;
    }
    return Line::Restored;
}

void Database::restoreLostLine()
{
    if (!m_lineLost)
        return;
    try {
        connect(m_path);
    } catch (const DatabaseError& e) {
        m_lineLost = true; // and again with the next statement
        throw lostLine(e);
    }
}

// The engine gives up on a lock at once, without waiting, where waiting could deadlock (a
// connection that is reading asks to write) or where its snapshot has gone stale, and a rollback
// journal over many writers makes that common. A statement that is a transaction of its own
// (BEGIN and plain statements outside a transaction) and COMMIT, which keeps the transaction on
// a busy failure, are run again until the busy timeout instead: the user sees a wait at most.
template <typename Run> auto Database::rerunWhileBusy(bool rerunnable, Run run) -> decltype(run())
{
    for (int attempt = 1;; ++attempt) {
        try {
            return run();
        } catch (const DatabaseError& e) {
            if (!rerunnable || !m_engine->rerunsAfter(e) || !m_connected)
                throw;
            // Pauses, shows the wait like any other, and says when the timeout is over.
            if (!m_wait.pause(attempt))
                throw;
        }
    }
}

Query Database::open(const QString& sql, const Params& params)
{
    restoreLostLine();
    ensureUsable();
    const BusyWait::Statement statement(m_wait);
    try {
        return rerunWhileBusy(m_transactionDepth == 0, [&] { return m_engine->open(sql, params); });
    } catch (const DatabaseError& e) {
        // A reading that met a dropped server connection is read again on a new one.
        switch (lineAfterFailure(e)) {
        case Line::Fine:
            throw;
        case Line::Lost:
            throw lostLine(e);
        case Line::Restored:
            break;
        }
    }
    return rerunWhileBusy(m_transactionDepth == 0, [&] { return m_engine->open(sql, params); });
}

void Database::forEach(const QString& sql, const Params& params, const std::function<void(const Query& row)>& visit)
{
    restoreLostLine();
    ensureUsable();
    const BusyWait::Statement statement(m_wait);
    try {
        m_engine->forEach(sql, params, visit);
    } catch (const DatabaseError& e) {
        // Not read again: visit has seen rows already.
        if (lineAfterFailure(e) == Line::Fine)
            throw;
        throw lostLine(e);
    }
}

int Database::execute(const QString& sql, const Params& params)
{
    restoreLostLine();
    ensureUsable();
    // Outside a transaction every change is a write transaction of its own.
    if (m_transactionDepth == 0)
        checkTargetUnchanged();
    const BusyWait::Statement statement(m_wait);
    // A server's failed COMMIT has ended the transaction: running it again would report success.
    const bool rerunnable =
        m_transactionDepth == 0 || (m_engine->commitSurvivesBusy() && sql == QLatin1String("COMMIT"));
    try {
        return rerunWhileBusy(rerunnable, [&] { return m_engine->execute(sql, params); });
    } catch (const DatabaseError& e) {
        // Whether a change that met a dropped connection landed is unknown, so it is not made
        // again; the next statement finds a new connection.
        if (lineAfterFailure(e) == Line::Fine)
            throw;
        throw lostLine(e);
    }
}

void Database::executeScript(const QString& sql)
{
    ensureUsable();
    if (m_transactionDepth == 0)
        checkTargetUnchanged();
    const BusyWait::Statement statement(m_wait);
    try {
        m_engine->executeScript(sql);
    } catch (const DatabaseError& e) {
        if (lineAfterFailure(e) == Line::Fine)
            throw;
        throw lostLine(e);
    }
    m_engine->schemaChanged();
}

void Database::beginTransaction()
{
    // Take the write lock at once, so that a busy file makes us wait here rather than fail later.
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    ++m_transactionDepth;
}

void Database::commit()
{
    ensureUsable();
    // The file may have gone while the transaction ran: then nothing of it may land anywhere.
    checkTargetUnchanged();
    execute(QStringLiteral("COMMIT"));
    m_transactionDepth = 0;
}

void Database::rollback()
{
    struct Ended
    {
        int& depth;
        ~Ended() { depth = 0; }
    } ended{m_transactionDepth};
    // A server that dropped the line has ended the transaction with it.
    if (m_lineLost)
        return;
    execute(QStringLiteral("ROLLBACK"));
}

void Database::compact()
{
    currentEngine().compact();
}

QString Database::backupProblem() const
{
    return m_engine ? m_engine->backupProblem() : QString();
}

QString Database::backupTo(const QString& file)
{
    return currentEngine().backupTo(file);
}

void Database::finishCreation()
{
    currentEngine().finishCreation();
}
