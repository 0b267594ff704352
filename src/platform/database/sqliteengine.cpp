/*
 * Runs the application's database on one SQLite file through QtSql's QSQLITE connection and, where
 * possible, the sqlite3 handle behind it. connect opens the named connection, installs the text
 * functions and the busy handler, and creates native statements unless the facade wants QtSql's;
 * it also records the file's device and inode. setUp follows connect to choose the journal, and
 * disconnect drops kept statements before closing. open, forEach and execute go to the native
 * statements when they exist, else to QtSql. The static helpers need no connection; inspect reads
 * a file through its own read-only handle.
 */
#include "platform/database/sqliteengine.h"
#include "platform/database/busywait.h"
#include "platform/database/sqliteextensions.h"
#include "platform/database/sqlitestatements.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace {

// A numeric native code gives the kind through kindOfCode and is kept; a missing or non-numeric
// code becomes Kind::Other with code 0.
DatabaseError sqliteError(const QSqlError& e)
{
    bool numeric = false;
    const int code = e.nativeErrorCode().toInt(&numeric);
    return DatabaseError(QtSqlStatements::engineText(e),
                         numeric ? SqliteEngine::kindOfCode(code) : DatabaseError::Kind::Other, numeric ? code : 0);
}

QtSqlStatements::Rules qtSqlRules()
{
    QtSqlStatements::Rules rules;
    rules.failure = sqliteError;
    return rules;
}

// False when stat fails, as for a missing file. Device and inode together tell a file put in place
// under the same name from the one opened.
bool identityOf(const QString& path, quint64& device, quint64& inode)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    device = quint64(st.st_dev);
    inode = quint64(st.st_ino);
    return true;
}

} // namespace

SqliteEngine::SqliteEngine(Database& db, BusyWait& wait)
    : DatabaseEngine(db, Database::Engine::Sqlite, true), m_wait(wait), m_qtSql(qtSqlRules(), m_lastInsertId)
{
}

SqliteEngine::~SqliteEngine() = default;

DatabaseError::Kind SqliteEngine::kindOfCode(int code)
{
    // Extended codes carry their primary code in the low byte, so masking maps
    // SQLITE_BUSY_SNAPSHOT (517, 0x205) to SQLITE_BUSY (5).
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DatabaseError::Kind::Busy;
    case SQLITE_FULL:
        return DatabaseError::Kind::Full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return DatabaseError::Kind::ReadOnly;
    case SQLITE_NOTADB:
        return DatabaseError::Kind::NotADatabase;
    case SQLITE_CORRUPT:
        return DatabaseError::Kind::Corrupt;
    case SQLITE_CANTOPEN:
        return DatabaseError::Kind::CantOpen;
    case SQLITE_IOERR:
        return DatabaseError::Kind::IoError;
    default:
        return DatabaseError::Kind::Other;
    }
}

void SqliteEngine::connect(const QString& path, Database::OpenMode mode)
{
    // State from an earlier connection is cleared first, so a throw below leaves no stale identity
    // or journal mode behind.
    m_path = path;
    m_file = {};
    m_journalMode.clear();
    // Only ExistingFile insists on the file; in any other mode SQLite creates a missing one on
    // open.
    if (mode == Database::OpenMode::ExistingFile && !QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("unable to open database file: %1").arg(path), DatabaseError::Kind::CantOpen);

    {
        // The inner scope ends this QSqlDatabase copy before the function returns; removeDatabase
        // wants no copy alive, which is why db is emptied before each removeDatabase below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QtSqlStatements::connectionName);
        db.setDatabaseName(path);
        if (!db.open()) {
            const DatabaseError error = sqliteError(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QtSqlStatements::connectionName);
            throw error;
        }
        // Installed right after opening, before any statement runs, so every statement on the
        // connection can use the collation, like and DateValue.
        const int rc = SqliteExtensions::install(db.driver()->handle());
        if (rc != 0) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QtSqlStatements::connectionName);
            throw DatabaseError(QStringLiteral("cannot register the text functions (SQLite code %1)").arg(rc));
        }
        if (sqlite3* handle = SqliteExtensions::nativeHandle(db.driver()->handle())) {
            // Another workstation's lock makes us wait (and the windows show it) instead of failing.
            sqlite3_busy_handler(handle, &SqliteEngine::onBusy, this);
            // m_native stays null when the facade asks for QtSql statements, and every call then
            // goes through m_qtSql.
            if (!m_db.qtSqlStatements())
                m_native = std::make_unique<SqliteStatements>(handle);
        }
    }
    // Taken after opening, so a file that open just created has an identity too; known stays false
    // when stat fails.
    FileIdentity id;
    id.known = identityOf(path, id.device, id.inode);
    m_file = id;
}

