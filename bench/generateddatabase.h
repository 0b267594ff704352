#pragma once

#include <QString>

#include <functional>

/// A benchmark database that takes a while to generate: generated once per version and kept beside
/// the benchmark as <name>-<version>.mdb, each run working on a fresh copy of it.
struct DatabaseGenerator
{
    /// The kept file's name before its version, e.g. "benchdata".
    QString name;
    /// Raise when the generated data changes, so that an older kept file is not used.
    int version = 0;
    /// What the message while generating calls the database.
    QString description;
    /// Writes the data into the newly created, empty database at path.
    std::function<void(const QString& path)> fill;
};

/// Copies the kept database, generated first when missing, to Veskora.mdb in folder and connects the
/// process's database to the copy. Returns the copy's path.
QString openGeneratedDatabase(const DatabaseGenerator& generator, const QString& folder);
