#include "foundation/textorder.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace {
const QCollator& collator()
{
    static const QCollator c = [] {
        QCollator col{QLocale(QLocale::Russian, QLocale::Russia)};
        col.setCaseSensitivity(Qt::CaseInsensitive);
        return col;
    }();
    return c;
}
} // namespace

bool TextOrder::lessThan(const QString& a, const QString& b)
{
    return collator().compare(a, b) < 0;
}

void TextOrder::sort(QStringList& items)
{
    std::stable_sort(items.begin(), items.end(), lessThan);
}
