/*
 * Checks and stores a password change for the accounts with a given login. All four inputs are
 * first composed with TextOrder::normalized. The checks run in order: empty fields, the old
 * password against the stored hash, then the new password against its confirmation. Each failure
 * shows its message and returns before anything is written; on success the new hash goes to every
 * row with that login.
 */
#include "access/passwordchange.h"
#include "foundation/passwordhash.h"
#include "foundation/textorder.h"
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

PasswordChangeResult PasswordChange::change(const QString& typedLogin, const QString& typedOld,
                                            const QString& typedNew, const QString& typedConfirmation)
{
    const QString login = TextOrder::normalized(typedLogin);
    const QString oldPassword = TextOrder::normalized(typedOld);
    const QString newPassword = TextOrder::normalized(typedNew);
    const QString confirmation = TextOrder::normalized(typedConfirmation);
    // Only the three passwords are checked for emptiness; the login comes from the caller.
    if (oldPassword.isEmpty() || newPassword.isEmpty() || confirmation.isEmpty()) {
        Messages::show(QStringLiteral("Сообщение"), missingFieldMessage(), MessageIcon::Warning);
        return PasswordChangeResult::MissingField;
    }
    Database& db = Database::instance();
    // Only the first row of the result is read, so with several accounts of one login the first
    // one's password decides.
    const Query q = db.open(QStringLiteral("SELECT Parole FROM Users WHERE Login=:Login"),
                            {{QStringLiteral("Login"), login}});
    // Exact, letter case included; only the composition of letters is not told apart.
    if (!PasswordHash::matches(q.text(QStringLiteral("Parole")), oldPassword)) {
        Messages::error(wrongOldPasswordMessage());
        return PasswordChangeResult::WrongOldPassword;
    }
    // Checked after the old password, so a wrong old password is reported first even when the new
    // ones differ too.
    if (newPassword != confirmation) {
        Messages::error(mismatchMessage());
        return PasswordChangeResult::Mismatch;
    }
    // Every row with this login gets the same new hash, not only the one whose password was
    // checked.
    db.execute(
        QStringLiteral("UPDATE USERS SET Parole=:Parole WHERE Login=:Login"),
        {{QStringLiteral("Parole"), PasswordHash::hash(newPassword)}, {QStringLiteral("Login"), login}});
    return PasswordChangeResult::Changed;
}
