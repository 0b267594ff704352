#pragma once

#include "foundation/codes.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

/// One row of Users as the edit dialog shows it.
struct UserAccount
{
    int id = 0;
    QString username;
    QString login;
    /// As typed; stored only as its hash. Empty when read from the database, and when an edit
    /// keeps the stored password.
    QString password;
    AccountStatus status = AccountStatus::User;
};

/// An account the import wrote, with what the administrator hands out to its person.
struct ImportedAccount
{
    QString username;
    QString login;
    /// The initial password: the initials.
    QString password;
    /// The login the initials asked for; another login was given when it was taken.
    QString initials;

    bool loginChanged() const { return login != initials; }
};

/// Accounts: the statements, checks and messages behind the user windows.
namespace Users {

/// Every user's Username, in the order the list shows them.
QStringList usernames();
/// One account as a listing shows it: the status as stored, whatever it is.
struct Listed
{
    QString username;
    QString login;
    QString status;
};
/// Every account, in the order of usernames().
QList<Listed> accounts();
/// The status bar's text for the given number of listed users.
QString totalText(int count);

/// The account with its name, login and password in the composed form they are stored in.
UserAccount normalized(const UserAccount& account);

/// The account of that name, without its password, or nothing when it is gone.
std::optional<UserAccount> find(const QString& username);

/// Creates the account after the checks of the create mode; listedNames are the names the
/// user list shows. Name, login and password are stored composed (normalized). Shows its own
/// messages; true when the account was written.
bool create(const UserAccount& account, const QStringList& listedNames);
/// Saves the account whose ID is account.id after the checks of the edit mode, composed like
/// create(); an empty password keeps the stored one. Shows its own messages; true when the
/// account was written.
bool update(const UserAccount& account);
/// Asks, then deletes the account of that name. Shows its own messages; true when deleted.
bool remove(const QString& username);

/// The first character of the name and the character after each space.
QString initials(const QString& name);
/// The initials when no account has them as login yet, else the initials followed by the
/// smallest number from 2 on that no account has.
QString freeLogin(const QString& initials);
/// Creates an ordinary account for each line of the text whose name is new, with the initials
/// as password (stored hashed; the accounts handed back carry it readable) and a free login
/// from them; names are taken composed. Calls imported after each
/// account is written and returns the accounts written, in the order of the lines.
QList<ImportedAccount> importNames(const QString& text,
                                   const std::function<void(const ImportedAccount&)>& imported = {});

} // namespace Users
