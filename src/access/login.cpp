#include "access/login.h"
#include "access/currentuser.h"
#include "foundation/codes.h"
#include "foundation/eventlog.h"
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
    const Query q = Database::instance().open(
        QStringLiteral("SELECT * FROM Users WHERE Login=:Login AND Parole=:Parole"),
        {{QStringLiteral("Login"), login}, {QStringLiteral("Parole"), password}});
    if (q.isEmpty()) {
        Messages::error(noAccessMessage());
        return LoginRoute::None;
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
