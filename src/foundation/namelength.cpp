/*
 * Checks a name against the shared length limit by counting characters rather than UTF-16 code
 * units, and shows the warning when it is over.
 */
#include "foundation/namelength.h"

#include "platform/system/messages.h"

bool NameLength::fits(const QString& name)
{
    // A character is never more than its code units, so a size within kMax fits without counting.
    if (name.size() <= kMax)
        return true;
    // A letter outside the basic plane is two code units but one character.
    qsizetype characters = 0;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (!name.at(i).isLowSurrogate())
            ++characters;
    return characters <= kMax;
}

QString NameLength::tooLongMessage(const QString& what)
{
    return what + QStringLiteral(" не может быть длиннее %1 символов.").arg(kMax);
}

bool NameLength::check(const QString& name, const QString& what)
{
    if (fits(name))
        return true;
    Messages::show(QStringLiteral("Ошибка"), tooLongMessage(what), MessageIcon::Warning);
    return false;
}
