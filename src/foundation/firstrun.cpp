#include "foundation/firstrun.h"
#include "platform/database/database.h"

bool FirstRun::isNeeded()
{
    const Query q = Database::instance().open(QStringLiteral("SELECT * FROM Users where Status='A'"));
    return q.text(QStringLiteral("Login")).isEmpty();
}

void FirstRun::createMainAdministrator(const QString& login, const QString& password)
{
    Database::instance().execute(QStringLiteral("UPDATE USERS SET Login=:Login, Parole=:Parole WHERE ID=1"),
                                 {{QStringLiteral("Login"), login}, {QStringLiteral("Parole"), password}});
}
