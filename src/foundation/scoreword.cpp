/*
 * Picks the Russian form of "балл" from the number's last digits: 112 has last two 12, within
 * 11–14, so "баллов".
 */
#include "foundation/scoreword.h"

QString scoreWord(qint64 points)
{
    const qint64 size = points < 0 ? -points : points;
    const qint64 lastTwo = size % 100;
    const qint64 last = size % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return QStringLiteral("баллов");
    if (last == 1)
        return QStringLiteral("балл");
    if (last >= 2 && last <= 4)
        return QStringLiteral("балла");
    return QStringLiteral("баллов");
}
