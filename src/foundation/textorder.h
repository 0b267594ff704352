#pragma once

#include <QStringList>

/// How the program compares and orders names, logins and titles: exactly as the database's text
/// columns do (Russian rules with Ё beside Е, letter case ignored, a letter typed as one character
/// or as a base letter with a combining mark alike), so that a check in code never disagrees
/// with a statement's WHERE or ORDER BY.
namespace TextOrder {

/// The form in which a name, login, password or title is kept: Unicode NFC. Text is normalised
/// where it enters the program, so that one name is stored and logged one way only.
QString normalized(const QString& text);

/// The database's comparison: negative, zero or positive.
int compare(const QString& a, const QString& b);
/// True when the database takes the two texts as one name (a duplicate).
bool equal(const QString& a, const QString& b);
/// True when the list holds a text equal to the given one.
bool contains(const QStringList& items, const QString& text);

void sort(QStringList& items);
bool lessThan(const QString& a, const QString& b);

} // namespace TextOrder
