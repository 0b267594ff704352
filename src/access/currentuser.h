#pragma once

#include "foundation/codes.h"

#include <QString>

/// The logged-in account. Login is the login exactly as typed at the login window.
struct CurrentUser
{
    int id = 0;
    QString username;
    QString login;
    /// Nothing until a login, and again once the user left the profile.
    std::optional<AccountStatus> status;
};

/// The one current user of the process.
const CurrentUser& currentUser();
/// Sets the current user; the event log then writes under its login.
void setCurrentUser(const CurrentUser& user);
/// Clears Username and Status (a new showing of the login window); ID and Login stay.
void clearCurrentUserProfile();
