#pragma once

#include <QString>

/// The main administrator's account on a database that has none yet.
namespace FirstRun {

/// True when the first administrator row still has an empty login.
bool isNeeded();
/// Writes the main administrator's login and the password's hash into row 1. False (the message
/// shown, nothing written) for a login longer than a name may be.
bool createMainAdministrator(const QString& login, const QString& password);

} // namespace FirstRun
