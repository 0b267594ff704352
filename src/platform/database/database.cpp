#include "platform/database/database.h"
#include "platform/database/serveraddress.h"
#include "platform/database/sqliteextensions.h"
#include "platform/database/sqlitestatements.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <optional>
#include <sys/stat.h>
#include <sys/vfs.h>

namespace {

const QString connectionName = QStringLiteral("veskora");
constexpr qsizetype maxKeptStatements = 256;

QString engineMessage(const QSqlError& e)
{
    QString db = e.databaseText().trimmed();
    // The server driver appends the SQLSTATE in brackets, empty when the line itself failed.
    if (db.endsWith(QLatin1String("()")))
        db = db.chopped(2).trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
}

// The server driver frees each kept statement on the server when it is dropped; on a line that is
// gone that fails with a warning per statement, which says nothing a user could act on.
QtMessageHandler g_nextMessageHandler = nullptr;

void withoutStatementFreeingWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("Unable to free statement")))
        return;
    if (g_nextMessageHandler)
        g_nextMessageHandler(type, context, message);
}

void silenceStatementFreeing()
{
    // Installed again on each connection: a handler installed meanwhile (a test framework's) stays next.
    const QtMessageHandler previous = qInstallMessageHandler(withoutStatementFreeingWarnings);
    if (previous != withoutStatementFreeingWarnings)
        g_nextMessageHandler = previous;
}

DatabaseError qtSqlError(const QSqlError& e, Database::Engine engine = Database::Engine::Sqlite)
{
    if (engine == Database::Engine::PostgreSql) {
        // The server's code is its SQLSTATE: a lock given up on, a deadlock broken or a
        // snapshot that cannot be serialised all mean another workstation was in the way.
        static const QStringList busy = {QStringLiteral("40P01"), QStringLiteral("40001"), QStringLiteral("55P03")};
        const QString state = e.nativeErrorCode();
        // An administrator's or a crashed server's end of the connection, or a line that failed.
        const bool lineEnded = state.startsWith(QLatin1String("08")) || state == QLatin1String("57P01") ||
                               state == QLatin1String("57P02") || state == QLatin1String("57P03");
        const auto kind = busy.contains(state)                 ? DatabaseError::Kind::Busy
                          : state == QLatin1String("53100") ? DatabaseError::Kind::Full
                          : lineEnded                       ? DatabaseError::Kind::ConnectionLost
                                                            : DatabaseError::Kind::Other;
        return DatabaseError(engineMessage(e), kind);
    }
    bool numeric = false;
    const int code = e.nativeErrorCode().toInt(&numeric);
    return DatabaseError(engineMessage(e), numeric ? DatabaseError::kindOfSqliteCode(code) : DatabaseError::Kind::Other,
                         numeric ? code : 0);
}

// Statements the server cannot prepare (transaction control, maintenance, settings) run as they are.
bool preparable(const QString& sql)
{
    static const QRegularExpression dml(QStringLiteral(R"(^\s*(SELECT|INSERT|UPDATE|DELETE|WITH|VALUES)\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch();
}

void readRows(QSqlQuery& q, Query& result, bool oneRowOnly = false)
{
    const int columnCount = int(result.columns().size());
    while (q.next()) {
        if (oneRowOnly)
            result.clearRecords();
        for (int i = 0; i < columnCount; ++i)
            result.appendValue(q.value(i));
        result.endRecord();
        if (oneRowOnly)
            return;
    }
}

QStringList columnsOf(const QSqlQuery& q)
{
    QStringList columns;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        columns << rec.fieldName(i);
    return columns;
}

QVariant storedForm(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    default:
        return v;
    }
}

QVariant storedForm(const QVariant& v, Database::Engine engine)
{
    // The server's boolean columns take no numbers.
    if (engine == Database::Engine::PostgreSql && v.typeId() == QMetaType::Bool)
        return v;
    return storedForm(v);
}

} // namespace

