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
void createDatabase(const QString& path, bool demo);

/// The schema script, as shipped inside the program.
QString schemaScript();
