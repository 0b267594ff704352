#pragma once

#include <QString>

enum class PasswordChangeResult { MissingField, WrongOldPassword, Mismatch, Changed };

namespace PasswordChange {

QString missingFieldMessage();
QString wrongOldPasswordMessage();
QString mismatchMessage();

/// Changes the password of every account whose Login equals login. The old password is
/// compared exactly (letter case included, composition of letters aside) with the first such
/// account's, through its hash; the new one is stored as a hash. Shows the message of a failed
/// check; nothing is written then.
PasswordChangeResult change(const QString& login, const QString& oldPassword, const QString& newPassword,
                            const QString& confirmation);

} // namespace PasswordChange