// The QtSql path, for engines without a native one.
struct Database::KeptQuery
{
    QSqlQuery query;
    QStringList bound;      // placeholders bound the last time
    bool returnsId = false; // the server hands back the new row's ID
};

QSqlQuery& Database::prepared(const QString& sql, const Params& params)
{
    auto it = m_statements.find(sql);
    if (it == m_statements.end()) {
        // Texts built from values would pile up; the program's fixed ones are far fewer.
        if (m_statements.size() >= maxKeptStatements)
            m_statements.clear();
        QSqlQuery q(QSqlDatabase::database(connectionName, false));
        q.setForwardOnly(true);
        QString text = sql;
        bool returnsId = false;
        if (m_engine == Engine::PostgreSql) {
            // The server has no last-insert ID of the connection: the INSERT hands it back.
            static const QRegularExpression insert(QStringLiteral(R"(^\s*INSERT\s+INTO\s+(\w+))"),
                                                   QRegularExpression::CaseInsensitiveOption);
            const auto m = insert.match(sql);
            if (m.hasMatch() && m_identityTables.contains(m.captured(1).toLower())) {
                text += QStringLiteral(" RETURNING ID");
                returnsId = true;
            }
        }
        if (!q.prepare(text))
            throw qtSqlError(q.lastError(), m_engine);
        it = m_statements.insert(sql, std::make_shared<KeptQuery>(KeptQuery{std::move(q), {}, returnsId}));
    }
    KeptQuery& kept = **it;
    QSqlQuery& q = kept.query;
    QStringList bound;
    for (const auto& [name, value] : params) {
        const QString placeholder = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
        q.bindValue(placeholder, storedForm(value, m_engine));
        bound << placeholder;
    }
    // A kept query keeps its values too: a placeholder left out is null, not last time's value.
    for (const QString& placeholder : std::as_const(kept.bound))
        if (!bound.contains(placeholder))
            q.bindValue(placeholder, QVariant());
    kept.bound = bound;
    if (!q.exec()) {
        const DatabaseError error = qtSqlError(q.lastError(), m_engine);
        q.finish();
        throw error;
    }
    if (kept.returnsId && q.next())
        m_lastInsertId = q.value(0).toInt();
    return q;
}

