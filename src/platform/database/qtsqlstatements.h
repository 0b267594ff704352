#pragma once

#include "platform/database/databaseerror.h"
#include "platform/database/query.h"

#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <utility>

class QSqlError;
class QSqlQuery;

/// Statements run through QtSql on the shared connection, each SQL text prepared once and kept
/// (up to a limit) until clear(). The path of every engine without a native one; each engine
/// gives its own rules for values, rows and failures.
class QtSqlStatements
{
public:
    using Params = QList<std::pair<QString, QVariant>>;

    /// The name of the process's shared connection in QtSql's registry, whatever its engine.
    static constexpr QLatin1StringView connectionName{"veskora"};

    struct Rules
    {
        /// The engine's error for a failure QtSql reports.
        DatabaseError (*failure)(const QSqlError& e) = nullptr;
        /// Booleans are bound as 1 and 0 (else as booleans).
        bool booleansAsNumbers = true;
        /// forEach() takes the driver's rows one at a time (else the driver reads them all first).
        bool rowsOneByOne = true;
        /// The driver knows the ID of the row an INSERT made.
        bool driverKnowsInsertId = true;
        /// The text to prepare instead for a statement that hands back the ID of the row it
        /// inserts as its result; empty for the text as it is. Asked once per text.
        std::function<QString(const QString& sql)> idReturningForm;
    };

    /// lastInsertId is where the ID of a new row goes.
    QtSqlStatements(Rules rules, int& lastInsertId);
    ~QtSqlStatements();

    Query open(const QString& sql, const Params& params);
    /// A query of its own (the kept one of this text may be wanted by visit), its rows handed to
    /// visit one at a time.
    void forEach(const QString& sql, const Params& params, const std::function<void(const Query&)>& visit);
    int execute(const QString& sql, const Params& params);
    /// Runs sql as it is, unprepared (statements a driver cannot prepare, scripts); returns its rows.
    Query openUnprepared(const QString& sql);
    void executeUnprepared(const QString& sql);
    /// Forgets the kept statements (they hold the connection open).
    void clear();

    /// Closes the shared connection and takes it out of QtSql's registry, if there is one.
    static void closeConnection();
    /// The engine's own text of a QtSql failure.
    static QString engineText(const QSqlError& e);

    QtSqlStatements(const QtSqlStatements&) = delete;
    QtSqlStatements& operator=(const QtSqlStatements&) = delete;

private:
    struct Kept;

    QSqlQuery& run(const QString& sql, const Params& params);
    QVariant stored(const QVariant& value) const;

    Rules m_rules;
    int& m_lastInsertId;
    QHash<QString, std::shared_ptr<Kept>> m_kept;
};