void SqliteEngine::setUp()
{
    // WAL cannot work over a network share: its shared memory index needs one host.
    const bool network = m_db.rollbackJournal() || isOnNetworkFileSystem(m_path);
    Query journal =
        m_db.open(network ? QStringLiteral("PRAGMA journal_mode=DELETE") : QStringLiteral("PRAGMA journal_mode=WAL"));
    m_journalMode = journal.text(QStringLiteral("journal_mode")).toLower();
    m_db.execute(QStringLiteral("PRAGMA synchronous=FULL"));
}

void SqliteEngine::disconnect()
{
    // Kept statements hold the connection open: they go before it is closed.
    m_native.reset();
    m_qtSql.clear();
    QtSqlStatements::closeConnection();
}

Query SqliteEngine::open(const QString& sql, const Params& params)
{
    // The branch is fixed by connect: m_native either exists for the whole connection or not at
    // all.
    if (m_native)
        return m_native->open(sql, params);
    return m_qtSql.open(sql, params);
}

void SqliteEngine::forEach(const QString& sql, const Params& params,
                           const std::function<void(const Query& row)>& visit)
{
    if (m_native)
        m_native->forEach(sql, params, visit);
    else
        m_qtSql.forEach(sql, params, visit);
}

int SqliteEngine::execute(const QString& sql, const Params& params)
{
    if (!m_native)
        return m_qtSql.execute(sql, params);
    const int affected = m_native->execute(sql, params);
    // sqlite3_last_insert_rowid keeps the connection's last insert, so after an UPDATE it still
    // gives the earlier id; only 0, before any insert, leaves m_lastInsertId as it was.
    if (const qint64 id = m_native->lastInsertId(); id != 0)
        m_lastInsertId = int(id);
    return affected;
}

void SqliteEngine::executeScript(const QString& sql)
{
    // Runs on the native handle of the QtSql connection whichever statement path is in use;
    // passing false keeps database() from opening the connection.
    const QSqlDatabase db = QSqlDatabase::database(QtSqlStatements::connectionName, false);
    const QString error = SqliteExtensions::executeScript(db.driver()->handle(), sql);
    if (!error.isEmpty())
        throw DatabaseError(error);
}

QMap<QString, QStringList> SqliteEngine::tables()
{
    // Reads through a separate read-only handle, so changes not yet committed on this connection
    // are not seen.
    return inspect(m_path);
}

bool SqliteEngine::rerunsAfter(const DatabaseError& e) const
{
    // Only another connection's lock passes; a table locked by this connection stays so.
    return (e.engineCode() & 0xff) == SQLITE_BUSY;
}

QString SqliteEngine::replacementNotice() const
{
    // Without an identity taken at connect there is nothing to compare, so no notice is given.
    if (!m_file.known)
        return {};
    quint64 device = 0;
    quint64 inode = 0;
    // A file that is gone (stat fails) or that has another device or inode counts as replaced.
    if (identityOf(m_path, device, inode) && device == m_file.device && inode == m_file.inode)
        return {};
    return fileReplacedMessage(m_path);
}

int SqliteEngine::onBusy(void* self, int count)
{
    // SQLite passes the number of earlier calls for the same wait; nonzero makes it try again, 0
    // makes the statement fail with SQLITE_BUSY.
    return static_cast<SqliteEngine*>(self)->m_wait.pause(count) ? 1 : 0;
}

void SqliteEngine::compact()
{
    // VACUUM rebuilds the file in place within one transaction: it is whole before and after.
    m_db.execute(QStringLiteral("VACUUM"));
}

QString SqliteEngine::backupTo(const QString& file)
{
    // The copy is never readable by more people than the file it copies.
    struct stat source{};
    // Only the permission bits are copied, and only when the source can be stat'ed; the result of
    // chmod is not checked.
    if (::stat(QFile::encodeName(m_path).constData(), &source) == 0)
        ::chmod(QFile::encodeName(file).constData(), source.st_mode & 0777);
    // VACUUM INTO runs as a statement, so a dropped connection is reopened first.
    if (!m_db.isConnected())
        m_db.reconnect();
    // A compacted copy, of what was committed: it only reads, beside any writer.
    m_db.execute(QStringLiteral("VACUUM INTO :File"), {{QStringLiteral("File"), file}});
    return {};
}

