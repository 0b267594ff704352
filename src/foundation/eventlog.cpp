/*
 * Holds the current login in g_login; EventLog::setLogin sets it and saveToLog writes it beside
 * each event.
 */
#include "foundation/eventlog.h"
#include "platform/database/database.h"

namespace {
QString g_login;
}

void EventLog::setLogin(const QString& login)
{
    g_login = login;
}

QString EventLog::login()
{
    return g_login;
}

void saveToLog(const QString& event)
{
    Database::instance().execute(QStringLiteral("INSERT INTO Log (Event, Login) VALUES (:Event, :Login)"),
                                 {{QStringLiteral("Event"), event}, {QStringLiteral("Login"), g_login}});
}