bool Database::isServerAddress(const QString& target)
{
    return target.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           target.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

QString Database::shownAddress(const QString& target)
{
    if (!isServerAddress(target))
        return target;
    return ServerAddress::withoutPassword(target);
}

void Database::runUnprepared(const QString& sql)
{
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    if (!q.exec(sql))
        throw qtSqlError(q.lastError(), m_engine);
}

namespace {

// A QtSql connection of that name to the server at address; throws with the client library's
// message when it cannot be opened (nothing is left registered then).
void openServer(const QString& address, const QString& name)
{
    // The client library's own parser: the same reading of the address as when it connects.
    const ServerAddress parsed(address);
    if (!parsed.isValid() || parsed.databaseName().isEmpty())
        throw DatabaseError(QStringLiteral("Адрес сервера PostgreSQL указан неверно: %1\n"
                                           "Нужен вид postgresql://пользователь:пароль@сервер:порт/база.%2")
                                .arg(Database::shownAddress(address),
                                     parsed.error().isEmpty() ? QString() : QStringLiteral("\n\n") + parsed.error()));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        throw DatabaseError(QStringLiteral("Не установлен драйвер PostgreSQL для Qt (пакет libqt6sql6-psql)."));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(parsed.host());
    bool plainPort = false;
    if (const int port = parsed.port().toInt(&plainPort); plainPort)
        db.setPort(port);
    db.setUserName(parsed.user());
    db.setPassword(parsed.password());
    db.setDatabaseName(parsed.databaseName());
    // The address's other options (sslmode=require, ...) go to the client library as they are.
    QList<std::pair<QString, QString>> given = parsed.options();
    if (!plainPort && !parsed.port().isEmpty())
        given.append({QStringLiteral("port"), parsed.port()}); // one port per host of a list
    QStringList options;
    bool timeout = false;
    bool application = false;
    for (const auto& [key, value] : std::as_const(given)) {
        // The driver joins the options with blanks: a value is quoted as the library reads it.
        QString quoted = value;
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'\'', QStringLiteral("\\'"));
        options << key + QStringLiteral("='") + quoted + u'\'';
        timeout = timeout || key == QLatin1String("connect_timeout");
        application = application || key == QLatin1String("application_name");
    }
    if (!timeout)
        options << QStringLiteral("connect_timeout=10");
    if (!application)
        options << QStringLiteral("application_name=Veskora");
    db.setConnectOptions(options.join(QLatin1Char(';')));
    if (!db.open()) {
        const DatabaseError error = qtSqlError(db.lastError(), Database::Engine::PostgreSql);
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw error;
    }
}

// Compared text ignores letter case through lower(), which knows only the letters of the
// database's character type: in a "C" database Cyrillic names would differ by case.
void checkCaseFolding(const QSqlDatabase& db, const QString& address)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT lower('ЁЖZ')='ёжz'")) || !q.next())
        throw qtSqlError(q.lastError(), Database::Engine::PostgreSql);
    if (!q.value(0).toBool())
        throw DatabaseError(QStringLiteral("База данных %1 создана с типом символов, в котором нет русских "
                                           "строчных и прописных букв.\nСоздайте ее заново в кодировке UTF8 "
                                           "с локалью, знающей все алфавиты (например, ru_RU.UTF-8 или ICU \"ru\").")
                                .arg(Database::shownAddress(address)));
}

const char* const tablesOnServer = "SELECT table_name, column_name FROM information_schema.columns WHERE "
                                   "table_schema=current_schema() ORDER BY table_name, ordinal_position";

// The tables of a server database, read on a connection of its own: the shared one stays as it is.
QMap<QString, QStringList> inspectServer(const QString& address)
{
    static const QString name = QStringLiteral("veskora-inspect");
    openServer(address, name);
    QMap<QString, QStringList> result;
    std::optional<DatabaseError> error;
    try {
        checkCaseFolding(QSqlDatabase::database(name, false), address);
    } catch (const DatabaseError& e) {
        error = e;
    }
    if (!error) {
        QSqlQuery q(QSqlDatabase::database(name, false));
        if (q.exec(QLatin1String(tablesOnServer))) {
            while (q.next())
                result[q.value(0).toString()] << q.value(1).toString();
        } else {
            error = qtSqlError(q.lastError(), Database::Engine::PostgreSql);
        }
    }
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    if (error)
        throw *error;
    return result;
}

} // namespace

void Database::connectServer(const QString& address)
{
    silenceStatementFreeing();
    openServer(address, connectionName);
    m_engine = Engine::PostgreSql;
    m_connected = true;
    try {
        runUnprepared(QStringLiteral("SET client_min_messages TO warning"));
        // Defaults such as the log's event time use 'now' in the workstation's time, as on a file.
        static const QRegularExpression zoneName(QStringLiteral(R"(^[A-Za-z0-9_/+-]+$)"));
        const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
        if (zoneName.match(zone).hasMatch()) {
            try {
                runUnprepared(QStringLiteral("SET TIME ZONE '%1'").arg(zone));
            } catch (const DatabaseError&) {
                // A zone the server does not know: its own stays.
            }
        }
        checkCaseFolding(QSqlDatabase::database(connectionName, false), address);
        readIdentityTables();
    } catch (const DatabaseError&) {
        disconnect();
        throw;
    }
}

