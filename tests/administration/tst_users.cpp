// Accounts: the checks of the edit dialog, deletion, the refusals that keep an administrator
// in the program, the import of full names, and one pass through the windows.
#include "access/currentuser.h"
#include "administration/usereditform.h"
#include "administration/userimportform.h"
#include "administration/usermanagerform.h"
#include "administration/users.h"
#include "platform/database/database.h"
#include "platform/system/progress.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/recordingprogress.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// Account 1 gets this as both login and readable password in init, and lockOut keeps it as the
// current user's login whoever acts, so events() can require it on every log row.
const QString adminLogin = QStringLiteral("admin");
// Account 1 is set as the current user under this name, and the list checks expect it listed
// first.
const QString mainAdministrator = QStringLiteral("Главный администратор");
// The message texts below are compared exactly against what the fake records, so any change of
// wording in the program must be repeated here.
const QString loginTaken = QStringLiteral("Пользователь с данным логином уже существует.");
const QString nameTaken = QStringLiteral("Пользователь с данным именем уже существует.");
const QString fieldsEmpty = QStringLiteral("Все поля должны быть заполнены.");

// Builds the parameter set for a query that binds a single named value; the key is the placeholder
// name without its colon.
Params single(const char* name, const QVariant& value)
{
    return {{QLatin1String(name), value}};
}

// Every account as "Username|Login|Parole|Status", in the order they were written. Given the
// expected rows, a hashed Parole is shown against their passwords ("hash:x": a hash of x, see
// TestDatabase::shownPassword); without them it is shown as stored.
QStringList accounts(int afterId = 0, const QStringList& expected = {})
{
    // The third field of each expected row is the password as typed; collecting them lets a stored
    // hash be shown as "hash:x" when it matches one of them.
    QStringList passwords;
    for (const QString& row : expected)
        passwords << row.section(u'|', 2, 2);
    // Captures passwords by reference, so it must not outlive this call; with no expected rows
    // every Parole is returned exactly as the database holds it.
    auto shown = [&](const QString& stored) {
        return expected.isEmpty() ? stored : TestDatabase::shownPassword(stored, passwords);
    };
    QStringList rows;
    // ID>:ID keeps only rows written after afterId; with the default 0 every account is listed,
    // and ORDER BY ID gives the order in which they were written.
    Query q = Database::instance().open(
        QStringLiteral("SELECT Username, Login, Parole, Status FROM Users WHERE ID>:ID ORDER BY ID"),
        single("ID", afterId));
    // The Query is walked with first/eof/next; an empty result leaves rows empty.
    for (q.first(); !q.eof(); q.next())
        rows << QStringList{q.text(QStringLiteral("Username")), q.text(QStringLiteral("Login")),
                            shown(q.text(QStringLiteral("Parole"))), q.text(QStringLiteral("Status"))}
                    .join(u'|');
    return rows;
}

// Tests take this before writing, so accounts(last) then shows only the new rows; for example
// createWritesAccount expects exactly one row after it.
int lastUserId()
{
    return Database::instance()
        .open(QStringLiteral("SELECT max(ID) as ID FROM Users"))
        .integer(QStringLiteral("ID"));
}

// The event log in writing order; every event must carry the acting administrator's login.
QStringList events()
{
    // Ordering by rowid gives the log in insertion order.
    QStringList texts;
    Query q = Database::instance().open(QStringLiteral("SELECT Event, Login FROM Log ORDER BY rowid"));
    for (q.first(); !q.eof(); q.next()) {
        // A row logged under any other login puts a marker line before its event text, so the list
        // comparison fails and shows the login that was written.
        if (q.text(QStringLiteral("Login")) != adminLogin)
            texts << QStringLiteral("(wrong login) ") + q.text(QStringLiteral("Login"));
        texts << q.text(QStringLiteral("Event"));
    }
    return texts;
}

// Builds the input for Users::create and Users::update; id stays 0 for a new account, while an
// edit must pass the stored id of the account it changes.
UserAccount account(const QString& username, const QString& login, const QString& password,
                    AccountStatus status = AccountStatus::User, int id = 0)
{
    UserAccount a;
    a.id = id;
    a.username = username;
    a.login = login;
    a.password = password;
    a.status = status;
    return a;
}

} // namespace

// Needed so UserAccount can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(UserAccount)

