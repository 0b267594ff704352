#pragma once

#include "platform/database/engine.h"
#include "platform/database/qtsqlstatements.h"

#include <memory>

class BusyWait;
class SqliteStatements;

/// The database in one SQLite file (QtSql's QSQLITE driver and its native handle): the collation,
/// LIKE and DateValue registered on the connection, the journal chosen for the file's disk,
/// another workstation's lock waited for, the file's identity watched, VACUUM to compact and
/// VACUUM INTO to copy. Statements run on the native handle unless the facade asks for QtSql's.
class SqliteEngine : public DatabaseEngine
{
public:
    SqliteEngine(Database& db, BusyWait& wait);
    ~SqliteEngine() override;

    void connect(const QString& path, Database::OpenMode mode) override;
    void setUp() override;
    void disconnect() override;

    Query open(const QString& sql, const Params& params) override;
    void forEach(const QString& sql, const Params& params,
                 const std::function<void(const Query& row)>& visit) override;
    int execute(const QString& sql, const Params& params) override;
    void executeScript(const QString& sql) override;
    QMap<QString, QStringList> tables() override;

    bool rerunsAfter(const DatabaseError& e) const override;
    bool lineDropped(const DatabaseError&, bool) override { return false; }
    QString replacementNotice() const override;
    QString journalMode() const override { return m_journalMode; }

    void compact() override;
    QString backupTo(const QString& file) override;
    void finishCreation() override;

    /// The tables of a database file and their columns, read without changing the file (see
    /// Database::inspect()).
    static QMap<QString, QStringList> inspect(const QString& path);
    /// True when the file at path begins as an SQLite database does.
    static bool isDatabaseFile(const QString& path);
    /// Removes the file and the journal files the engine keeps beside it.
    static void removeFile(const QString& path);
    static bool isOnNetworkFileSystem(const QString& path);
    static QString fileReplacedMessage(const QString& path);
    /// The kind of an SQLite result code (primary or extended).
    static DatabaseError::Kind kindOfCode(int code);

private:
    static int onBusy(void* self, int count);

    BusyWait& m_wait;
    std::unique_ptr<SqliteStatements> m_native; // statements on the native handle
    QtSqlStatements m_qtSql;                    // or QtSql's, when the facade asks for them
    QString m_path;
    QString m_journalMode;

    struct FileIdentity
    {
        bool known = false;
        quint64 device = 0;
        quint64 inode = 0;
    };
    FileIdentity m_file;
};
