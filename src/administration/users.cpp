/*
 * Implements the account operations behind the user windows on the Users table through
 * Database::instance(): reading names and listings, checking and writing one typed account,
 * deleting by name, and importing a list of names. Typed text is normalized before any check, so
 * the checks and the stored values see the same composed form. Each check shows its own message
 * through notice or refuse and reports failure as false. Writes store the password as a hash, and
 * each create, edit and delete is recorded with saveToLog. Status changes and deletions refuse to
 * leave no administrator, and deletions also protect the main administrator's row and the
 * signed-in user's own account.
 */
#include "administration/users.h"

#include "access/currentuser.h"
#include "foundation/eventlog.h"
#include "foundation/namelength.h"
#include "foundation/passwordhash.h"
#include "platform/system/progress.h"
#include "foundation/textorder.h"
#include "platform/database/database.h"
#include "platform/system/messages.h"

#include <algorithm>

namespace {

// The ID of the main administrator's row; remove() refuses any name whose rows include it.
constexpr int mainAdministratorId = 1;

// The Status column ignores letter case, and so do the checks of stored accounts.
std::optional<AccountStatus> storedStatus(const QString& text)
{
    // Uppercasing before the lookup makes a lower-case stored code read the same as its upper-case
    // form.
    return accountStatusFromStored(text.toUpper());
}

bool isAdministrator(const QString& storedText)
{
    return storedStatus(storedText) == AccountStatus::Administrator;
}

void notice(const QString& text, MessageIcon icon)
{
    Messages::show(QStringLiteral("Сообщение"), text, icon);
}

// Refusals that keep the organisation from locking itself out of the program.
void refuse(const QString& text)
{
    Messages::show(QStringLiteral("Ошибка"), text, MessageIcon::Warning);
}

// An edited account may leave its password empty: the stored one is kept.
bool anyFieldEmpty(const UserAccount& account, bool passwordRequired)
{
    // Username and login are always required; the password only when passwordRequired is set,
    // which create() does and update() does not.
    if (account.username.isEmpty() || account.login.isEmpty() ||
        (passwordRequired && account.password.isEmpty())) {
        notice(QStringLiteral("Все поля должны быть заполнены."), MessageIcon::Warning);
        return true;
    }
    return false;
}

bool namesFit(const UserAccount& account)
{
    // The && stops at the first failure, so the login is not checked once the username fails.
    return NameLength::check(account.username, QStringLiteral("Имя пользователя")) &&
           NameLength::check(account.login, QStringLiteral("Логин"));
}

// True when an account other than exceptId already has the login (letter case aside).
bool loginTaken(const QString& login, int exceptId)
{
    Query found = Database::instance().open(QStringLiteral("SELECT ID FROM Users WHERE Login=:Login"),
                                            {{QStringLiteral("Login"), login}});
    // Every row with that login is examined. An exceptId of 0 means a new account, so any row
    // counts, while an edit ignores its own row. Example: editing ID 7 with an unchanged login
    // finds only row 7 and returns false.
    for (found.first(); !found.eof(); found.next()) {
        if (exceptId == 0 || found.integer(QStringLiteral("ID")) != exceptId) {
            notice(QStringLiteral("Пользователь с данным логином уже существует."), MessageIcon::Information);
            return true;
        }
    }
    return false;
}

// The password is stored as its hash.
void insertAccount(const QString& username, const QString& login, const QString& password,
                   AccountStatus status)
{
    // Shared by create() and importNames(); the status is written in its stored form through
    // toStored.
    Database::instance().execute(QStringLiteral("INSERT INTO USERS (Username, Login, Parole, Status) VALUES "
                                                "(:Username, :Login, :Parole, :Status)"),
                                 {{QStringLiteral("Username"), username},
                                  {QStringLiteral("Login"), login},
                                  {QStringLiteral("Parole"), PasswordHash::hash(password)},
                                  {QStringLiteral("Status"), toStored(status)}});
    saveToLog(QStringLiteral("Создание пользователя ") + username);
}

// One character as the user sees it: a letter outside the basic plane is two QChars.
QString characterAt(const QString& text, qsizetype i)
{
    // The two units are taken together only when a low surrogate really follows; an unpaired high
    // surrogate at the end is taken alone.
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return text.mid(i, 2);
    return text.mid(i, 1);
}

} // namespace

QStringList Users::usernames()
{
    QStringList names;
    Query users = Database::instance().open(QStringLiteral("SELECT Username FROM USERS"));
    for (users.first(); !users.eof(); users.next())
        names << users.text(QStringLiteral("Username"));
    // Sorted with TextOrder rather than by SQL, so the database's own collation plays no part in
    // the order.
    TextOrder::sort(names);
    return names;
}

QList<Users::Listed> Users::accounts()
{
    QList<Listed> accounts;
    Query users = Database::instance().open(QStringLiteral("SELECT Username, Login, Status FROM USERS ORDER BY ID"));
    for (users.first(); !users.eof(); users.next())
        accounts << Listed{users.text(QStringLiteral("Username")), users.text(QStringLiteral("Login")),
                           users.text(QStringLiteral("Status"))};
    // Accounts of one name keep the order they were made in.
    std::stable_sort(accounts.begin(), accounts.end(), [](const Listed& a, const Listed& b) {
        return TextOrder::lessThan(a.username, b.username);
    });
    return accounts;
}

