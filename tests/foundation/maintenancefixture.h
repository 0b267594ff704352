#pragma once

// What the maintenance tests, with and without the window, start from.
#include "platform/database/database.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QTest>

#include <sys/stat.h>

// Skips a test of what a server does instead of a file.
#define SERVER_ONLY()                                                                              \
    do {                                                                                           \
        if (!TestDatabase::onServer())                                                             \
            QSKIP("a server's maintenance");                                                       \
    } while (false)

namespace MaintenanceFixture {

// Twenty accounts whose IDs once went up to fifty: a compaction has freed pages to give back.
inline void fill(TestDatabase& db)
{
    for (int i = 0; i < 50; ++i)
        db.addUser(QStringLiteral("Сотрудник %1").arg(i), QStringLiteral("u%1").arg(i), QStringLiteral("1"));
    Database::instance().execute(QStringLiteral("DELETE FROM Users WHERE ID>20"));
}

inline mode_t modeOf(const QString& path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

inline int users()
{
    return TestDatabase::count(QStringLiteral("SELECT * FROM Users"));
}

} // namespace MaintenanceFixture

using namespace MaintenanceFixture;
