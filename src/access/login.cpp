#include "access/login.h"
#include "access/currentuser.h"
#include "foundation/codes.h"
#include "foundation/eventlog.h"
#include "foundation/passwordhash.h"
#include "foundation/textorder.h"
#include "platform/database/database.h"
#include "platform/system/messages.h"

QString Login::emptyLoginMessage()
{
    return QStringLiteral("Для входа в программу необходимо ввести логин и пароль.");
}

QString Login::noAccessMessage()
{
    return QStringLiteral("Нет доступа!");
}

LoginRoute Login::logIn(const QString& typedLogin, const QString& typedPassword)
{
    // Stored logins and passwords are composed; what was typed or pasted is compared alike.
    const QString login = TextOrder::normalized(typedLogin);
    const QString password = TextOrder::normalized(typedPassword);
    if (login.isEmpty()) {
        Messages::error(emptyLoginMessage());
        return LoginRoute::None;
    }
    // Passwords are hashed, so the login finds the accounts and each one's hash is checked; of
    // two accounts with one login and password the first wins, as the statement returns them.
    Database& db = Database::instance();
    Query q =
        db.open(QStringLiteral("SELECT * FROM Users WHERE Login=:Login"), {{QStringLiteral("Login"), login}});
    for (q.first(); !q.eof(); q.next()) {
        if (PasswordHash::matches(q.text(QStringLiteral("Parole")), password))
            break;
    }
    if (q.eof()) {
        Messages::error(noAccessMessage());
        return LoginRoute::None;
    }
    // A database made before hashing still holds readable passwords: each one is hashed at its
    // owner's first successful login, unless it was changed meanwhile.
    const QString stored = q.text(QStringLiteral("Parole"));
    if (!PasswordHash::isHash(stored)) {
        db.execute(QStringLiteral("UPDATE Users SET Parole=:Hash WHERE ID=:ID AND Parole=:Parole"),
                   {{QStringLiteral("Hash"), PasswordHash::hash(password)},
                    {QStringLiteral("ID"), q.integer(QStringLiteral("ID"))},
                    {QStringLiteral("Parole"), stored}});
    }

    const std::optional<AccountStatus> status = accountStatusFromStored(q.text(QStringLiteral("Status")));
    struct Profile
    {
        AccountStatus status;
        LoginRoute route;
        const char* event;
    };
    static const Profile profiles[] = {
        {AccountStatus::User, LoginRoute::User, "Вход в профиль обычного пользователя"},
        {AccountStatus::Advanced, LoginRoute::AdvancedUser, "Вход в профиль продвинутого пользователя"},
        {AccountStatus::Administrator, LoginRoute::Administrator, "Вход в режим администрирования"},
    };
    for (const Profile& p : profiles) {
        if (status != p.status)
            continue;
        setCurrentUser(
            {q.integer(QStringLiteral("ID")), q.text(QStringLiteral("Username")), login, p.status});
        saveToLog(QString::fromUtf8(p.event));
        return p.route;
    }
    // No profile would take this account: refuse it rather than leave the user with no window.
    Messages::error(noAccessMessage());
    return LoginRoute::None;
}
