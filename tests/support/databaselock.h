#pragma once

#include <QString>

/// Another workstation holding the database's write lock (BEGIN EXCLUSIVE on a connection of its
/// own) for the object's lifetime. Our connection then waits only waitMs for it, so that a write
/// fails with the engine's "database is locked" within a test's time.
class DatabaseLock
{
public:
    explicit DatabaseLock(const QString& path, int waitMs = 100);
    ~DatabaseLock();

    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

private:
    QString m_connection;
};