void Database::readIdentityTables()
{
    m_identityTables.clear();
    if (m_engine != Engine::PostgreSql)
        return;
    const Query q = open(QStringLiteral("SELECT table_name FROM information_schema.columns WHERE "
                                        "table_schema=current_schema() AND column_name='id' AND is_identity='YES'"));
    for (int i = 0; i < q.recordCount(); ++i)
        m_identityTables << q.textAt(i, 0).toLower();
    // Statements prepared before the schema existed would not hand back IDs.
    m_statements.clear();
}

QMap<QString, QStringList> Database::tables()
{
    ensureUsable();
    if (m_engine == Engine::Sqlite)
        return inspect(m_path);
    QMap<QString, QStringList> result;
    const Query q = open(QLatin1String(tablesOnServer));
    for (int i = 0; i < q.recordCount(); ++i)
        result[q.textAt(i, 0)] << q.textAt(i, 1);
    return result;
}

Database& Database::instance()
{
    static Database db;
    return db;
}

// QtSql's registry of connections may already be gone when statics are destroyed at exit,
// so the connection is closed by whoever opened it, not here.
Database::~Database() = default;

bool Database::isOnNetworkFileSystem(const QString& path)
{
    const QFileInfo fi(path);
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

namespace {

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

QString Database::fileReplacedMessage(const QString& path)
{
    return QStringLiteral("Файл базы данных \"%1\" был удалён или заменён. Данные не сохранены.\n"
                          "Войдите в программу снова; если файл не вернётся на место, обратитесь к администратору.")
        .arg(QDir::toNativeSeparators(path));
}

// A statement's stay on the connection: refuses one started from inside a busy wait (the engine
// cannot take a statement from its own busy handler) and tells the observer when a wait is over.
struct Database::CallScope
{
    explicit CallScope(Database& db) : m_db(db)
    {
        if (db.m_inObserver)
            throw DatabaseError(QStringLiteral("database is locked"), DatabaseError::Kind::Busy);
        db.m_busySince.invalidate();
    }
    ~CallScope() { m_db.endWait(); }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    Database& m_db;
};

int Database::onBusy(void* self, int count)
{
    auto* db = static_cast<Database*>(self);
    // One wait for the whole statement, however often it is run again.
    if (!db->m_busySince.isValid())
        db->m_busySince.start();
    const qint64 waited = db->m_busySince.elapsed();
    if (waited >= db->m_busyTimeoutMs)
        return 0;
    // Short locks are the everyday case: say nothing about them.
    constexpr qint64 quietMs = 250;
    if (db->m_busyObserver && !db->m_waitShown && waited >= quietMs) {
        db->m_waitShown = true;
        db->m_inObserver = true;
        db->m_busyObserver->waitStarted();
        db->m_inObserver = false;
    }
    const int pause = count < 3 ? 1 : count < 8 ? 5 : 25;
    sqlite3_sleep(int(qMin<qint64>(pause, db->m_busyTimeoutMs - waited)));
    if (db->m_waitShown && db->m_busyObserver) {
        db->m_inObserver = true;
        db->m_busyObserver->stillWaiting();
        db->m_inObserver = false;
    }
    return 1;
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
            if (!rerunnable || !rerunsAfter(e) || !m_connected)
                throw;
            // Pauses, shows the wait like any other, and says when the timeout is over.
            if (onBusy(this, attempt) == 0)
                throw;
        }
    }
}

bool Database::rerunsAfter(const DatabaseError& e) const
{
    // Only another connection's lock passes; a table locked by this connection stays so.
    if (m_engine == Engine::Sqlite)
        return (e.engineCode() & 0xff) == SQLITE_BUSY;
    return e.kind() == DatabaseError::Kind::Busy;
}

void Database::endWait()
{
    if (!m_waitShown)
        return;
    m_waitShown = false;
    if (m_busyObserver) {
        m_inObserver = true;
        m_busyObserver->waitEnded();
        m_inObserver = false;
    }
}

