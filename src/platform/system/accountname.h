#pragma once

#include <QByteArray>
#include <QString>

/// The operating-system account the program runs under.
namespace AccountName {

/// The password-database name of the effective user, else $USER, else "Unknown";
/// at most 255 characters.
QString current();
/// The rule behind current(), for given readings (an empty reading is "could not be read").
QString choose(const QByteArray& passwordEntryName, const QByteArray& userVariable);

} // namespace AccountName
