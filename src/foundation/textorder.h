#pragma once

#include <QStringList>

/// Alphabetical order for lists on screen: Russian rules (Ё beside Е), letter case ignored,
/// the same order the database's text columns use.
namespace TextOrder {
void sort(QStringList& items);
bool lessThan(const QString& a, const QString& b);
} // namespace TextOrder