QMap<QString, QStringList> Database::inspect(const QString& path)
{
    if (isServerAddress(path))
        return inspectServer(path);
    const QFileInfo info(path);
    if (!info.isFile())
        throw DatabaseError(QStringLiteral("unable to open database file: %1").arg(path), DatabaseError::Kind::CantOpen);
    // Read-only, and a file in WAL form that nobody has open is read as immutable: a read-only
    // reader of such a file would otherwise create -wal and -shm files and leave them behind.
    QByteArray uri = QUrl::fromLocalFile(info.absoluteFilePath()).toEncoded() + "?mode=ro";
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray header = f.read(20);
            const bool wal = header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2;
            if (wal && !QFileInfo::exists(path + QStringLiteral("-wal")))
                uri += "&immutable=1";
        }
    }
    sqlite3* handle = nullptr;
    auto fail = [&](const QString& text, int code) -> DatabaseError {
        if (handle)
            sqlite3_close_v2(handle);
        return DatabaseError(text, DatabaseError::kindOfSqliteCode(code));
    };
    int rc = sqlite3_open_v2(uri.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK)
        throw fail(handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QStringLiteral("unable to open database file"), rc);
    sqlite3_busy_timeout(handle, 30000);

    QMap<QString, QStringList> tables;
    auto each = [&](const QByteArray& sql, const std::function<void(sqlite3_stmt*)>& row) {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(handle, sql.constData(), -1, &stmt, nullptr);
        if (rc != SQLITE_OK)
            throw fail(QString::fromUtf8(sqlite3_errmsg(handle)), sqlite3_extended_errcode(handle));
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            row(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw fail(QString::fromUtf8(sqlite3_errmsg(handle)), sqlite3_extended_errcode(handle));
    };
    auto text = [](sqlite3_stmt* stmt, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
    };
    each("SELECT name FROM sqlite_master WHERE type='table'", [&](sqlite3_stmt* stmt) { tables.insert(text(stmt, 0), {}); });
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        QByteArray sql = "SELECT name FROM pragma_table_info('";
        sql += QString(it.key()).replace(QLatin1Char('\''), QStringLiteral("''")).toUtf8() + "')";
        each(sql, [&](sqlite3_stmt* stmt) { it.value() << text(stmt, 0); });
    }
    sqlite3_close(handle);
    return tables;
}

