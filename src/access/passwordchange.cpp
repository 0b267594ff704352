#include "access/passwordchange.h"
#include "platform/database/database.h"
#include "platform/system/messages.h"

QString PasswordChange::missingFieldMessage()
{
    return QStringLiteral("Для смены пароля необходимо заполнить все поля.");
}

QString PasswordChange::wrongOldPasswordMessage()
{
    return QStringLiteral("Неверный старый пароль.");
}

QString PasswordChange::mismatchMessage()
{
    return QStringLiteral("Пароли не совпадают.");
}

PasswordChangeResult PasswordChange::change(const QString& login, const QString& oldPassword,
                                            const QString& newPassword, const QString& confirmation)
{
    if (oldPassword.isEmpty() || newPassword.isEmpty() || confirmation.isEmpty()) {
        Messages::show(QStringLiteral("Сообщение"), missingFieldMessage(), MessageIcon::Warning);
        return PasswordChangeResult::MissingField;
    }
    Database& db = Database::instance();
    const Query q = db.open(QStringLiteral("SELECT Parole FROM Users WHERE Login=:Login"),
                            {{QStringLiteral("Login"), login}});
    if (q.text(QStringLiteral("Parole")) != oldPassword) {
        Messages::error(wrongOldPasswordMessage());
        return PasswordChangeResult::WrongOldPassword;
    }
    if (newPassword != confirmation) {
        Messages::error(mismatchMessage());
        return PasswordChangeResult::Mismatch;
    }
    db.execute(QStringLiteral("UPDATE USERS SET Parole=:Parole WHERE Login=:Login"),
               {{QStringLiteral("Parole"), newPassword}, {QStringLiteral("Login"), login}});
    return PasswordChangeResult::Changed;
}
