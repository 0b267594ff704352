/*
 * Detects a database whose active user has no login yet, and writes the main administrator's
 * normalized login and password hash into the database.
 */
#include "foundation/firstrun.h"
#include "foundation/namelength.h"
#include "foundation/passwordhash.h"
#include "foundation/textorder.h"
#include "platform/database/database.h"

bool FirstRun::isNeeded()
{
    // Without a database (its file went away) there is nobody to create; the next login says why.
    if (!Database::instance().isConnected())
        return false;
    const Query q = Database::instance().open(QStringLiteral("SELECT * FROM Users where Status='A'"));
    // Reads Login from the row the query returns; isNeeded() is true when that login is empty.
    return q.text(QStringLiteral("Login")).isEmpty();
}

bool FirstRun::createMainAdministrator(const QString& login, const QString& password)
{
    const QString stored = TextOrder::normalized(login);
    // The login is normalized first, so the length check applies to exactly the text that gets
    // stored.
    if (!NameLength::check(stored, QStringLiteral("Логин")))
        return false;
    // Always writes to row ID 1, whichever row isNeeded() looked at.
    Database::instance().execute(QStringLiteral("UPDATE USERS SET Login=:Login, Parole=:Parole WHERE ID=1"),
                                 {{QStringLiteral("Login"), stored},
                                  {QStringLiteral("Parole"), PasswordHash::hash(password)}});
    return true;
}