void SqliteEngine::finishCreation()
{
    // The WAL folds into the file, which then stands alone under any name.
    m_db.execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
}

bool SqliteEngine::isDatabaseFile(const QString& path)
{
    QFile f(path);
    // The header text is 15 characters plus a zero byte; an empty, short or unreadable file gives
    // false.
    return f.open(QIODevice::ReadOnly) && f.read(16).startsWith("SQLite format 3");
}

void SqliteEngine::removeFile(const QString& path)
{
    // Each removal is tried on its own, so a missing -wal or -shm file does not stop the others.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
}

bool SqliteEngine::isOnNetworkFileSystem(const QString& path)
{
    const QFileInfo fi(path);
    // statfs is asked about the directory, which exists even before the file does; a failed statfs
    // counts as local, which leads setUp to WAL.
    const QByteArray dir = QFile::encodeName(fi.isDir() ? fi.absoluteFilePath() : fi.absolutePath());
    struct statfs st{};
    if (statfs(dir.constData(), &st) != 0)
        return false;
    switch (static_cast<unsigned long>(st.f_type)) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
        return true;
    default:
        return false;
    }
}

QString SqliteEngine::fileReplacedMessage(const QString& path)
{
    // The message names the path in the platform's separators.
    return QStringLiteral("Файл базы данных \"%1\" был удалён или заменён. Данные не сохранены.\n"
                          "Войдите в программу снова; если файл не вернётся на место, обратитесь к администратору.")
        .arg(QDir::toNativeSeparators(path));
}

QMap<QString, QStringList> SqliteEngine::inspect(const QString& path)
{
    const QFileInfo info(path);
    // Unlike connect, inspect never creates a file.
    if (!info.isFile())
        throw DatabaseError(QStringLiteral("unable to open database file: %1").arg(path), DatabaseError::Kind::CantOpen);
    // Read-only, and a file in WAL form that nobody has open is read as immutable: a read-only
    // reader of such a file would otherwise create -wal and -shm files and leave them behind.
    QByteArray uri = QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded() + "?mode=ro";
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray header = f.read(20);
            // Offset 18 of the header is the file's write version, which is 2 for WAL; a short
            // read leaves wal false.
            const bool wal = header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2;
            if (wal && !QFileInfo::exists(path + QStringLiteral("-wal")))
                uri += "&immutable=1";
        }
    }
    sqlite3* handle = nullptr;
    // The handle belongs to this call, so every failure closes it before throwing; sqlite3_open_v2
    // may hand out a handle even when it fails, and that one is closed too.
    auto fail = [&](const QString& text, int code) -> DatabaseError {
        if (handle)
            sqlite3_close_v2(handle);
        return DatabaseError(text, kindOfCode(code));
    };
    int rc = sqlite3_open_v2(uri.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK)
        throw fail(handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("unable to open database file"), rc);
    // A writer elsewhere makes these reads wait up to 30 seconds before they fail as busy.
    sqlite3_busy_timeout(handle, 30000);

    QMap<QString, QStringList> tables;
    auto each = [&](const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr);
        if (rc != SQLITE_OK)
            throw fail(QString::fromUtf8(sqlite3_errmsg(handle)), sqlite3_extended_errcode(handle));
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            row(stmt);
        // The statement is finalized before the step result is checked, so a failing step leaves
        // nothing open when fail closes the handle.
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw fail(QString::fromUtf8(sqlite3_errmsg(handle)), sqlite3_extended_errcode(handle));
    };
    auto text = [](sqlite3_stmt* stmt, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
    };
    // Tables become map keys with empty lists; the loop then fills each list in key order, which
    // QMap keeps sorted by name.
    each("SELECT name FROM sqlite_master WHERE type='table'", [&](sqlite3_stmt* stmt) { tables.insert(text(stmt, 0), {}); });
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        QByteArray sql = "SELECT name FROM pragma_table_info('";
        // The name stands inside a quoted string, so each single quote is doubled: it's becomes
        // 'it''s'.
        sql += QString(it.key()).replace(QLatin1Char('\''), QStringLiteral("''")).toUtf8() + "')";
        each(sql, [&](sqlite3_stmt* stmt) { it.value() << text(stmt, 0); });
    }
    sqlite3_close(handle);
    return tables;
}
