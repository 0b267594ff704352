#pragma once

#include <QString>

/// Where a login leads.
enum class LoginRoute {
    None,          ///< refused; a message was shown and the login window stays
    User,          ///< an ordinary account: the task window
    AdvancedUser,  ///< an advanced account: the test editor without administration
    Administrator, ///< an administrator: the test editor with administration
};

namespace Login {

QString emptyLoginMessage();
QString noAccessMessage();

/// Checks the login and password against Users, both taken in their composed form
/// (TextOrder::normalized); the password is verified against the stored hash. A password still
/// stored readable is accepted when it matches exactly and is replaced by its hash in that step.
/// On success sets the current user (login as typed, composed), writes the profile's event and
/// returns the route; otherwise shows the message and returns None. An account of an unknown
/// status is refused like a wrong password.
LoginRoute logIn(const QString& login, const QString& password);

} // namespace Login
