#pragma once

#include <QString>

/// The main administrator's account on a database that has none yet.
namespace FirstRun {

/// True when the first administrator row still has an empty login.
bool isNeeded();
/// Writes the main administrator's login and the password's hash into row 1.
void createMainAdministrator(const QString& login, const QString& password);

} // namespace FirstRun
