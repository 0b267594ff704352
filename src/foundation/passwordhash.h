#pragma once

#include <QString>

/// How passwords are kept in Users.Parole: every workstation user can read the database file, so
/// a password is stored only as a salted, deliberately slow hash (Argon2id, interactive limits).
/// Passwords are taken in their composed form (TextOrder::normalized), as everywhere else.
namespace PasswordHash {

/// The value to store for the password; a new salt each time, so equal passwords differ.
QString hash(const QString& password);
/// True when the stored value is a hash; otherwise it is a password a database made before hashing
/// still holds readable.
bool isHash(const QString& stored);
/// True when the password is the one behind the stored value: verified against a hash, or equal
/// to a readable value exactly, letter case included.
bool matches(const QString& stored, const QString& password);

} // namespace PasswordHash
