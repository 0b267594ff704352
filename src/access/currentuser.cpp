/*
 * Keeps the process's single current user in a file-local variable; setting it also makes the
 * event log write under its login.
 */
#include "access/currentuser.h"
#include "foundation/eventlog.h"

namespace {
CurrentUser g_user;
}

const CurrentUser& currentUser()
{
    return g_user;
}

void setCurrentUser(const CurrentUser& user)
{
    g_user = user;
    EventLog::setLogin(user.login);
}

void clearCurrentUserProfile()
{
    g_user.username.clear();
    g_user.status.reset();
}
