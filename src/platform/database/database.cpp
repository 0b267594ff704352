#include "platform/database/database.h"
#include "platform/database/sqliteextensions.h"
#include "platform/database/sqlitestatements.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sys/vfs.h>

namespace {

const QString connectionName = QStringLiteral("veskora");
constexpr qsizetype maxKeptStatements = 256;

QString engineMessage(const QSqlError& e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text().trimmed() : db;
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

} // namespace

// The QtSql path, for engines without a native one.
struct Database::KeptQuery
{
    QSqlQuery query;
    QStringList bound; // placeholders bound the last time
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
        if (!q.prepare(sql))
            throw DatabaseError(engineMessage(q.lastError()));
        it = m_statements.insert(sql, std::make_shared<KeptQuery>(KeptQuery{std::move(q), {}}));
    }
    KeptQuery& kept = **it;
    QSqlQuery& q = kept.query;
    QStringList bound;
    for (const auto& [name, value] : params) {
        const QString placeholder = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
        q.bindValue(placeholder, storedForm(value));
        bound << placeholder;
    }
    // A kept query keeps its values too: a placeholder left out is null, not last time's value.
    for (const QString& placeholder : std::as_const(kept.bound))
        if (!bound.contains(placeholder))
            q.bindValue(placeholder, QVariant());
    kept.bound = bound;
    if (!q.exec()) {
        const QString message = engineMessage(q.lastError());
        q.finish();
        throw DatabaseError(message);
    }
    return q;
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

void Database::connect(const QString& path, OpenMode mode)
{
    disconnect();
    m_path = path;
    if (mode == OpenMode::ExistingFile && !QFileInfo(path).isFile())
        throw DatabaseError(QStringLiteral("unable to open database file: %1").arg(path));

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        // Another workstation's lock makes us wait instead of failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=30000"));
        if (!db.open()) {
            const QString message = engineMessage(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw DatabaseError(message);
        }
        const int rc = SqliteExtensions::install(db.driver()->handle());
        if (rc != 0) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(connectionName);
            throw DatabaseError(QStringLiteral("cannot register the text functions (SQLite code %1)").arg(rc));
        }
        if (sqlite3* handle = SqliteExtensions::nativeHandle(db.driver()->handle());
            handle && !m_qtSqlStatements)
            m_native = std::make_unique<SqliteStatements>(handle);
    }
    m_connected = true;

    try {
        // WAL cannot work over a network share: its shared memory index needs one host.
        const bool network = isOnNetworkFileSystem(path);
        Query mode = open(network ? QStringLiteral("PRAGMA journal_mode=DELETE")
                                  : QStringLiteral("PRAGMA journal_mode=WAL"));
        m_journalMode = mode.text(QStringLiteral("journal_mode")).toLower();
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
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    m_connected = false;
}

void Database::reconnect()
{
    const QString path = m_path;
    connect(path);
}

Query Database::open(const QString& sql, const Params& params)
{
    if (!m_connected)
        throw DatabaseError(QStringLiteral("Нет соединения с базой данных."));
    if (m_native)
        return m_native->open(sql, params);
    QSqlQuery& q = prepared(sql, params);
    QStringList columns;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        columns << rec.fieldName(i);
    const int columnCount = int(columns.size());
    Query result(std::move(columns));
    while (q.next()) {
        for (int i = 0; i < columnCount; ++i)
            result.appendValue(q.value(i));
        result.endRecord();
    }
    const QSqlError error = q.lastError();
    q.finish();
    if (error.isValid())
        throw DatabaseError(engineMessage(error));
    return result;
}

int Database::execute(const QString& sql, const Params& params)
{
    if (!m_connected)
        throw DatabaseError(QStringLiteral("Нет соединения с базой данных."));
    if (m_native) {
        const int affected = m_native->execute(sql, params);
        if (const qint64 id = m_native->lastInsertId(); id != 0)
            m_lastInsertId = int(id);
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
    if (!m_connected)
        throw DatabaseError(QStringLiteral("Нет соединения с базой данных."));
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    const QString error = SqliteExtensions::executeScript(db.driver()->handle(), sql);
    if (!error.isEmpty())
        throw DatabaseError(error);
}

void Database::beginTransaction()
{
    // Take the write lock at once, so that a busy file makes us wait here rather than fail later.
    execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void Database::commit()
{
    execute(QStringLiteral("COMMIT"));
}

void Database::rollback()
{
    execute(QStringLiteral("ROLLBACK"));
}