QString Users::totalText(int count)
{
    return QStringLiteral("Всего пользователей: ") + QString::number(count);
}

UserAccount Users::normalized(const UserAccount& account)
{
    UserAccount result = account;
    // All three fields are composed, so a name typed in decomposed form matches and is stored like
    // its composed twin.
    result.username = TextOrder::normalized(account.username);
    result.login = TextOrder::normalized(account.login);
    result.password = TextOrder::normalized(account.password);
    return result;
}

std::optional<UserAccount> Users::find(const QString& username)
{
    const Query user =
        Database::instance().open(QStringLiteral("SELECT * FROM USERS WHERE Username=:Username"),
                                  {{QStringLiteral("Username"), username}});
    // When no row has that name the result is empty, and the manager's editUser() then has nothing
    // to edit.
    if (user.isEmpty())
        return std::nullopt;
    UserAccount account;
    account.id = user.integer(QStringLiteral("ID"));
    account.username = user.text(QStringLiteral("Username"));
    account.login = user.text(QStringLiteral("Login"));
    // The stored password is a hash, of no use to show; the account comes with none typed.
    // An account of a status no window knows is edited as an ordinary one.
    account.status = storedStatus(user.text(QStringLiteral("Status"))).value_or(AccountStatus::User);
    return account;
}

bool Users::create(const UserAccount& typed, const QStringList& listedNames)
{
    // Checks run in order: empty fields, lengths, a duplicate among the listed names, then the
    // login. The first failure shows its message and stops, so nothing is written.
    const UserAccount account = normalized(typed);
    if (anyFieldEmpty(account, true) || !namesFit(account))
        return false;
    // This name check goes against the caller's list, not against the database.
    if (TextOrder::contains(listedNames, account.username)) {
        notice(QStringLiteral("Пользователь с данным именем уже существует."), MessageIcon::Information);
        return false;
    }
    // An exceptId of 0 makes any existing holder of the login count.
    if (loginTaken(account.login, 0))
        return false;
    insertAccount(account.username, account.login, account.password, account.status);
    return true;
}

bool Users::update(const UserAccount& typed)
{
    const UserAccount account = normalized(typed);
    // Names are checked only when creating: an edit may give a user a name another one has.
    if (anyFieldEmpty(account, false) || !namesFit(account) || loginTaken(account.login, account.id))
        return false;

    auto& db = Database::instance();
    const Params id = {{QStringLiteral("ID"), account.id}};
    // Only a change away from administrator can remove the last one, so saving an account as
    // administrator skips this check.
    if (account.status != AccountStatus::Administrator) {
        const QString wasStatus = db.open(QStringLiteral("SELECT Status FROM Users WHERE ID=:ID"), id)
                                      .text(QStringLiteral("Status"));
        const bool othersAdministrate =
            !db.open(QStringLiteral("SELECT ID FROM Users WHERE Status='A' AND ID<>:ID"), id).isEmpty();
        // Refuses only when this account was an administrator and no other row is one. Example:
        // with two administrators, demoting one finds the other and the save goes ahead; a sole
        // administrator being demoted is refused.
        if (isAdministrator(wasStatus) && !othersAdministrate) {
            refuse(QStringLiteral("Нельзя лишить статуса «Администратор» последнего администратора: "
                                  "без него никто не сможет управлять пользователями и заданиями."));
            return false;
        }
    }

    Params values = {{QStringLiteral("Username"), account.username},
                     {QStringLiteral("Login"), account.login},
                     {QStringLiteral("Status"), toStored(account.status)},
                     {QStringLiteral("ID"), account.id}};
    // An empty password leaves Parole out of the statement, so the stored hash stays as it is.
    if (account.password.isEmpty()) {
        db.execute(
            QStringLiteral("UPDATE USERS SET Username=:Username, Login=:Login, Status=:Status WHERE ID=:ID"),
            values);
    } else {
        values.append({QStringLiteral("Parole"), PasswordHash::hash(account.password)});
        db.execute(QStringLiteral("UPDATE USERS SET Username=:Username, Login=:Login, Parole=:Parole, "
                                  "Status=:Status WHERE ID=:ID"),
                   values);
    }
    saveToLog(QStringLiteral("Редактирование пользователя ") + account.username);
    return true;
}

