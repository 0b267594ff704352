#pragma once

#include <QList>
#include <QString>
#include <utility>

/// A PostgreSQL address (postgresql://… or postgres://…) as the client library reads it: the same
/// parser that connects, so that what is shown, logged or handed to pg_dump is what connects.
class ServerAddress
{
public:
    /// Parses the address; isValid() is false (and error() says why) when the client library
    /// refuses it.
    explicit ServerAddress(const QString& address);

    bool isValid() const { return m_valid; }
    /// The client library's own reason for refusing the address.
    QString error() const { return m_error; }
    QString host() const { return m_host; }
    QString port() const { return m_port; }
    QString user() const { return m_user; }
    /// The password, wherever the address gave it: after the user name or as ?password=.
    QString password() const { return m_password; }
    QString databaseName() const { return m_databaseName; }
    /// Every other option the address set (sslmode, connect_timeout, …), as the library reads them.
    const QList<std::pair<QString, QString>>& options() const { return m_options; }

    /// The address as written, without its password in whatever form it came: the one after the
    /// user name and any password option of the query. Anything else stays as it is.
    static QString withoutPassword(const QString& address);

private:
    bool m_valid = false;
    QString m_error;
    QString m_host;
    QString m_port;
    QString m_user;
    QString m_password;
    QString m_databaseName;
    QList<std::pair<QString, QString>> m_options;
};