void Database::connect(const QString& path, OpenMode mode)
{
    disconnect();
    m_path = path;
    m_file = {};
    m_engine = Engine::Sqlite;
    m_journalMode.clear();
    if (isServerAddress(path)) {
        connectServer(path);
        return;
    }
    if (mode == OpenMode::ExistingFile && !QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("unable to open database file: %1").arg(path), DatabaseError::Kind::CantOpen);

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        if (!db.open()) {
            const DatabaseError error = qtSqlError(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw error;
        }
        const int rc = SqliteExtensions::install(db.driver()->handle());
        if (rc != 0) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw DatabaseError(QStringLiteral("cannot register the text functions (SQLite code %1)").arg(rc));
        }
        if (sqlite3* handle = SqliteExtensions::nativeHandle(db.driver()->handle())) {
            // Another workstation's lock makes us wait (and the windows show it) instead of failing.
            sqlite3_busy_handler(handle, &Database::onBusy, this);
            if (!m_qtSqlStatements)
                m_native = std::make_unique<SqliteStatements>(handle);
        }
    }
    m_connected = true;
    FileIdentity id;
    id.known = identityOf(path, id.device, id.inode);
    m_file = id;

    try {
        // WAL cannot work over a network share: its shared memory index needs one host.
        const bool network = m_rollbackJournal || isOnNetworkFileSystem(path);
        Query journal = open(network ? QStringLiteral("PRAGMA journal_mode=DELETE")
                                  : QStringLiteral("PRAGMA journal_mode=WAL"));
        m_journalMode = journal.text(QStringLiteral("journal_mode")).toLower();
        execute(QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (const DatabaseError&) {
        // A file that is no database: keep no half-open connection.
        disconnect();
        throw;
    }
}

void Database::forgetStatements()
{
    // Kept statements hold the connection open: they go before it is closed.
    m_native.reset();
    m_statements.clear();
}

void Database::disconnect()
{
    forgetStatements();
    m_identityTables.clear();
    m_serverLost = false;
    m_transactionDepth = 0;
    m_connected = false;
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

void Database::reconnect()
{
    const QString path = m_path;
    connect(path);
}

void Database::ensureUsable() const
{
    if (!m_connected)
        throw DatabaseError(QStringLiteral("Нет соединения с базой данных."));
}

bool Database::fileUnchanged() const
{
    if (!m_file.known)
        return true;
    quint64 device = 0;
    quint64 inode = 0;
    return identityOf(m_path, device, inode) && device == m_file.device && inode == m_file.inode;
}

void Database::checkFileUnchanged()
{
    if (fileUnchanged())
        return;
    // Whatever would be written now would land in a file nobody sees, or be mixed into another.
    const QString message = fileReplacedMessage(m_path);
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

Query Database::open(const QString& sql, const Params& params)
{
    returnToServer();
    ensureUsable();
    CallScope scope(*this);
    try {
        return rerunWhileBusy(m_transactionDepth == 0, [&] { return openOnce(sql, params); });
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
    return rerunWhileBusy(m_transactionDepth == 0, [&] { return openOnce(sql, params); });
}

DatabaseError Database::lostLine(const DatabaseError& e)
{
    return DatabaseError(e.engineText(), DatabaseError::Kind::ConnectionLost, e.engineCode());
}

bool Database::lineDropped(const DatabaseError& e) const
{
    if (e.kind() == DatabaseError::Kind::ConnectionLost)
        return true;
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver hands out the client library's connection (its struct is named pg_conn).
    if (handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0)) {
        PGconn* connection = *static_cast<PGconn* const*>(handle.data());
        if (!connection || PQstatus(connection) == CONNECTION_BAD)
            return true;
    }
    // Inside a transaction a probe fails by itself once a statement has failed.
    if (m_transactionDepth > 0)
        return false;
    QSqlQuery probe(db);
    return !probe.exec(QStringLiteral("SELECT 1"));
}

// A server that was restarted, or a network that dropped the line, ends the connection: the
// program reconnects (outside a transaction) rather than fail on every statement until restarted.
Database::Line Database::lineAfterFailure(const DatabaseError& e)
{
    if (m_engine != Engine::PostgreSql || !m_connected || !lineDropped(e))
        return Line::Fine;
    if (m_transactionDepth > 0) {
        // The server has ended the transaction with the line; the next statement finds a new one.
        m_serverLost = true;
        return Line::Lost;
    }
    try {
        connect(m_path);
    } catch (const DatabaseError&) {
        // Still out of reach: the next statement tries again.
        m_serverLost = true;
        return Line::Lost;
    }
    return Line::Restored;
}

void Database::returnToServer()
{
    if (!m_serverLost)
        return;
    try {
        connect(m_path);
    } catch (const DatabaseError& e) {
        m_serverLost = true; // and again with the next statement
        throw lostLine(e);
    }
}

Query Database::openOnce(const QString& sql, const Params& params)
{
    if (m_native)
        return m_native->open(sql, params);
    if (m_engine == Engine::PostgreSql && !preparable(sql)) {
        QSqlQuery q(QSqlDatabase::database(connectionName, false));
        if (!q.exec(sql))
            throw qtSqlError(q.lastError(), m_engine);
        Query result(columnsOf(q));
        readRows(q, result);
        return result;
    }
    QSqlQuery& q = prepared(sql, params);
    Query result(columnsOf(q));
    readRows(q, result);
    const QSqlError error = q.lastError();
    q.finish();
    if (error.isValid())
        throw qtSqlError(error, m_engine);
    return result;
}

void Database::forEach(const QString& sql, const Params& params, const std::function<void(const Query& row)>& visit)
{
    returnToServer();
    ensureUsable();
    CallScope scope(*this);
    if (m_native) {
        m_native->forEach(sql, params, visit);
        return;
    }
    // A query of its own: the kept one of this text may be wanted by visit. The server's rows
    // come whole (not row by row), since visit may run statements on the same connection.
    try {
        forEachOnce(sql, params, visit);
    } catch (const DatabaseError& e) {
        // Not read again: visit has seen rows already.
        if (lineAfterFailure(e) == Line::Fine)
            throw;
        throw lostLine(e);
    }
}

void Database::forEachOnce(const QString& sql, const Params& params, const std::function<void(const Query& row)>& visit)
{
    QSqlQuery q(QSqlDatabase::database(connectionName, false));
    q.setForwardOnly(m_engine == Engine::Sqlite);
    if (!q.prepare(sql))
        throw qtSqlError(q.lastError(), m_engine);
    for (const auto& [name, value] : params)
        q.bindValue(name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name, storedForm(value, m_engine));
    if (!q.exec())
        throw qtSqlError(q.lastError(), m_engine);
    Query row(columnsOf(q));
    while (true) {
        readRows(q, row, true);
        if (row.isEmpty())
            break;
        visit(row);
        row.clearRecords();
    }
    if (const QSqlError error = q.lastError(); error.isValid())
        throw qtSqlError(error, m_engine);
}

int Database::execute(const QString& sql, const Params& params)
{
    returnToServer();
    ensureUsable();
    // Outside a transaction every change is a write transaction of its own.
    if (m_transactionDepth == 0)
        checkFileUnchanged();
    CallScope scope(*this);
    // A server's failed COMMIT has ended the transaction: running it again would report success.
    const bool rerunnable =
        m_transactionDepth == 0 || (m_engine == Engine::Sqlite && sql == QLatin1String("COMMIT"));
    try {
        return rerunWhileBusy(rerunnable, [&] { return executeOnce(sql, params); });
    } catch (const DatabaseError& e) {
        // Whether a change that met a dropped connection landed is unknown, so it is not made
        // again; the next statement finds a new connection.
        if (lineAfterFailure(e) == Line::Fine)
            throw;
        throw lostLine(e);
    }
}

int Database::executeOnce(const QString& sql, const Params& params)
{
    if (m_native) {
        const int affected = m_native->execute(sql, params);
        if (const qint64 id = m_native->lastInsertId(); id != 0)
            m_lastInsertId = int(id);
        return affected;
    }
    if (m_engine == Engine::PostgreSql) {
        if (!preparable(sql)) {
            // Transaction control: the server has no IMMEDIATE, its writers do not lock each other out.
            runUnprepared(sql.startsWith(QLatin1String("BEGIN")) ? QStringLiteral("BEGIN") : sql);
            return 0;
        }
        QSqlQuery& q = prepared(sql, params);
        const int affected = q.numRowsAffected();
        q.finish();
        return affected;
    }
    QSqlQuery& q = prepared(sql, params);
    const int affected = q.numRowsAffected();
    if (const QVariant id = q.lastInsertId(); id.isValid())
        m_lastInsertId = id.toInt();
    q.finish();
    return affected;
}

void Database::executeScript(const QString& sql)
{
    ensureUsable();
    if (m_transactionDepth == 0)
        checkFileUnchanged();
    CallScope scope(*this);
    if (m_engine == Engine::PostgreSql) {
        try {
            runUnprepared(sql);
        } catch (const DatabaseError& e) {
            if (lineAfterFailure(e) == Line::Fine)
                throw;
            throw lostLine(e);
        }
        readIdentityTables();
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const QString error = SqliteExtensions::executeScript(db.driver()->handle(), sql);
    if (!error.isEmpty())
        throw DatabaseError(error);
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
    checkFileUnchanged();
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
    if (m_serverLost)
        return;
    execute(QStringLiteral("ROLLBACK"));
}
