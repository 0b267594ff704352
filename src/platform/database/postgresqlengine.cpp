#include "platform/database/postgresqlengine.h"
#include "platform/database/serveraddress.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimeZone>

#include <libpq-fe.h>
#include <optional>

namespace {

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

DatabaseError serverError(const QSqlError& e)
{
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
    return DatabaseError(QtSqlStatements::engineText(e), kind);
}

// Statements the server cannot prepare (transaction control, maintenance, settings) run as they are.
bool preparable(const QString& sql)
{
    static const QRegularExpression dml(QStringLiteral(R"(^\s*(SELECT|INSERT|UPDATE|DELETE|WITH|VALUES)\b)"),
                                        QRegularExpression::CaseInsensitiveOption);
    return dml.match(sql).hasMatch();
}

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
        const DatabaseError error = serverError(db.lastError());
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
        throw serverError(q.lastError());
    if (!q.value(0).toBool())
        throw DatabaseError(QStringLiteral("База данных %1 создана с типом символов, в котором нет русских "
                                           "строчных и прописных букв.\nСоздайте ее заново в кодировке UTF8 "
                                           "с локалью, знающей все алфавиты (например, ru_RU.UTF-8 или ICU \"ru\").")
                                .arg(Database::shownAddress(address)));
}

const char* const tablesOnServer = "SELECT table_name, column_name FROM information_schema.columns WHERE "
                                   "table_schema=current_schema() ORDER BY table_name, ordinal_position";

QString noDumpProgramText()
{
    return QStringLiteral("Резервную копию базы данных на сервере PostgreSQL записывает программа pg_dump, "
                          "но она не установлена.\nУстановите пакет postgresql-client-15 и повторите.");
}

QString dumpProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
}

} // namespace

PostgreSqlEngine::PostgreSqlEngine(Database& db)
    : DatabaseEngine(db, Database::Engine::PostgreSql, false), m_statements(statementRules(), m_lastInsertId)
{
}

QtSqlStatements::Rules PostgreSqlEngine::statementRules()
{
    QtSqlStatements::Rules rules;
    rules.failure = serverError;
    // Its boolean columns take no numbers.
    rules.booleansAsNumbers = false;
    // visit may run statements on the same connection: the rows come whole, not row by row.
    rules.rowsOneByOne = false;
    rules.driverKnowsInsertId = false;
    rules.idReturningForm = [this](const QString& sql) { return idReturningForm(sql); };
    return rules;
}

void PostgreSqlEngine::connect(const QString& address, Database::OpenMode)
{
    // The database must exist: its owner makes it, whatever the mode.
    m_address = address;
    silenceStatementFreeing();
    openServer(address, QtSqlStatements::connectionName);
}

void PostgreSqlEngine::setUp()
{
    m_statements.executeUnprepared(QStringLiteral("SET client_min_messages TO warning"));
    // Defaults such as the log's event time use 'now' in the workstation's time, as on a file.
    static const QRegularExpression zoneName(QStringLiteral(R"(^[A-Za-z0-9_/+-]+$)"));
    const QString zone = QString::fromUtf8(QTimeZone::systemTimeZoneId());
    if (zoneName.match(zone).hasMatch()) {
        try {
            m_statements.executeUnprepared(QStringLiteral("SET TIME ZONE '%1'").arg(zone));
        } catch (const DatabaseError&) {
            // A zone the server does not know: its own stays.
        }
    }
    checkCaseFolding(QSqlDatabase::database(QtSqlStatements::connectionName, false), m_address);
    readIdentityTables();
}

void PostgreSqlEngine::disconnect()
{
    m_statements.clear();
    m_identityTables.clear();
    QtSqlStatements::closeConnection();
}

void PostgreSqlEngine::readIdentityTables()
{
    m_identityTables.clear();
    const Query q = m_db.open(QStringLiteral("SELECT table_name FROM information_schema.columns WHERE "
                                             "table_schema=current_schema() AND column_name='id' AND is_identity='YES'"));
    for (int i = 0; i < q.recordCount(); ++i)
        m_identityTables << q.textAt(i, 0).toLower();
    // Statements prepared before the schema existed would not hand back IDs.
    m_statements.clear();
}

