/*
 * Takes the program's text comparison from the database's own collation and normalises input to
 * NFC; equality, membership and sorting all derive from that one comparison.
 */
#include "foundation/textorder.h"

#include "platform/database/sqlitetext.h"

#include <algorithm>

QString TextOrder::normalized(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C);
}

int TextOrder::compare(const QString& a, const QString& b)
{
    // The collation itself, so that list order and duplicate checks agree with the database.
    return SqliteText::compare(a, b);
}

bool TextOrder::equal(const QString& a, const QString& b)
{
    return compare(a, b) == 0;
}

bool TextOrder::contains(const QStringList& items, const QString& text)
{
    return std::any_of(items.cbegin(), items.cend(),
                       [&text](const QString& item) { return equal(item, text); });
}

bool TextOrder::lessThan(const QString& a, const QString& b)
{
    return compare(a, b) < 0;
}

void TextOrder::sort(QStringList& items)
{
    // Stable, so names the collation takes as equal, such as ones differing only in case, keep
    // their input order.
    std::stable_sort(items.begin(), items.end(), lessThan);
}