class TestUsers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before every test function, so each one starts from a new database holding account 1,
    // Petrov and Sidorov, and an empty message record.
    void init()
    {
        // The fake is created after the database and records every message shown; tests read its
        // shown list and set its answers.
        m_db = std::make_unique<TestDatabase>();
        m_messages = std::make_unique<FakeMessages>();
        // Account 1 gets a known login and a readable password; it is the main administrator in
        // the lockOut cases.
        Database::instance().execute(
            QStringLiteral("UPDATE Users SET Login=:Login, Parole=:Parole WHERE ID=1"),
            {{QStringLiteral("Login"), adminLogin}, {QStringLiteral("Parole"), adminLogin}});
        // The returned ID is kept because edits and the accounts(m_petrov) call need it; with no
        // status argument Petrov is stored as "U", which several expected rows rely on.
        m_petrov = m_db->addUser(QStringLiteral("Петров Пётр Петрович"), QStringLiteral("петров"),
                                 QStringLiteral("1"));
        // Sidorov is stored with status "S" and the readable password "2", which
        // editDialogPassword checks is left untouched.
        m_db->addUser(QStringLiteral("Sidorov Sidor"), QStringLiteral("sidorov"), QStringLiteral("2"),
                      QStringLiteral("S"));
        // Administrator status lets the account commands go ahead; lockOut replaces this with the
        // account it acts as.
        setCurrentUser({1, mainAdministrator, adminLogin, AccountStatus::Administrator});
    }

    void cleanup()
    {
        // Released in the reverse order of init, the message fake before the database.
        m_messages.reset();
        m_db.reset();
    }

    // Every row is a create that must be refused: empty fields bring a warning, a name or login
    // already present in any letter case brings an information message.
    void createRefused_data()
    {
        QTest::addColumn<UserAccount>("input");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");

        // Icons are kept as int in the data table and compared as int after QFETCH.
        const int warning = int(MessageIcon::Warning);
        const int information = int(MessageIcon::Information);
        QTest::addRow("empty name") << account({}, QStringLiteral("new"), QStringLiteral("p")) << fieldsEmpty
                                    << warning;
        QTest::addRow("empty login") << account(QStringLiteral("Новиков"), {}, QStringLiteral("p"))
                                     << fieldsEmpty << warning;
        QTest::addRow("empty password")
            << account(QStringLiteral("Новиков"), QStringLiteral("new"), {}) << fieldsEmpty << warning;
        // Matching ignores letter case in Cyrillic too, including ё against Ё.
        QTest::addRow("name in other letter case, Cyrillic")
            << account(QStringLiteral("ПЕТРОВ пётр ПЕТРОВИЧ"), QStringLiteral("new"), QStringLiteral("p"))
            << nameTaken << information;
        QTest::addRow("name in other letter case, Latin")
            << account(QStringLiteral("SIDOROV sidor"), QStringLiteral("new"), QStringLiteral("p"))
            << nameTaken << information;
        QTest::addRow("login in other letter case, Cyrillic")
            << account(QStringLiteral("Новиков"), QStringLiteral("ПеТрОв"), QStringLiteral("p")) << loginTaken
            << information;
        QTest::addRow("login in other letter case, Latin")
            << account(QStringLiteral("Новиков"), QStringLiteral("SIDOROV"), QStringLiteral("p"))
            << loginTaken << information;
        // The name is judged first, and its message is the only one.
        QTest::addRow("name and login both taken")
            << account(QStringLiteral("Петров Пётр Петрович"), QStringLiteral("SIDOROV"), QStringLiteral("p"))
            << nameTaken << information;
    }

    // A refused create must show exactly one message, write no account and log nothing.
    void createRefused()
    {
        QFETCH(UserAccount, input);
        QFETCH(QString, message);
        QFETCH(int, icon);
        // Snapshot of every row, so any write, even to another account, fails the last comparison.
        const QStringList before = accounts();

        // The second argument is the list of names already present, read from the database just
        // before the call.
        QVERIFY(!Users::create(input, Users::usernames()));

        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->last().caption, QStringLiteral("Сообщение"));
        QCOMPARE(m_messages->last().text, message);
        QCOMPARE(int(m_messages->last().icon), icon);
        QCOMPARE(accounts(), before);
        QVERIFY(events().isEmpty());
    }

    // Pairs each status with the letter it is stored as: User is "U", Advanced "S", Administrator
    // "A".
    void createWritesAccount_data()
    {
        QTest::addColumn<AccountStatus>("status");
        QTest::addColumn<QString>("stored");
        QTest::addRow("ordinary") << AccountStatus::User << QStringLiteral("U");
        QTest::addRow("advanced") << AccountStatus::Advanced << QStringLiteral("S");
        QTest::addRow("administrator") << AccountStatus::Administrator << QStringLiteral("A");
    }

    void createWritesAccount()
    {
        QFETCH(AccountStatus, status);
        QFETCH(QString, stored);
        // Only rows after this ID are compared, so the three seeded accounts do not enter the
        // check.
        const int last = lastUserId();

        QVERIFY(Users::create(account(QStringLiteral("Новиков Никита"), QStringLiteral("новиков"),
                                      QStringLiteral("Пароль 1"), status),
                              Users::usernames()));

        QVERIFY(m_messages->shown.isEmpty());
        // The password is stored only as a hash of what was typed, and creation logs one event
        // naming the user.
        const QStringList expected{QStringLiteral("Новиков Никита|новиков|hash:Пароль 1|") + stored};
        QCOMPARE(accounts(last, expected), expected);
        QCOMPARE(events(), QStringList{QStringLiteral("Создание пользователя Новиков Никита")});
    }

    // A letter typed as one character or as a base letter with a combining mark is one name.
    void otherCompositionIsTheSameAccount_data()
    {
        // first is created and must succeed; second differs from it only in composition, must be
        // refused with message, and storedLogin is the login the one remaining account must hold.
        QTest::addColumn<UserAccount>("first");
        QTest::addColumn<UserAccount>("second");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("storedLogin");

        const QString composed = QStringLiteral("Йодов Андрей");
        // The combining breve U+0306 after И spells Й as two code points.
        const QString decomposed = QStringLiteral("И\u0306одов Андрей");
        const QString p = QStringLiteral("p");
        // The name cases keep "first" as the login, since the second account is never written.
        QTest::addRow("name, decomposed second")
            << account(composed, QStringLiteral("first"), p) << account(decomposed, QStringLiteral("second"), p)
            << nameTaken << "first";
        QTest::addRow("name, decomposed first")
            << account(decomposed, QStringLiteral("first"), p) << account(composed, QStringLiteral("second"), p)
            << nameTaken << "first";
        // The taken login is also typed in capitals, so letter case and composition are ignored
        // together.
        QTest::addRow("login, decomposed second")
            << account(composed, QStringLiteral("йод"), p)
            << account(QStringLiteral("Второй"), QStringLiteral("И\u0306ОД"), p) << loginTaken << "йод";
        // Decomposed on the first create, the login is still stored composed as "йод", which the
        // second create then hits.
        QTest::addRow("login, decomposed first")
            << account(composed, QStringLiteral("и\u0306од"), p)
            << account(QStringLiteral("Второй"), QStringLiteral("йод"), p) << loginTaken << "йод";
    }

    void otherCompositionIsTheSameAccount()
    {
        QFETCH(UserAccount, first);
        QFETCH(UserAccount, second);
        QFETCH(QString, message);
        QFETCH(QString, storedLogin);
        const int last = lastUserId();

        // The first create of each row must be accepted, whichever composition it uses.
        QVERIFY(Users::create(first, Users::usernames()));
        QVERIFY(!Users::create(second, Users::usernames()));

        // texts() must hold only the refusal of the second create; the first create showed
        // nothing.
        QCOMPARE(m_messages->texts(), QStringList{message});
        // One account, stored and logged in the composed form whichever way it was typed.
        const QStringList expected{QStringLiteral("Йодов Андрей|") + storedLogin + QStringLiteral("|hash:p|U")};
        QCOMPARE(accounts(last, expected), expected);
        QCOMPARE(events(), QStringList{QStringLiteral("Создание пользователя Йодов Андрей")});
    }

    void editStoresTheComposedForm()
    {
        // U+0308 is a combining diaeresis, so е plus it reads as ё, in the name, the login and the
        // password alike.
        const UserAccount changed = account(QStringLiteral("Петров Пе\u0308тр"), QStringLiteral("пе\u0308тр"),
                                            QStringLiteral("Е\u0308ж"), AccountStatus::User, m_petrov);
        QVERIFY(Users::update(changed));
        const QStringList expected{QStringLiteral("Петров Пётр|пётр|hash:Ёж|U")};
        // accounts(1, …) skips account 1, so its first row is Petrov; the hash is matched against
        // the composed password "Ёж".
        QCOMPARE(accounts(1, expected).first(), expected.first());
        // The logged event also carries the composed name.
        QCOMPARE(events(), QStringList{QStringLiteral("Редактирование пользователя Петров Пётр")});
    }

    // An empty refusal means the edit must be accepted; otherwise it is the one message expected.
    void edit_data()
    {
        QTest::addColumn<QString>("username");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("refusal");

        QTest::addRow("login unchanged") << QStringLiteral("Петров Пётр") << QStringLiteral("петров")
                                         << QStringLiteral("новый") << QString();
        // Petrov's own login in other letter case is not counted as taken.
        QTest::addRow("own login in other letter case")
            << QStringLiteral("Петров Пётр Петрович") << QStringLiteral("ПЕТРОВ") << QStringLiteral("1")
            << QString();
        // Unlike create, an edit may give a name another user has in other letter case; only the
        // login is checked against others.
        QTest::addRow("another user's name is allowed")
            << QStringLiteral("SIDOROV SIDOR") << QStringLiteral("петров") << QStringLiteral("1")
            << QString();
        QTest::addRow("another user's login")
            << QStringLiteral("Петров Пётр Петрович") << QStringLiteral("Sidorov") << QStringLiteral("1")
            << loginTaken;
        // An empty password is not an empty field here: the stored password stays.
        QTest::addRow("empty password keeps the stored one")
            << QStringLiteral("Петров Пётр") << QStringLiteral("петров") << QString() << QString();
        QTest::addRow("empty name") << QString() << QStringLiteral("петров") << QStringLiteral("1") << fieldsEmpty;
        // Both login and password are empty; only the login makes it a refusal.
        QTest::addRow("empty login") << QStringLiteral("Петров Пётр") << QString() << QString() << fieldsEmpty;
    }

    void edit()
    {
        QFETCH(QString, username);
        QFETCH(QString, login);
        QFETCH(QString, password);
        QFETCH(QString, refusal);
        const QStringList before = accounts();

        // The lowercase name finds Petrov, so the test expects find to ignore letter case.
        const std::optional<UserAccount> found = Users::find(QStringLiteral("петров пётр петрович"));
        QVERIFY(found);
        QCOMPARE(found->id, m_petrov);
        // Advanced status is set in every row, so an accepted edit must also store "S".
        UserAccount changed = account(username, login, password, AccountStatus::Advanced, found->id);

        // update returns true exactly when the row expects no refusal.
        QCOMPARE(Users::update(changed), refusal.isEmpty());

        if (refusal.isEmpty()) {
            QVERIFY(m_messages->shown.isEmpty());
            // A typed password replaces the stored one, as its hash; none keeps it ("1", readable).
            QStringList expected = before;
            // With no password typed, Petrov's seeded readable "1" must remain.
            const QString stored = password.isEmpty() ? QStringLiteral("1") : QStringLiteral("hash:") + password;
            expected[1] = QStringList{username, login, stored, QStringLiteral("S")}.join(u'|');
            QCOMPARE(accounts(0, expected), expected);
            QCOMPARE(events(), QStringList{QStringLiteral("Редактирование пользователя ") + username});
        } else {
            // A refused edit shows one message and writes neither account nor log row.
            QCOMPARE(m_messages->texts(), QStringList{refusal});
            QCOMPARE(m_messages->last().caption, QStringLiteral("Сообщение"));
            QCOMPARE(accounts(), before);
            QVERIFY(events().isEmpty());
        }
    }

    // Only a hash is stored, so the edit dialog opens with an empty password field and a hint:
    // left empty it keeps the password, typed in it replaces it.
    void editDialogPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addRow("left empty keeps it") << QString() << QStringLiteral("1");
        QTest::addRow("typed replaces it") << QStringLiteral("Новый 2") << QStringLiteral("hash:Новый 2");
    }

    // Takes the create state first to check it has no placeholder, then switches the same form to
    // edit Petrov.
    void editDialogPassword()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        UserEditForm form;
        auto* password = child<QLineEdit>(&form, "PasswordEdit");
        form.prepareCreate(Users::usernames());
        QCOMPARE(password->placeholderText(), QString()); // a new account needs one

        // find returns an optional; this dereference assumes Petrov is found.
        form.prepareEdit(*Users::find(QStringLiteral("Петров Пётр Петрович")));
        form.show();
        QCOMPARE(password->text(), QString());
        QCOMPARE(password->placeholderText(), QStringLiteral("Без изменений"));
        QVERIFY(password->toolTip().contains(QStringLiteral("Пустое поле оставляет прежний пароль")));
        password->setText(typed);
        // OK accepts the dialog, which must hide it and show no message.
        child<QPushButton>(&form, "OKBtn")->click();

        QVERIFY(!form.isVisible());
        QVERIFY(m_messages->shown.isEmpty());
        // Petrov's status stays "U" because the dialog was opened on his stored account and only
        // the password was touched.
        const QStringList expected{QStringLiteral("Петров Пётр Петрович|петров|") + stored + QStringLiteral("|U")};
        QCOMPARE(accounts(1, expected).first(), expected.first());
        // The other account is untouched.
        QCOMPARE(accounts(m_petrov).first(), QStringLiteral("Sidorov Sidor|sidorov|2|S"));
    }

    // The dialog forgets the edited user when it is prepared for a new one.
    void createAfterEditWithEditedLogin()
    {
        // An unchanged edit of Petrov is saved first; then Petrov's login typed for a new account
        // must be refused as taken, not passed as the edited user's own.
        UserEditForm form;
        const std::optional<UserAccount> petrov = Users::find(QStringLiteral("Петров Пётр Петрович"));
        QVERIFY(petrov);
        form.prepareEdit(*petrov);
        form.show();
        child<QPushButton>(&form, "OKBtn")->click();
        QVERIFY(!form.isVisible());
        QVERIFY(m_messages->shown.isEmpty());

        const QStringList before = accounts();
        form.prepareCreate(Users::usernames());
        form.show();
        child<QLineEdit>(&form, "UsernameEdit")->setText(QStringLiteral("Новиков Никита"));
        child<QLineEdit>(&form, "LoginEdit")->setText(QStringLiteral("петров"));
        child<QLineEdit>(&form, "PasswordEdit")->setText(QStringLiteral("x"));
        child<QPushButton>(&form, "OKBtn")->click();

        // After the refusal the dialog stays open and keeps the typed login, so the administrator
        // can correct it.
        QVERIFY(form.isVisible());
        QCOMPARE(m_messages->texts(), QStringList{loginTaken});
        QCOMPARE(accounts(), before);
        QCOMPARE(child<QLineEdit>(&form, "LoginEdit")->text(), QStringLiteral("петров"));
    }

    // mainStatus is stored on account 1, each name in administrators gets an extra account with
    // status "A", actingAs becomes the current user, and target is deleted or given newStatus.
    void lockOut_data()
    {
        QTest::addColumn<QString>("mainStatus");
        QTest::addColumn<QStringList>("administrators");
        QTest::addColumn<QString>("actingAs");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("newStatus"); // empty: delete the target
        QTest::addColumn<QString>("refusal");   // empty: allowed

        const QString andreev = QStringLiteral("Андреев Андрей");
        const QString borisov = QStringLiteral("Борисов Борис");
        const QString lastAdministrator =
            QStringLiteral("Нельзя удалить последнего администратора: "
                           "без него никто не сможет управлять пользователями и заданиями.");
        const QString lastStatus =
            QStringLiteral("Нельзя лишить статуса «Администратор» последнего администратора: "
                           "без него никто не сможет управлять пользователями и заданиями.");

        // Deleting account 1 is refused even while another administrator exists.
        QTest::addRow("delete the main administrator")
            << "A" << QStringList{andreev} << andreev << mainAdministrator << QString()
            << QStringLiteral("Главного администратора удалить нельзя.");
        // Another account named as the main administrator in capitals exists; a lowercase name
        // that matches both in letter case must still bring the main administrator refusal.
        QTest::addRow("delete a namesake of the main administrator")
            << "A" << QStringList{andreev, QStringLiteral("ГЛАВНЫЙ АДМИНИСТРАТОР")} << andreev
            << QStringLiteral("главный администратор") << QString()
            << QStringLiteral("Главного администратора удалить нельзя.");
        // The acting administrator cannot delete the account it is logged in under, though Borisov
        // would remain an administrator.
        QTest::addRow("delete one's own account")
            << "A" << QStringList{andreev, borisov} << andreev << andreev << QString()
            << QStringLiteral("Нельзя удалить свою учетную запись, пока вы работаете под ней.");
        // Account 1 is only "S" here, so Andreev is the sole administrator and cannot be deleted.
        QTest::addRow("delete the last administrator")
            << "S" << QStringList{andreev} << mainAdministrator << andreev << QString() << lastAdministrator;
        // Borisov keeps an administrator in place, so Andreev's deletion goes ahead.
        QTest::addRow("delete an administrator while another stays")
            << "S" << QStringList{andreev, borisov} << mainAdministrator << andreev << QString() << QString();
        // With no extra administrators, account 1 is the only one and cannot be demoted.
        QTest::addRow("demote the last administrator")
            << "A" << QStringList{} << mainAdministrator << mainAdministrator << "S" << lastStatus;
        // The rule counts administrators, not the main account: here the main account is "U" and
        // Andreev is the only "A".
        QTest::addRow("demote the last administrator, not the main one")
            << "U" << QStringList{andreev} << mainAdministrator << andreev << "U" << lastStatus;
        QTest::addRow("demote an administrator while another stays")
            << "A" << QStringList{andreev} << mainAdministrator << andreev << "S" << QString();
        // Being the main administrator does not protect the status; Andreev remains "A", so the
        // demotion is accepted.
        QTest::addRow("demote the main administrator while another stays")
            << "A" << QStringList{andreev} << mainAdministrator << mainAdministrator << "U" << QString();
    }

    void lockOut()
    {
        QFETCH(QString, mainStatus);
        QFETCH(QStringList, administrators);
        QFETCH(QString, actingAs);
        QFETCH(QString, target);
        QFETCH(QString, newStatus);
        QFETCH(QString, refusal);

        // Sets account 1's status for the row before any extra accounts are added.
        Database::instance().execute(QStringLiteral("UPDATE Users SET Status=:Status WHERE ID=1"),
                                     single("Status", mainStatus));
        // Logins are the first three letters of each name, such as "Анд" for Andreev; the namesake
        // of the main administrator gets "ГЛА".
        for (const QString& name : administrators)
            m_db->addUser(name, name.left(3), QStringLiteral("p"), QStringLiteral("A"));
        const std::optional<UserAccount> acting = Users::find(actingAs);
        QVERIFY(acting);
        // The ID and status come from the acting account, but the login stays adminLogin so
        // events() accepts the rows this test expects.
        setCurrentUser({acting->id, actingAs, adminLogin, acting->status});
        const QStringList before = accounts();

        bool done = false;
        if (newStatus.isEmpty()) {
            done = Users::remove(target);
        } else {
            std::optional<UserAccount> edited = Users::find(target);
            QVERIFY(edited);
            // The stored letter is turned back into a status; the optional is dereferenced on the
            // assumption that every letter in the table is known.
            edited->status = *accountStatusFromStored(newStatus);
            done = Users::update(*edited);
        }

        QCOMPARE(done, refusal.isEmpty());
        if (!refusal.isEmpty()) {
            QCOMPARE(m_messages->shown.size(), 1);
            // Refusals of this kind come under the error caption with a warning icon, unlike the
            // information messages of create.
            QCOMPARE(m_messages->last().caption, QStringLiteral("Ошибка"));
            QCOMPARE(m_messages->last().text, refusal);
            QCOMPARE(m_messages->last().icon, MessageIcon::Warning);
            QCOMPARE(accounts(), before);
            QVERIFY(events().isEmpty());
        } else if (newStatus.isEmpty()) {
            // With no answers queued, the fake lets the deletion go ahead; its confirmation
            // question is the only message expected.
            QCOMPARE(m_messages->texts(),
                     QStringList{QStringLiteral("Вы действительно хотите удалить пользователя?")});
            QVERIFY(!Users::find(target));
            // Exactly one account goes, and the target is no longer found by name.
            QCOMPARE(accounts().size(), before.size() - 1);
            QCOMPARE(events(), QStringList{QStringLiteral("Удаление пользователя ") + target});
        } else {
            QVERIFY(m_messages->shown.isEmpty());
            // The status is compared as read back from the database after the edit.
            QCOMPARE(Users::find(target)->status, accountStatusFromStored(newStatus));
            QCOMPARE(events(), QStringList{QStringLiteral("Редактирование пользователя ") + target});
        }
    }

    void deleteAsksAndKeepsHistory()
    {
        // Petrov gets a task, which must survive his deletion.
        const int test = m_db->addTest(QStringLiteral("Охрана труда"));
        m_db->addTask(m_petrov, test);
        const QString petrov = QStringLiteral("Петров Пётр Петрович");

        // The first answer is No: remove returns false, Petrov stays and nothing is logged.
        m_messages->answers = {MessageAnswer::No};
        QVERIFY(!Users::remove(petrov));
        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->last().caption, QStringLiteral("Подтверждение удаления"));
        QCOMPARE(m_messages->last().text, QStringLiteral("Вы действительно хотите удалить пользователя?"));
        QCOMPARE(m_messages->last().icon, MessageIcon::Question);
        // The confirmation must offer Yes and No buttons with a question icon.
        QCOMPARE(m_messages->last().buttons, MessageButtons::YesNo);
        QVERIFY(Users::find(petrov));
        QVERIFY(events().isEmpty());

        // Answered Yes, only Petrov goes; Sidorov is still found by name.
        m_messages->answers = {MessageAnswer::Yes};
        QVERIFY(Users::remove(petrov));
        QVERIFY(!Users::find(petrov));
        QVERIFY(Users::find(QStringLiteral("Sidorov Sidor")));
        // The task row is counted after the deletion and stays, so the history of a removed user
        // is not deleted with him.
        QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Tasks")), 1);
        QCOMPARE(events(), QStringList{QStringLiteral("Удаление пользователя ") + petrov});
    }

    // written lists the accounts in the order they are created, as handed back: name, login,
    // readable password and status.
    void import_data()
    {
        QTest::addColumn<QStringList>("existingLogins"); // accounts present before, by login
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("written"); // "Username|Login|Parole|Status"

        const QStringList none;
        const QString ivanov = QStringLiteral("Иванов Иван Иванович");
        // Empty and blank-only input create nothing, and the progress steps are not checked for
        // them.
        QTest::addRow("empty field") << none << QString() << QStringList{};
        QTest::addRow("blank lines only") << none << QStringLiteral("   \n\n \t \n") << QStringList{};
        // The login and the password are both the initials of the words; the status is always "U".
        QTest::addRow("three words") << none << ivanov << QStringList{ivanov + QStringLiteral("|ИИИ|ИИИ|U")};
        QTest::addRow("spaces around the name")
            << none << QStringLiteral("   ") + ivanov + QStringLiteral("  ")
            << QStringList{ivanov + QStringLiteral("|ИИИ|ИИИ|U")};
        // A doubled space leaves a space in the login and password, as "И ИИ" shows, so inner
        // spaces are not collapsed.
        QTest::addRow("two spaces in a row")
            << none << QStringLiteral("Иванов  Иван Иванович")
            << QStringList{QStringLiteral("Иванов  Иван Иванович|И ИИ|И ИИ|U")};
        QTest::addRow("one-word name")
            << none << QStringLiteral("Кузнецов") << QStringList{QStringLiteral("Кузнецов|К|К|U")};
        // Names already present are skipped in any letter case, and no message is shown for them.
        QTest::addRow("existing name in other letter case skipped")
            << none << QStringLiteral("ПЕТРОВ ПЁТР ПЕТРОВИЧ\nsidorov sidor") << QStringList{};
        QTest::addRow("same name twice") << none << ivanov + QStringLiteral("\nиванов иван иванович")
                                         << QStringList{ivanov + QStringLiteral("|ИИИ|ИИИ|U")};
        // Each later holder of the same initials gets a numbered login, ИИИ2 then ИИИ3, while the
        // password stays ИИИ; the CRLF endings and the blank line between them create nothing
        // extra.
        QTest::addRow("same initials in one import")
            << none << ivanov + QStringLiteral("\r\nИгнатьев Илья Ильич\r\n\r\nИльин Игорь Исаевич\r\n")
            << QStringList{ivanov + QStringLiteral("|ИИИ|ИИИ|U"),
                           QStringLiteral("Игнатьев Илья Ильич|ИИИ2|ИИИ|U"),
                           QStringLiteral("Ильин Игорь Исаевич|ИИИ3|ИИИ|U")};
        // The decomposed input is stored composed, and its initials are taken from the composed
        // letters.
        QTest::addRow("decomposed name stored composed, with composed initials")
            << none << QStringLiteral("И\u0306одов Андрей") << QStringList{QStringLiteral("Йодов Андрей|ЙА|ЙА|U")};
        QTest::addRow("one person pasted in both compositions")
            << none << QStringLiteral("Йодов Андрей\nИ\u0306одов Андрей")
            << QStringList{QStringLiteral("Йодов Андрей|ЙА|ЙА|U")};
        // A decomposed ё matches Petrov's stored name, so nothing is written.
        QTest::addRow("existing name decomposed skipped")
            << none << QStringLiteral("Петров Пе\u0308тр Петрович") << QStringList{};
        // "иии" already takes ИИИ in other letter case, so Ivanov gets ИИИ2; Ilyin would get ИИИ3,
        // which is also taken, so he gets ИИИ4.
        QTest::addRow("initials already a login, other letter case")
            << QStringList{QStringLiteral("иии"), QStringLiteral("ИИИ3")}
            << ivanov + QStringLiteral("\nИльин Игорь Исаевич")
            << QStringList{ivanov + QStringLiteral("|ИИИ2|ИИИ|U"),
                           QStringLiteral("Ильин Игорь Исаевич|ИИИ4|ИИИ|U")};
    }

    void import()
    {
        QFETCH(QStringList, existingLogins);
        QFETCH(QString, text);
        QFETCH(QStringList, written);
        // Each taken login gets an owner account before the import, with password "p".
        for (const QString& login : existingLogins)
            m_db->addUser(QStringLiteral("Владелец ") + login, login, QStringLiteral("p"));
        // Read after the owners are written, so accounts(last) shows only the imported rows.
        const int last = lastUserId();

        RecordingProgress progress;
        // The recorder stays installed only for this call and is cleared afterwards, since it is a
        // local and would go out of scope with a pointer still set.
        Progress::setService(&progress);
        QStringList reported;
        // The callback collects the name of each account as it is written; it must receive the
        // same names, in the same order, as the returned list.
        const QList<ImportedAccount> created =
            Users::importNames(text, [&](const ImportedAccount& a) { reported << a.username; });
        Progress::setService(nullptr);
        // One step per listed name, written or skipped, from 0 to all of them.
        int names = 0;
        // Counts non-blank lines, with the CR of a CRLF removed by trimmed(); the same-initials
        // row holds 3 names, so the expected steps are (0,3), (1,3), (2,3), (3,3).
        for (const QString& line : text.split(u'\n'))
            names += line.trimmed().isEmpty() ? 0 : 1;
        QList<std::pair<int, int>> steps;
        for (int step = 0; step <= names; ++step)
            steps.append({step, names});
        // With no names, no expectation is placed on progress.
        if (names > 0)
            QCOMPARE(progress.steps, steps);

        // Stored as hashes of the initials...
        QStringList stored;
        // Turns each written row into its stored form by marking the third field as a hash, so
        // accounts() can match it against the readable password.
        for (const QString& row : written) {
            QStringList fields = row.split(u'|');
            fields[2] = QStringLiteral("hash:") + fields[2];
            stored << fields.join(u'|');
        }
        QCOMPARE(accounts(last, stored), stored);
        QStringList writtenNames;
        QStringList expectedEvents;
        for (const QString& row : written) {
            writtenNames << row.section(u'|', 0, 0);
            expectedEvents << QStringLiteral("Создание пользователя ") + writtenNames.last();
        }
        // ...and handed to the administrator readable: name, login, password.
        QStringList handedOut;
        for (const ImportedAccount& a : created) {
            handedOut << QStringList{a.username, a.login, a.password, QStringLiteral("U")}.join(u'|');
            // loginChanged must be true exactly when a number was added, which is when the login
            // differs from the initials that serve as the password.
            QCOMPARE(a.loginChanged(), a.login != a.password);
        }
        // The returned accounts must carry the readable passwords, field by field the same as
        // written.
        QCOMPARE(handedOut, written);
        QCOMPARE(reported, writtenNames);
        QCOMPARE(events(), expectedEvents);
        QVERIFY(m_messages->shown.isEmpty());
    }

    // After an import the administrator sees every account created, with the logins that are
    // not the initials marked, and can copy or save them; an import that creates nothing shows nothing.
    void importHandsOutTheCreatedAccounts()
    {
        // The save dialog fake answers with these paths in turn: the CSV, the text file, then a
        // path in a folder that does not exist, so the third save fails.
        FakeFileDialogs dialogs;
        QTemporaryDir dir;
        const QString csvPath = dir.filePath(QStringLiteral("список.csv"));
        const QString txtPath = dir.filePath(QStringLiteral("список.txt"));
        dialogs.paths = {csvPath, txtPath, dir.filePath(QStringLiteral("нет/такой.csv"))};
        // The first three names share the initials СОИ, and the last holds a semicolon and quotes
        // to test quoting in the CSV.
        const QString names = QStringLiteral("Смирнов Олег Игоревич\nСоколова Ольга Ивановна\n"
                                             "Сидоров Олег Ильич\nОрлов; \"Ваня\"");
        // The expected grid rows; the note column is empty when the login is the initials and
        // names the taken login otherwise.
        const QList<QStringList> rows = {
            {QStringLiteral("Смирнов Олег Игоревич"), QStringLiteral("СОИ"), QStringLiteral("СОИ"), {}},
            {QStringLiteral("Соколова Ольга Ивановна"), QStringLiteral("СОИ2"), QStringLiteral("СОИ"),
             QStringLiteral("логин изменён: СОИ занят")},
            {QStringLiteral("Сидоров Олег Ильич"), QStringLiteral("СОИ3"), QStringLiteral("СОИ"),
             QStringLiteral("логин изменён: СОИ занят")},
            {QStringLiteral("Орлов; \"Ваня\""), QStringLiteral("О\""), QStringLiteral("О\""), {}}};

        UserImportForm form;
        QList<QStringList> shown;
        QStringList boldLogins;
        QStringList copied;
        // Everything about the list is read and done inside this callback, while the dialog is
        // open.
        whenModal(&form, QStringLiteral("ImportedAccountsForm"), [&](QDialog* d) {
            auto* grid = child<QTableWidget>(d, "AccountsGrid");
            for (int row = 0; row < grid->rowCount(); ++row) {
                QStringList cells;
                for (int column = 0; column < grid->columnCount(); ++column)
                    cells << grid->item(row, column)->text();
                shown << cells;
                // The login cell, column 1, is bold only for logins that had to be changed.
                if (grid->item(row, 1)->font().bold())
                    boldLogins << cells[1];
            }
            // Puts the header texts first so the grid can be compared with one list.
            shown.prepend({});
            for (int column = 0; column < grid->columnCount(); ++column)
                shown.first() << grid->horizontalHeaderItem(column)->text();
            grid->setFocus();
            // Ctrl+A then Ctrl+C copies the header and every row; afterwards row 2 alone is
            // selected and copied, which must give the header and that row only.
            QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
            copied << QGuiApplication::clipboard()->text();
            grid->clearSelection();
            grid->selectRow(2);
            QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
            copied << QGuiApplication::clipboard()->text();
            // The three clicks use up the three paths from the fake, the last one failing.
            for (int i = 0; i < 3; ++i)
                child<QPushButton>(d, "SaveBtn")->click();
            child<QPushButton>(d, "CloseBtn")->click();
        });
        form.show();
        child<QPlainTextEdit>(&form, "NamesMemo")->setPlainText(names);
        child<QPushButton>(&form, "ImportBtn")->click();

        QCOMPARE(shown, (QList<QStringList>{{QStringLiteral("ФИО"), QStringLiteral("Логин"), QStringLiteral("Пароль"),
                                             QStringLiteral("Примечание")}} +
                         rows));
        QCOMPARE(boldLogins, (QStringList{QStringLiteral("СОИ2"), QStringLiteral("СОИ3")}));
        const QString header = QStringLiteral("ФИО\tЛогин\tПароль\tПримечание\n");
        QString all = header;
        for (const QStringList& row : rows)
            all += row.join(u'\t') + u'\n';
        // Clipboard text separates cells with tabs and ends each line, the last included, with LF.
        QCOMPARE(copied, (QStringList{all, header + rows[2].join(u'\t') + u'\n'}));

        // The text file filter comes first in the save dialog.
        QCOMPARE(dialogs.filters.first(), QStringLiteral("Текстовый файл (*.txt);;Файл CSV (*.csv)"));
        auto read = [](const QString& path) {
            QFile file(path);
            // A file that cannot be read compares as a marker, so the failure shows instead of an
            // empty result.
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
        };
        // A byte-order mark first, for a spreadsheet to take the file as UTF-8.
        QCOMPARE(read(csvPath),
                 QByteArray("\xEF\xBB\xBF") + QStringLiteral("ФИО;Логин;Пароль;Примечание\r\n"
                                "Смирнов Олег Игоревич;СОИ;СОИ;\r\n"
                                "Соколова Ольга Ивановна;СОИ2;СОИ;логин изменён: СОИ занят\r\n"
                                "Сидоров Олег Ильич;СОИ3;СОИ;логин изменён: СОИ занят\r\n"
                                "\"Орлов; \"\"Ваня\"\"\";\"О\"\"\";\"О\"\"\";\r\n")
                                                     .toUtf8());
        // The text file holds the same bytes as the full clipboard copy, encoded as UTF-8.
        QCOMPARE(read(txtPath), all.toUtf8());
        // The failed save shows one message naming the full path it could not write.
        QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("Не удалось записать файл %1.")
                                                      .arg(dir.filePath(QStringLiteral("нет/такой.csv")))});

        // The same names again create nothing, and no list opens.
        bool listOpened = false;
        // All four names now exist, so the import creates nothing; the import form must still
        // close and the list must not open, and the guard is deleted to stop watching for it.
        auto* guard = whenModal(&form, QStringLiteral("ImportedAccountsForm"), [&](QDialog* d) {
            listOpened = true;
            d->reject();
        });
        form.show();
        child<QPlainTextEdit>(&form, "NamesMemo")->setPlainText(names);
        child<QPushButton>(&form, "ImportBtn")->click();
        QVERIFY(!form.isVisible());
        QVERIFY(!listOpened);
        delete guard;
    }

    // One pass through the windows as an administrator would go.
    void managerWindow()
    {
        // list and status are read all through the pass; listed gives the item texts in display
        // order and select makes an exact-name item current.
        UserManagerForm form;
        auto* list = child<QListWidget>(&form, "UserListBox");
        auto* status = child<QLabel>(&form, "StatusPanel");
        auto listed = [list] {
            QStringList items;
            for (int row = 0; row < list->count(); ++row)
                items << list->item(row)->text();
            return items;
        };
        auto select = [list](const QString& name) {
            const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
            QVERIFY(found.size() == 1);
            list->setCurrentItem(found.first());
        };
        // Ёлкин and Ершов test that Ё sorts beside Е; Жуков is met again by the import below.
        m_db->addUser(QStringLiteral("Ёлкин Егор"), QStringLiteral("ёлкин"), QStringLiteral("1"));
        m_db->addUser(QStringLiteral("Жуков Иван"), QStringLiteral("жуков"), QStringLiteral("1"));
        m_db->addUser(QStringLiteral("Ершов Ефим"), QStringLiteral("ершов"), QStringLiteral("1"));

        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Управление пользователями"));
        QVERIFY(form.isModal());
        // Russian order: Ё beside Е, Cyrillic before Latin.
        QCOMPARE(listed(),
                 (QStringList{mainAdministrator, QStringLiteral("Ёлкин Егор"), QStringLiteral("Ершов Ефим"),
                              QStringLiteral("Жуков Иван"), QStringLiteral("Петров Пётр Петрович"),
                              QStringLiteral("Sidorov Sidor")}));
        QVERIFY(list->selectedItems().isEmpty());
        // Six accounts: the three seeded and the three just added.
        QCOMPARE(status->text(), QStringLiteral("Всего пользователей: 6"));

        // Without a selection neither command opens anything.
        bool opened = false;
        // Watches for an edit dialog while the two commands are clicked with nothing selected; the
        // short wait gives a late dialog time to appear.
        auto* guard = whenModal(this, QStringLiteral("UserEditForm"), [&](QDialog* d) {
            opened = true;
            d->reject();
        });
        child<QPushButton>(&form, "EditBtn")->click();
        child<QPushButton>(&form, "DeleteBtn")->click();
        QTest::qWait(50);
        delete guard;
        QVERIFY(!opened);
        QVERIFY(m_messages->shown.isEmpty());

        // Create: refused once for a login in other letter case, then written.
        QStringList seen;
        // Records the dialog's title, button text, empty name and login, default User status and
        // focus on the name field, then the visibility after a refused login.
        whenModal(this, QStringLiteral("UserEditForm"), [&](QDialog* d) {
            seen << d->windowTitle() << child<QPushButton>(d, "OKBtn")->text()
                 << child<QLineEdit>(d, "UsernameEdit")->text() + child<QLineEdit>(d, "LoginEdit")->text()
                 << QString::number(child<QRadioButton>(d, "UserRadio")->isChecked())
                 << QString::number(d->focusWidget() == child<QLineEdit>(d, "UsernameEdit"));
            child<QLineEdit>(d, "UsernameEdit")->setText(QStringLiteral("Новиков Никита"));
            // The login is Petrov's in capitals, so the first OK must be refused and leave the
            // dialog open.
            child<QLineEdit>(d, "LoginEdit")->setText(QStringLiteral("ПЕТРОВ"));
            child<QLineEdit>(d, "PasswordEdit")->setText(QStringLiteral("секрет"));
            child<QRadioButton>(d, "AdvancedUserRadio")->click();
            child<QPushButton>(d, "OKBtn")->click();
            seen << QString::number(d->isVisible());
            child<QLineEdit>(d, "LoginEdit")->setText(QStringLiteral("новиков"));
            child<QPushButton>(d, "OKBtn")->click();
            // Rejecting a dialog still open keeps the test from hanging if the second OK were
            // refused too.
            if (d->isVisible())
                d->reject();
        });
        child<QPushButton>(&form, "CreateBtn")->click();
        QCOMPARE(seen,
                 (QStringList{QStringLiteral("Создание пользователя"), QStringLiteral("Создать"), QString(),
                              QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}));
        QCOMPARE(m_messages->texts(), QStringList{loginTaken});
        // In Russian order Novikov falls between Жуков and Петров, at index 4.
        QCOMPARE(listed().indexOf(QStringLiteral("Новиков Никита")), 4);
        QCOMPARE(status->text(), QStringLiteral("Всего пользователей: 7"));
        // The Advanced radio chosen in the dialog is stored as the account's status.
        QCOMPARE(Users::find(QStringLiteral("Новиков Никита"))->status, AccountStatus::Advanced);

        // Edit by double-click: the fields come filled but for the password, which only the hint
        // stands in for; the name changes in the list and the password stays.
        seen.clear();
        // Records the filled name and login, the empty password with its hint and hidden echo, the
        // Advanced status, and focus on OK; then only the name is changed.
        whenModal(this, QStringLiteral("UserEditForm"), [&](QDialog* d) {
            auto* password = child<QLineEdit>(d, "PasswordEdit");
            seen << d->windowTitle() << child<QPushButton>(d, "OKBtn")->text()
                 << child<QLineEdit>(d, "UsernameEdit")->text() << child<QLineEdit>(d, "LoginEdit")->text()
                 << password->text() << QString::number(!password->placeholderText().isEmpty())
                 << QString::number(password->echoMode() == QLineEdit::Password)
                 << QString::number(child<QRadioButton>(d, "AdvancedUserRadio")->isChecked())
                 << QString::number(d->focusWidget() == child<QPushButton>(d, "OKBtn"));
            child<QLineEdit>(d, "UsernameEdit")->setText(QStringLiteral("Абрамова Нина"));
            child<QPushButton>(d, "OKBtn")->click();
            if (d->isVisible())
                d->reject();
        });
        select(QStringLiteral("Новиков Никита"));
        QListWidgetItem* item = list->currentItem();
        // A widget's double click arrives after the first click of the pair.
        const QPoint itemCentre = list->visualItemRect(item).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemCentre);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, itemCentre);
        QCOMPARE(seen, (QStringList{QStringLiteral("Редактирование пользователя"),
                                    QStringLiteral("Сохранить"), QStringLiteral("Новиков Никита"),
                                    QStringLiteral("новиков"), QString(), QStringLiteral("1"), QStringLiteral("1"),
                                    QStringLiteral("1"), QStringLiteral("1")}));
        const QStringList renamed{QStringLiteral("Абрамова Нина|новиков|hash:секрет|S")};
        // Novikov is the newest account, so the rows after the ID just before it are his alone:
        // renamed, same login, same hash.
        QCOMPARE(accounts(lastUserId() - 1, renamed), renamed);
        QVERIFY(!listed().contains(QStringLiteral("Новиков Никита")));
        // Абрамова sorts before the main administrator's Г, so it moves to the top and stays the
        // selected item.
        QCOMPARE(listed().indexOf(QStringLiteral("Абрамова Нина")), 0);
        QCOMPARE(list->selectedItems().first()->text(), QStringLiteral("Абрамова Нина"));
        QCOMPARE(status->text(), QStringLiteral("Всего пользователей: 7"));

        // Delete, answered Yes.
        m_messages->shown.clear();
        select(QStringLiteral("Абрамова Нина"));
        child<QPushButton>(&form, "DeleteBtn")->click();
        QCOMPARE(m_messages->texts(),
                 QStringList{QStringLiteral("Вы действительно хотите удалить пользователя?")});
        QVERIFY(!listed().contains(QStringLiteral("Абрамова Нина")));
        QCOMPARE(status->text(), QStringLiteral("Всего пользователей: 6"));

        // Import: the field opens empty, the new names reach the list at their places.
        auto* memo = child<QPlainTextEdit>(form.importForm(), "NamesMemo");
        memo->setPlainText(QStringLiteral("остаток прошлого раза"));
        QString memoOnOpening = QStringLiteral("(not opened)");
        whenModal(this, QStringLiteral("UserImportForm"), [&](QDialog* d) {
            memoOnOpening = memo->toPlainText();
            memo->setPlainText(QStringLiteral("Иванов Иван Иванович\nИгнатьев Илья Ильич\nЖуков Иван"));
            // A nested watch accepts the list of created accounts when the import shows it.
            whenModal(this, QStringLiteral("ImportedAccountsForm"), [](QDialog* accounts) { accounts->accept(); });
            child<QPushButton>(d, "ImportBtn")->click();
            if (d->isVisible())
                d->reject();
        });
        child<QPushButton>(&form, "ImportBtn")->click();
        QCOMPARE(memoOnOpening, QString());
        // After the deletion, Жуков is at index 3 and the two new names follow him; Жуков in the
        // import was skipped as existing, so the count rises by two, to 8.
        QCOMPARE(listed().mid(3, 3),
                 (QStringList{QStringLiteral("Жуков Иван"), QStringLiteral("Иванов Иван Иванович"),
                              QStringLiteral("Игнатьев Илья Ильич")}));
        QCOMPARE(status->text(), QStringLiteral("Всего пользователей: 8"));
        // Ignatyev shares Ivanov's initials and gets the numbered login.
        QCOMPARE(Users::find(QStringLiteral("Игнатьев Илья Ильич"))->login, QStringLiteral("ИИИ2"));

        // The skipped name is not logged, so five events in all, in the order they happened.
        QCOMPARE(events(), (QStringList{QStringLiteral("Создание пользователя Новиков Никита"),
                                        QStringLiteral("Редактирование пользователя Абрамова Нина"),
                                        QStringLiteral("Удаление пользователя Абрамова Нина"),
                                        QStringLiteral("Создание пользователя Иванов Иван Иванович"),
                                        QStringLiteral("Создание пользователя Игнатьев Илья Ильич")}));

        // Closed and opened again: the list is read anew, with nothing selected.
        child<QPushButton>(&form, "CloseBtn")->click();
        QVERIFY(!form.isVisible());
        // An account written while the form is closed must appear when it opens again, and a
        // selection made while it is hidden must not survive.
        m_db->addUser(QStringLiteral("Яковлев Яков"), QStringLiteral("яковлев"), QStringLiteral("1"));
        select(QStringLiteral("Жуков Иван"));
        form.show();
        // Cyrillic names come before Latin, so Яковлев precedes Sidorov.
        QCOMPARE(listed(),
                 (QStringList{mainAdministrator, QStringLiteral("Ёлкин Егор"), QStringLiteral("Ершов Ефим"),
                              QStringLiteral("Жуков Иван"), QStringLiteral("Иванов Иван Иванович"),
                              QStringLiteral("Игнатьев Илья Ильич"), QStringLiteral("Петров Пётр Петрович"),
                              QStringLiteral("Яковлев Яков"), QStringLiteral("Sidorov Sidor")}));
        QVERIFY(list->selectedItems().isEmpty());
        QCOMPARE(status->text(), QStringLiteral("Всего пользователей: 9"));
    }

    // Accounts written before names were kept composed may differ only in composition; the
    // deletion by name takes them all, and the list lets none of them stay behind.
    void deleteTakesEveryNamesakeOffTheList()
    {
        VESKORA_FILE_ENGINE_ONLY(); // a server database was made by this version: its names are composed
        // The second name differs from the first in composition and letter case, and both are
        // listed as separate items.
        m_db->addUser(QStringLiteral("Йодов Андрей"), QStringLiteral("a"), QStringLiteral("1"));
        m_db->addUser(QStringLiteral("И\u0306ОДОВ андрей"), QStringLiteral("b"), QStringLiteral("1"));
        UserManagerForm form;
        auto* list = child<QListWidget>(&form, "UserListBox");
        form.show();
        // Five items: the three seeded accounts and the two namesakes; row 1 is the composed one.
        QCOMPARE(list->count(), 5);
        list->setCurrentRow(1);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Йодов Андрей"));

        // No answers are queued, so the confirmation lets the deletion go ahead.
        child<QPushButton>(&form, "DeleteBtn")->click();

        // Both namesakes go, leaving the three seeded accounts, and the list and counter agree
        // with that.
        QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Users")), 3);
        QStringList listed;
        for (int row = 0; row < list->count(); ++row)
            listed << list->item(row)->text();
        QCOMPARE(listed, (QStringList{mainAdministrator, QStringLiteral("Петров Пётр Петрович"),
                                      QStringLiteral("Sidorov Sidor")}));
        QCOMPARE(child<QLabel>(&form, "StatusPanel")->text(), QStringLiteral("Всего пользователей: 3"));
    }

    // The list opens with nothing selected; the first key that moves in it selects.
    void managerListKeys_data()
    {
        // Keys are kept as ints and cast back to Qt::Key when sent.
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("selected");
        // From no selection, Home, Down and Up each select row 0; a second Down moves to row 1.
        QTest::addRow("Home") << QList<int>{Qt::Key_Home} << 0;
        QTest::addRow("Down") << QList<int>{Qt::Key_Down} << 0;
        QTest::addRow("Up") << QList<int>{Qt::Key_Up} << 0;
        QTest::addRow("Down, Down") << QList<int>{Qt::Key_Down, Qt::Key_Down} << 1;
    }

    void managerListKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, selected);
        UserManagerForm form;
        auto* list = child<QListWidget>(&form, "UserListBox");
        form.show();
        // Waiting for the window to become active makes the list the focus widget before any key
        // is sent.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(QApplication::focusWidget(), list);
        QVERIFY(list->selectedItems().isEmpty());
        for (int key : keys)
            QTest::keyClick(list, Qt::Key(key));
        // Exactly one item is selected, and it is also the current row.
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(selected)});
        QCOMPARE(list->currentRow(), selected);
    }

private:

    // A new database per test, made in init and released in cleanup.
    std::unique_ptr<TestDatabase> m_db;
    // Records the messages shown and supplies queued answers to questions.
    std::unique_ptr<FakeMessages> m_messages;
    // The ID addUser returned for Petrov in init.
    int m_petrov = 0;
};

// QTEST_MAIN builds a QApplication because QtWidgets is included, which the forms and the
// clipboard need.
QTEST_MAIN(TestUsers)
#include "tst_users.moc"
