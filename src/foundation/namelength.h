#pragma once

#include <QString>

/// Test titles, user names, logins and scale names are looked up through indexes, and a server
/// refuses an index entry of a few kilobytes: every engine takes the same length, and a longer
/// name is refused with a message before anything is written.
namespace NameLength {

/// Characters, as the user counts them.
constexpr int kMax = 255;

/// True when the name is within kMax characters.
bool fits(const QString& name);
/// "<what> не может быть длиннее 255 символов." for what (e.g. "Наименование теста").
QString tooLongMessage(const QString& what);
/// fits(), else the message shown (caption "Ошибка", warning icon) and false.
bool check(const QString& name, const QString& what);

} // namespace NameLength
