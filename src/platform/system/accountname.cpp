/*
 * Picks the account name from the effective user's password entry, falling back to the USER
 * environment variable and then to "Unknown"; the name is decoded in the local 8-bit encoding and
 * cut to 255 characters.
 */
#include "platform/system/accountname.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

QString AccountName::choose(const QByteArray& passwordEntryName, const QByteArray& userVariable)
{
    const QByteArray& raw = !passwordEntryName.isEmpty() ? passwordEntryName : userVariable;
    if (raw.isEmpty())
        return QStringLiteral("Unknown");
    return QString::fromLocal8Bit(raw).left(255);
}

QString AccountName::current()
{
    QByteArray entry;
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name)
        entry = QByteArray(pw->pw_name);
    const char* user = std::getenv("USER");
    return choose(entry, user ? QByteArray(user) : QByteArray());
}
