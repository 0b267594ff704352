/*
 * Keeps one generated database per generator name and version beside the executable, and hands
 * each run a fresh copy of it. The copy replaces any earlier one in folder, is made owner
 * read-write, is settled on disk and in memory, and becomes the process's database connection.
 */
#include "generateddatabase.h"
#include "floor.h"

#include "foundation/databasecreation.h"
#include "platform/database/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>

namespace {

// Creates the empty database, lets the generator fill it, and reports the time taken on stderr.
void generate(const DatabaseGenerator& generator, const QString& path)
{
    std::fprintf(stderr, "Generating the %s (once): %s\n", qPrintable(generator.description),
                 qPrintable(path));
    QElapsedTimer timer;
    timer.start();
    createDatabase(path, false);
    generator.fill(path);
    std::fprintf(stderr, "Generated in %.1f s\n", double(timer.elapsed()) / 1000.0);
}

} // namespace

QString openGeneratedDatabase(const DatabaseGenerator& generator, const QString& folder)
{
    const QString cache = QCoreApplication::applicationDirPath() +
                          QStringLiteral("/%1-%2.mdb").arg(generator.name).arg(generator.version);
    if (!QFile::exists(cache)) {
        // Built under another name first: an interrupted run leaves no half-made cache.
        const QString part = cache + QStringLiteral(".part");
        // Leftovers of an interrupted build, the -wal and -shm files included, are removed so that
        // generation starts from nothing.
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-wal"));
        QFile::remove(part + QStringLiteral("-shm"));
        generate(generator, part);
        if (!QFile::rename(part, cache))
            qFatal("cannot keep the benchmark database as %s", qPrintable(cache));
    }

    const QString path = QDir(folder).filePath(QStringLiteral("Veskora.mdb"));
    QFile::remove(path);
    if (!QFile::copy(cache, path))
        qFatal("cannot copy the benchmark database to %s", qPrintable(path));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    settleCopy(path);
    Database::instance().connect(path);
    return path;
}
