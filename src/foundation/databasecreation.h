#pragma once

#include <QString>
#include <stdexcept>

class DatabaseCreationError : public std::runtime_error
{
public:
    explicit DatabaseCreationError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// Creates a new database file holding the schema (and, with demo, the demonstration tests,
/// users and tasks), then leaves the shared connection open on it. Refuses to overwrite an
/// existing file; a failure leaves no file behind. Throws DatabaseCreationError.
/// A PostgreSQL server address instead fills that existing, empty database on the server, in
/// one transaction; a database holding any table is refused.
void createDatabase(const QString& path, bool demo);

/// The schema script, as shipped inside the program.
QString schemaScript();
/// The same tables for a PostgreSQL server.
QString serverSchemaScript();