bool Users::remove(const QString& username)
{
    auto& db = Database::instance();
    const Params name = {{QStringLiteral("Username"), username}};

    // The deletion goes by name, so every account of that name is judged.
    Query doomed = db.open(QStringLiteral("SELECT ID, Status FROM Users WHERE Username=:Username"), name);
    bool removesAdministrator = false;
    for (doomed.first(); !doomed.eof(); doomed.next()) {
        const int id = doomed.integer(QStringLiteral("ID"));
        // Because the DELETE takes every row of the name, any of those rows being the main
        // administrator stops the whole deletion.
        if (id == mainAdministratorId) {
            refuse(QStringLiteral("Главного администратора удалить нельзя."));
            return false;
        }
        // The same holds for the account the program is signed in under.
        if (id == currentUser().id) {
            refuse(QStringLiteral("Нельзя удалить свою учетную запись, пока вы работаете под ней."));
            return false;
        }
        // Remembers whether any row of the name is an administrator, using the case-insensitive
        // status check.
        removesAdministrator = removesAdministrator || isAdministrator(doomed.text(QStringLiteral("Status")));
    }
    // The subquery leaves out every row of the name, so this asks whether any administrator
    // survives the deletion. Example: with Ann and Bob both administrators, deleting Ann finds Bob
    // and goes on; if Ann is the only one, the deletion is refused.
    if (removesAdministrator && db.open(QStringLiteral("SELECT ID FROM Users WHERE Status='A' AND ID NOT IN "
                                                       "(SELECT ID FROM Users WHERE Username=:Username)"),
                                        name)
                                    .isEmpty()) {
        refuse(QStringLiteral("Нельзя удалить последнего администратора: "
                              "без него никто не сможет управлять пользователями и заданиями."));
        return false;
    }

    // The question comes only after every refusal, so the user is never asked about a deletion
    // that cannot happen.
    if (!Messages::confirm(QStringLiteral("Подтверждение удаления"),
                           QStringLiteral("Вы действительно хотите удалить пользователя?")))
        return false;
    // Only the account goes: its assignments, sessions and protocols stay for the reports.
    db.execute(QStringLiteral("DELETE FROM USERS WHERE Username=:Username"), name);
    saveToLog(QStringLiteral("Удаление пользователя ") + username);
    return true;
}

QString Users::initials(const QString& name)
{
    if (name.isEmpty())
        return {};
    QString result = characterAt(name, 0);
    // The loop stops one character before the end, so a trailing space adds nothing. Example:
    // "Anna Maria Lee" gives "AML".
    for (qsizetype i = 0; i + 1 < name.size(); ++i) {
        if (name.at(i) == u' ')
            result += characterAt(name, i + 1);
    }
    return result;
}

QString Users::freeLogin(const QString& initials)
{
    auto taken = [](const QString& login) {
        return !Database::instance()
                    .open(QStringLiteral("SELECT ID FROM Users WHERE Login=:Login"),
                          {{QStringLiteral("Login"), login}})
                    .isEmpty();
    };
    // Example: a free "AML" is returned unchanged; with AML and AML2 both taken, the loop returns
    // AML3.
    if (!taken(initials))
        return initials;
    for (int n = 2;; ++n) {
        const QString login = initials + QString::number(n);
        if (!taken(login))
            return login;
    }
}

QList<ImportedAccount> Users::importNames(const QString& text,
                                         const std::function<void(const ImportedAccount&)>& imported)
{
    QList<ImportedAccount> written;
    auto& db = Database::instance();
    QStringList names;
    QStringList tooLong; // said once the rest is written
    // The whole text is composed before splitting, so lines are checked and stored like typed
    // accounts. The index i counts every line, empty ones too, so the line numbers in the skipped
    // list match the pasted text.
    const QStringList lines = TextOrder::normalized(text).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = lines.at(i).trimmed();
        if (name.isEmpty())
            continue;
        // Names that are too long are only collected here; the message comes after the import and
        // quotes the first 40 characters of each such line.
        if (NameLength::fits(name))
            names << name;
        else
            tooLong << QStringLiteral("строка %1: «%2…»").arg(i + 1).arg(name.left(40));
    }
    // Each password hash takes a noticeable moment by design: a long list shows its progress.
    Progress progress(int(names.size()));
    int done = 0;
    for (const QString& name : std::as_const(names)) {
        // The bar is set before each name is handled and set to the full count after the loop, so
        // it reaches its end even when the last names are skipped.
        progress.setValue(done++);
        // A name already in the table is skipped. A name repeated in the pasted list is also
        // skipped the second time, since its first occurrence has been inserted by then.
        if (!db.open(QStringLiteral("select ID from USERS where Username=:Username"),
                     {{QStringLiteral("Username"), name}})
                 .isEmpty())
            continue;
        // The password stays the initials, which the person can guess; the login gets a number
        // when the initials are taken, so that two people never share one account.
        const QString personal = initials(name);
        // The account keeps both the login given and the initials asked for, and loginChanged()
        // compares the two.
        const ImportedAccount account{name, freeLogin(personal), personal, personal};
        insertAccount(account.username, account.login, account.password, AccountStatus::User);
        written << account;
        // The imported callback is optional; when set, it is called only after the row is in the
        // table.
        if (imported)
            imported(account);
    }
    progress.setValue(done);
    if (!tooLong.isEmpty())
        Messages::show(QStringLiteral("Сообщение"),
                       NameLength::tooLongMessage(QStringLiteral("Имя пользователя")) +
                           QStringLiteral("\nЭти строки пропущены:\n") + tooLong.join(u'\n'),
                       MessageIcon::Warning);
    return written;
}
