#include "foundation/firstrun.h"
#include "foundation/passwordhash.h"
#include "foundation/textorder.h"
#include "platform/database/database.h"

bool FirstRun::isNeeded()
{
    // Without a database (its file went away) there is nobody to create; the next login says why.
    if (!Database::instance().isConnected())
        return false;
    const Query q = Database::instance().open(QStringLiteral("SELECT * FROM Users where Status='A'"));
    return q.text(QStringLiteral("Login")).isEmpty();
}

void FirstRun::createMainAdministrator(const QString& login, const QString& password)
{
    Database::instance().execute(QStringLiteral("UPDATE USERS SET Login=:Login, Parole=:Parole WHERE ID=1"),
                                 {{QStringLiteral("Login"), TextOrder::normalized(login)},
                                  {QStringLiteral("Parole"), PasswordHash::hash(password)}});
}