QString PostgreSqlEngine::idReturningForm(const QString& sql) const
{
    // The server has no last-insert ID of the connection: the INSERT hands it back.
    static const QRegularExpression insert(QStringLiteral(R"(^\s*INSERT\s+INTO\s+(\w+))"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = insert.match(sql);
    if (m.hasMatch() && m_identityTables.contains(m.captured(1).toLower()))
        return sql + QStringLiteral(" RETURNING ID");
    return {};
}

Query PostgreSqlEngine::open(const QString& sql, const Params& params)
{
    if (!preparable(sql))
        return m_statements.openUnprepared(sql);
    return m_statements.open(sql, params);
}

void PostgreSqlEngine::forEach(const QString& sql, const Params& params,
                               const std::function<void(const Query& row)>& visit)
{
    m_statements.forEach(sql, params, visit);
}

int PostgreSqlEngine::execute(const QString& sql, const Params& params)
{
    if (!preparable(sql)) {
        // Transaction control: the server has no IMMEDIATE, its writers do not lock each other out.
        m_statements.executeUnprepared(sql.startsWith(QLatin1String("BEGIN")) ? QStringLiteral("BEGIN") : sql);
        return 0;
    }
    return m_statements.execute(sql, params);
}

void PostgreSqlEngine::executeScript(const QString& sql)
{
    m_statements.executeUnprepared(sql);
}

QMap<QString, QStringList> PostgreSqlEngine::tables()
{
    QMap<QString, QStringList> result;
    const Query q = m_db.open(QLatin1String(tablesOnServer));
    for (int i = 0; i < q.recordCount(); ++i)
        result[q.textAt(i, 0)] << q.textAt(i, 1);
    return result;
}

bool PostgreSqlEngine::rerunsAfter(const DatabaseError& e) const
{
    return e.kind() == DatabaseError::Kind::Busy;
}

bool PostgreSqlEngine::lineDropped(const DatabaseError& e, bool inTransaction)
{
    if (e.kind() == DatabaseError::Kind::ConnectionLost)
        return true;
    QSqlDatabase db = QSqlDatabase::database(QtSqlStatements::connectionName, false);
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The driver hands out the client library's connection (its struct is named pg_conn).
    if (handle.isValid() && (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0)) {
        PGconn* connection = *static_cast<PGconn* const*>(handle.data());
        if (!connection || PQstatus(connection) == CONNECTION_BAD)
            return true;
    }
    // Inside a transaction a probe fails by itself once a statement has failed.
    if (inTransaction)
        return false;
    QSqlQuery probe(db);
    return !probe.exec(QStringLiteral("SELECT 1"));
}

void PostgreSqlEngine::compact()
{
    // Each table is written anew and its statistics renewed; it runs outside any transaction.
    m_db.execute(QStringLiteral("VACUUM (FULL, ANALYZE)"));
}

QString PostgreSqlEngine::backupProblem() const
{
    return dumpProgram().isEmpty() ? noDumpProgramText() : QString();
}

// The password reaches pg_dump through its environment only: a command line is readable by every
// user of the machine.
QString PostgreSqlEngine::backupTo(const QString& file)
{
    const QString program = dumpProgram();
    if (program.isEmpty())
        return noDumpProgramText();
    // It holds the password hashes, the keys and every result: for its owner's eyes alone.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Wherever the address gives it: after the user name or as a password option.
    const QString password = ServerAddress(m_address).password();
    if (!password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), password);
    QProcess dump;
    dump.setProcessEnvironment(environment);
    dump.setProgram(program);
    // Host, port, user, database and the address's options, all but the password. Never a
    // prompt: a wrong password fails with the server's message instead.
    dump.setArguments({QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                       QStringLiteral("--file=") + file, QStringLiteral("--dbname=") + Database::shownAddress(m_address)});
    dump.setStandardInputFile(QProcess::nullDevice());
    dump.start();
    if (!dump.waitForStarted(-1))
        return dump.errorString();
    // As with compaction on a file, the window waits for the engine.
    dump.waitForFinished(-1);
    const QString errors = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
    if (dump.exitStatus() == QProcess::NormalExit && dump.exitCode() == 0)
        return QString();
    if (!errors.isEmpty())
        return errors;
    return dump.exitStatus() == QProcess::NormalExit
               ? QStringLiteral("pg_dump завершилась с кодом %1.").arg(dump.exitCode())
               : QStringLiteral("pg_dump завершилась аварийно.");
}

bool PostgreSqlEngine::isAddress(const QString& target)
{
    return target.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           target.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// Read on a connection of its own: the shared one stays as it is.
QMap<QString, QStringList> PostgreSqlEngine::inspect(const QString& address)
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
            error = serverError(q.lastError());
        }
    }
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
    if (error)
        throw *error;
    return result;
}
