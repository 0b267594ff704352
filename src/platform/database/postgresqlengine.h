#pragma once

#include "platform/database/engine.h"
#include "platform/database/qtsqlstatements.h"

/// The database on a PostgreSQL server (QtSql's QPSQL driver), named by an address that the client
/// library reads: the workstation's time zone and a check that the database folds Russian letter
/// case, INSERT handing back the new row's ID, the server's SQLSTATE as the kind of a failure, a
/// dropped line noticed, VACUUM (FULL, ANALYZE) to compact and a pg_dump archive as the copy.
class PostgreSqlEngine : public DatabaseEngine
{
public:
    explicit PostgreSqlEngine(Database& db);

    void connect(const QString& address, Database::OpenMode mode) override;
    void setUp() override;
    void disconnect() override;

    Query open(const QString& sql, const Params& params) override;
    void forEach(const QString& sql, const Params& params,
                 const std::function<void(const Query& row)>& visit) override;
    int execute(const QString& sql, const Params& params) override;
    void executeScript(const QString& sql) override;
    void schemaChanged() override { readIdentityTables(); }
    QMap<QString, QStringList> tables() override;

    bool rerunsAfter(const DatabaseError& e) const override;
    bool lineDropped(const DatabaseError& e, bool inTransaction) override;
    // The address names the same database for as long as the server serves it.
    QString replacementNotice() const override { return {}; }

    void compact() override;
    QString backupProblem() const override;
    QString backupTo(const QString& file) override;

    /// True for a connection URI of the client library (postgresql://... or postgres://...).
    static bool isAddress(const QString& target);
    /// The tables of the database at address, read on a short connection of its own (see
    /// Database::inspect()).
    static QMap<QString, QStringList> inspect(const QString& address);

private:
    QtSqlStatements::Rules statementRules();
    void readIdentityTables();
    QString idReturningForm(const QString& sql) const;

    QString m_address;
    QStringList m_identityTables; // tables whose INSERT gives back the new ID
    QtSqlStatements m_statements;
};
