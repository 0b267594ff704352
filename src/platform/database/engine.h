#pragma once

#include "platform/database/database.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

/// One kind of database behind the Database facade: how it connects, runs the program's statements,
/// names its failures, notices a connection gone bad, compacts and copies itself. The facade keeps
/// what holds for every engine (one statement at a time, the busy wait, transactions, what happens
/// when a connection is lost); each rule of one engine lives in its class alone.
///
/// An engine serves the one facade that made it and is used again for each connection of its
/// kind. Statements it runs for itself (settings, the schema's tables) go through that facade, so
/// that its waits and reconnecting apply to them too.
class DatabaseEngine
{
public:
    virtual ~DatabaseEngine() = default;

    Database::Engine kind() const { return m_kind; }

    /// Opens the connection to target (a file path or an address, as Database::connect() takes
    /// it). Throws DatabaseError and then leaves nothing open.
    virtual void connect(const QString& target, Database::OpenMode mode) = 0;
    /// The new connection's settings, once the facade counts it as connected; a failure here
    /// makes the facade disconnect again.
    virtual void setUp() = 0;
    /// Closes the connection, its kept statements first. Never called at exit: QtSql's registry
    /// of connections may be gone by then.
    virtual void disconnect() = 0;

    virtual Query open(const QString& sql, const Params& params) = 0;
    virtual void forEach(const QString& sql, const Params& params,
                         const std::function<void(const Query& row)>& visit) = 0;
    virtual int execute(const QString& sql, const Params& params) = 0;
    virtual void executeScript(const QString& sql) = 0;
    /// After a script: the tables may have changed under what the engine knows of them.
    virtual void schemaChanged() {}
    /// The ID the engine gave the row of the last INSERT.
    int lastInsertId() const { return m_lastInsertId; }
    /// A failed COMMIT keeps its transaction, so that it may be run again after a busy failure.
    bool commitSurvivesBusy() const { return m_commitSurvivesBusy; }

    /// The connected database's tables and their columns.
    virtual QMap<QString, QStringList> tables() = 0;

    /// True when the statement that failed so only met another connection's lock and may run again.
    virtual bool rerunsAfter(const DatabaseError& e) const = 0;
    /// True when the failure came from a connection that is gone (a dropped line, a server that
    /// went away); a probe that would fail by itself inside a failed transaction is left out there.
    virtual bool lineDropped(const DatabaseError& e, bool inTransaction) = 0;
    /// Empty while what the connection was opened on is still what its target names; else (a
    /// file deleted or replaced) why nothing more may be written through it, in words for users.
    virtual QString replacementNotice() const = 0;
    /// The journal chosen at connect(), for an engine that chooses one; else empty.
    virtual QString journalMode() const { return {}; }

    /// Rebuilds the database in place, whole before and after. Throws DatabaseError.
    virtual void compact() = 0;
    /// Why no copy can be written from here, in words for users; empty when one can.
    virtual QString backupProblem() const { return {}; }
    /// Writes a complete copy of the database into file, an empty file readable by its owner
    /// alone. Throws DatabaseError when the database fails; returns the failure of the copying
    /// itself (another program's own words), empty on success.
    virtual QString backupTo(const QString& file) = 0;
    /// Leaves a database just made by the program complete on its own, before it is closed.
    virtual void finishCreation() {}

    DatabaseEngine(const DatabaseEngine&) = delete;
    DatabaseEngine& operator=(const DatabaseEngine&) = delete;

protected:
    DatabaseEngine(Database& db, Database::Engine kind, bool commitSurvivesBusy)
        : m_db(db), m_kind(kind), m_commitSurvivesBusy(commitSurvivesBusy)
    {
    }

    /// The facade, for statements that need its rules.
    Database& m_db;
    int m_lastInsertId = 0;

private:
    const Database::Engine m_kind;
    const bool m_commitSurvivesBusy;
};
