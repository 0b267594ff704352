// Login: checking the account, the current user, the event and the route; the login window.
#include "access/currentuser.h"
#include "access/login.h"
#include "access/loginform.h"
#include "foundation/eventlog.h"
#include "foundation/passwordhash.h"
#include "platform/database/database.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Lets LoginRoute be a QTest data column and be read back by QFETCH.
Q_DECLARE_METATYPE(LoginRoute)

class TestLogin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void logIn_data();
    void logIn();
    void firstOfTwoMatchingRowsIsUsed();
    void hashedPassword_data();
    void hashedPassword();
    void readablePasswordIsHashedAtFirstLogin();
    void otherCompositionLogsIn_data();
    void otherCompositionLogsIn();
    void windowRoutesAndHides_data();
    void windowRoutesAndHides();
    void windowEmptiesItsFieldsForTheNextUser();
    void firstRunPrefillsTheFields_data();
    void firstRunPrefillsTheFields();
    void cancelAndEscEndTheProgram();

private:
    // A fresh test database for each test function, made in init and dropped in cleanup.
    std::unique_ptr<TestDatabase> m_db;
};

// The account with ID 1 becomes admin/root; three more accounts follow: one with the default
// status, one with status S and one with an unknown status X.
void TestLogin::init()
{
    m_db = std::make_unique<TestDatabase>();
    Database::instance().execute(QStringLiteral("UPDATE Users SET Login='admin', Parole='root' WHERE ID=1"));
    m_db->addUser(QStringLiteral("Иванов Иван Иванович"), QStringLiteral("ИИИ"), QStringLiteral("Пароль"));
    m_db->addUser(QStringLiteral("Петров Пётр"), QStringLiteral("petrov"), QStringLiteral("pw"), QStringLiteral("S"));
    m_db->addUser(QStringLiteral("Странный"), QStringLiteral("odd"), QStringLiteral("pw"), QStringLiteral("X"));
    // Clears the current user, so a login from the previous test cannot make a check pass.
    setCurrentUser({});
}

void TestLogin::cleanup()
{
    // Dropping the database after each test keeps the Log and Users rows from reaching the next
    // one.
    m_db.reset();
}

void TestLogin::logIn_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<LoginRoute>("route");
    QTest::addColumn<QString>("message");  // empty: none
    QTest::addColumn<QString>("event");    // empty: nothing logged
    QTest::addColumn<QString>("username");

    // An empty login is refused with its own message, before any account is looked up.
    QTest::addRow("empty login") << "" << "Пароль" << LoginRoute::None
                                 << "Для входа в программу необходимо ввести логин и пароль." << "" << "";
    QTest::addRow("wrong password") << "ИИИ" << "пароль!" << LoginRoute::None << "Нет доступа!" << "" << "";
    QTest::addRow("unknown login") << "nobody" << "" << LoginRoute::None << "Нет доступа!" << "" << "";
    QTest::addRow("ordinary user") << "ИИИ" << "Пароль" << LoginRoute::User << ""
                                   << "Вход в профиль обычного пользователя" << "Иванов Иван Иванович";
    // Logins match without regard to letter case, Cyrillic included; the next row checks the same
    // for Latin letters.
    QTest::addRow("login in other case, Cyrillic") << "иИи" << "Пароль" << LoginRoute::User << ""
                                                   << "Вход в профиль обычного пользователя" << "Иванов Иван Иванович";
    QTest::addRow("advanced user, Latin other case") << "PETROV" << "pw" << LoginRoute::AdvancedUser << ""
                                                     << "Вход в профиль продвинутого пользователя" << "Петров Пётр";
    QTest::addRow("administrator") << "admin" << "root" << LoginRoute::Administrator << ""
                                   << "Вход в режим администрирования" << "Главный администратор";
    QTest::addRow("password is case-sensitive") << "ИИИ" << "пароль" << LoginRoute::None << "Нет доступа!" << "" << "";
    // An account whose status is not one of the known ones cannot log in at all.
    QTest::addRow("unknown status is refused") << "odd" << "pw" << LoginRoute::None << "Нет доступа!" << "" << "";
    QTest::addRow("empty password of an account without one") << "admin" << "" << LoginRoute::None << "Нет доступа!"
                                                              << "" << "";
}

void TestLogin::logIn()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(LoginRoute, route);
    QFETCH(QString, message);
    QFETCH(QString, event);
    QFETCH(QString, username);

    // Captures every message the login would show, so captions, texts and icons can be checked.
    FakeMessages messages;
    QCOMPARE(Login::logIn(login, password), route);
    if (message.isEmpty()) {
        QVERIFY(messages.shown.isEmpty());
    } else {
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("Ошибка"));
        QCOMPARE(messages.last().text, message);
        QCOMPARE(messages.last().icon, MessageIcon::Error);
    }
    Query log = Database::instance().open(QStringLiteral("SELECT * FROM Log"));
    if (event.isEmpty()) {
        // A refused login writes no event and leaves no one as the current user.
        QCOMPARE(log.recordCount(), 0);
        QCOMPARE(currentUser().username, QString());
        return;
    }
    QCOMPARE(log.recordCount(), 1);
    QCOMPARE(log.text(QStringLiteral("Event")), event);
    QCOMPARE(log.text(QStringLiteral("Login")), login); // as typed, not as stored
    QCOMPARE(currentUser().login, login);
    QCOMPARE(currentUser().username, username);
    QVERIFY(currentUser().id > 0);
    // The event log also remembers the login exactly as typed.
    QCOMPARE(EventLog::login(), login);
}

// Two accounts share a login and password; the one added earlier has the ordinary status, so the
// User route and its username prove the first row wins.
void TestLogin::firstOfTwoMatchingRowsIsUsed()
{
    m_db->addUser(QStringLiteral("Двойник"), QStringLiteral("ИИИ"), QStringLiteral("Пароль"), QStringLiteral("A"));
    FakeMessages messages;
    QCOMPARE(Login::logIn(QStringLiteral("ИИИ"), QStringLiteral("Пароль")), LoginRoute::User);
    QCOMPARE(currentUser().username, QStringLiteral("Иванов Иван Иванович"));
}

namespace {

// Reads the raw Parole column of one account, to see whether login rewrote it.
QString storedPassword(int id)
{
    return Database::instance()
        .open(QStringLiteral("SELECT Parole FROM Users WHERE ID=:ID"), {{QStringLiteral("ID"), id}})
        .text(QStringLiteral("Parole"));
}

} // namespace

void TestLogin::hashedPassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("typesTheHash"); // what a reader of the file would try
    QTest::addColumn<LoginRoute>("route");
    QTest::addRow("right") << "Тайна 7" << false << LoginRoute::User;
    QTest::addRow("wrong") << "Тайна 8" << false << LoginRoute::None;
    QTest::addRow("other letter case") << "тайна 7" << false << LoginRoute::None;
    QTest::addRow("empty") << "" << false << LoginRoute::None;
    // Typing the stored hash string itself is refused, so a leaked hash does not work as a
    // password.
    QTest::addRow("the stored hash itself") << "" << true << LoginRoute::None;
}

void TestLogin::hashedPassword()
{
    QFETCH(QString, typed);
    QFETCH(bool, typesTheHash);
    QFETCH(LoginRoute, route);
    // Only the hash is stored for this account; the readable password is never written to the
    // database.
    const QString hash = PasswordHash::hash(QStringLiteral("Тайна 7"));
    const int id = m_db->addUser(QStringLiteral("Хешев"), QStringLiteral("hashed"), hash);
    if (typesTheHash)
        typed = hash;

    FakeMessages messages;
    // The login is typed in upper case against the stored lower-case one.
    QCOMPARE(Login::logIn(QStringLiteral("HASHED"), typed), route);
    QCOMPARE(messages.texts(), route == LoginRoute::None ? QStringList{QStringLiteral("Нет доступа!")} : QStringList{});
    QCOMPARE(currentUser().username, route == LoginRoute::None ? QString() : QStringLiteral("Хешев"));
    // One event per successful login, none for a refusal.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), route == LoginRoute::None ? 0 : 1);
    QCOMPARE(storedPassword(id), hash); // a hash is never rewritten
}

// A database made before hashing: the readable password works once, exactly, and is replaced
// by its hash in that login; a refused attempt leaves it alone.
void TestLogin::readablePasswordIsHashedAtFirstLogin()
{
    const int id = 2; // ИИИ, stored readable by the fixture
    FakeMessages messages;
    // A refused attempt with the wrong letter case must leave the readable value untouched.
    QCOMPARE(Login::logIn(QStringLiteral("ИИИ"), QStringLiteral("пароль")), LoginRoute::None);
    QCOMPARE(storedPassword(id), QStringLiteral("Пароль"));

    QCOMPARE(Login::logIn(QStringLiteral("иии"), QStringLiteral("Пароль")), LoginRoute::User);
    const QString stored = storedPassword(id);
    // The stored value must carry the argon2id prefix; on failure the message prints what was
    // stored.
    QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
    QVERIFY(!stored.contains(QStringLiteral("Пароль")));
    QVERIFY(PasswordHash::matches(stored, QStringLiteral("Пароль")));
    // Only the account that logged in changed.
    QCOMPARE(storedPassword(3), QStringLiteral("pw"));

    // From now on the hash decides, and it is not rewritten again.
    QCOMPARE(Login::logIn(QStringLiteral("ИИИ"), QStringLiteral("Пароль")), LoginRoute::User);
    // A later successful login does not replace the hash with a newly salted one.
    QCOMPARE(storedPassword(id), stored);
    QCOMPARE(Login::logIn(QStringLiteral("ИИИ"), QStringLiteral("пароль")), LoginRoute::None);
    // Exactly the two refusals showed a message; the two successes showed nothing.
    QCOMPARE(messages.texts(), (QStringList{QStringLiteral("Нет доступа!"), QStringLiteral("Нет доступа!")}));
    // Only the two successful logins were logged.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), 2);
}

// A letter typed as one character or as a base letter with a combining mark is the same login
// and the same password; the events carry the composed form.
void TestLogin::otherCompositionLogsIn_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("logged"); // the login as the current user and the events carry it

    // The login carries a combining mark after the base letter and should log in as the single
    // composed letter.
    QTest::addRow("login decomposed") << QStringLiteral("И\u0306ОДОВ") << "Ёжик" << "ЙОДОВ";
    QTest::addRow("password decomposed") << "йодов" << QStringLiteral("Е\u0308жик") << "йодов";
    QTest::addRow("both decomposed") << QStringLiteral("и\u0306одов") << QStringLiteral("Е\u0308жик") << "йодов";
}

void TestLogin::otherCompositionLogsIn()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(QString, logged);
    m_db->addUser(QStringLiteral("Йодов Андрей"), QStringLiteral("йодов"), QStringLiteral("Ёжик"));

    FakeMessages messages;
    QCOMPARE(Login::logIn(login, password), LoginRoute::User);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(currentUser().username, QStringLiteral("Йодов Андрей"));
    // The current user's login is the composed form of what was typed, not the stored one: in the
    // first row it stays upper case.
    QCOMPARE(currentUser().login, logged);
    // The Log row stores that same composed login.
    QCOMPARE(Database::instance().open(QStringLiteral("SELECT Login FROM Log")).text(QStringLiteral("Login")), logged);
}

void TestLogin::windowRoutesAndHides_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("user");
    QTest::addColumn<QVariantList>("editor"); // the administrator flags emitted
    // user counts userLoggedIn signals; editor lists the flag of each editorLoggedIn signal, true
    // only for the administrator.
    QTest::addRow("U") << "иии" << "Пароль" << 1 << QVariantList{};
    QTest::addRow("S") << "petrov" << "pw" << 0 << QVariantList{false};
    QTest::addRow("A") << "admin" << "root" << 0 << QVariantList{true};
    QTest::addRow("refused") << "admin" << "x" << 0 << QVariantList{};
}

void TestLogin::windowRoutesAndHides()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(int, user);
    QFETCH(QVariantList, editor);

    FakeMessages messages;
    LoginForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy userSpy(&form, &LoginForm::userLoggedIn);
    QSignalSpy editorSpy(&form, &LoginForm::editorLoggedIn);
    child<QLineEdit>(form, "LoginEdit")->setText(login);
    child<QLineEdit>(form, "PasswordEdit")->setText(password);
    // The return key on the password field presses the default button.
    QTest::keyClick(child<QLineEdit>(form, "PasswordEdit"), Qt::Key_Return); // "Вход" is the default button

    QCOMPARE(userSpy.size(), user);
    QVariantList flags;
    for (const auto& args : editorSpy)
        flags << args.at(0);
    QCOMPARE(flags, editor);
    // Routed means some signal fired; only then does the window hide.
    const bool routed = user || !editor.isEmpty();
    QCOMPARE(form.isVisible(), !routed);
    // A refused login keeps what was typed.
    if (!routed) {
        QCOMPARE(child<QLineEdit>(form, "LoginEdit")->text(), login);
        QCOMPARE(child<QLineEdit>(form, "PasswordEdit")->text(), password);
    }
}

void TestLogin::windowEmptiesItsFieldsForTheNextUser()
{
    FakeMessages messages;
    LoginForm form;
    // The window's title is checked as a fixed string.
    QCOMPARE(form.windowTitle(), QStringLiteral("Вескора"));
    QCOMPARE(child<QLineEdit>(form, "PasswordEdit")->echoMode(), QLineEdit::Password);
    // Neither button is reachable with Tab; it moves only between the two fields.
    QCOMPARE(child<QPushButton>(form, QStringLiteral("LoginBtn"))->focusPolicy() & Qt::TabFocus, 0);
    QCOMPARE(child<QPushButton>(form, QStringLiteral("CancelBtn"))->focusPolicy() & Qt::TabFocus, 0);
    form.show();
    child<QLineEdit>(form, "LoginEdit")->setText(QStringLiteral("иии"));
    child<QLineEdit>(form, "PasswordEdit")->setText(QStringLiteral("Пароль"));
    QTest::keyClick(child<QLineEdit>(form, "PasswordEdit"), Qt::Key_Return);
    QVERIFY(!form.isVisible());
    // The window itself sets the current user's status on a successful login.
    QCOMPARE(currentUser().status, AccountStatus::User);

    form.show(); // the user left the profile
    QCOMPARE(child<QLineEdit>(form, "LoginEdit")->text(), QString());
    QCOMPARE(child<QLineEdit>(form, "PasswordEdit")->text(), QString());
    QCOMPARE(currentUser().username, QString());
    QVERIFY(!currentUser().status);
    QVERIFY(currentUser().id > 0); // kept until the next login
    // The next user starts typing in the login field.
    QCOMPARE(form.focusWidget(), static_cast<QWidget*>(child<QLineEdit>(form, "LoginEdit")));
}

void TestLogin::firstRunPrefillsTheFields_data()
{
    QTest::addColumn<bool>("byTitleBar");
    QTest::addRow("created") << false;
    QTest::addRow("closed by the title bar ends the program") << true;
}

void TestLogin::firstRunPrefillsTheFields()
{
    QFETCH(bool, byTitleBar);
    // An empty login and password on account 1 makes the login window open the first-run window
    // when it is shown.
    Database::instance().execute(QStringLiteral("UPDATE Users SET Login='', Parole='' WHERE ID=1"));
    FakeMessages messages;
    LoginForm form;
    QSignalSpy quit(&form, &LoginForm::quitRequested);
    // The first-run window opens modally from the login window's show handler; fill and confirm it.
    bool seen = false;
    // The callback runs once a modal dialog with this object name opens, filling it and then
    // either confirming or closing it.
    whenModal(&form, QStringLiteral("DemoWelcomeForm"), [&](QDialog* welcome) {
        seen = true;
        child<QLineEdit>(welcome, QStringLiteral("LoginEdit"))->setText(QStringLiteral("Начальник"));
        child<QLineEdit>(welcome, QStringLiteral("PasswordEdit"))->setText(QStringLiteral("abcd"));
        if (byTitleBar)
            welcome->close();
        else
            QTest::mouseClick(child<QPushButton>(welcome, QStringLiteral("CreateBtn")), Qt::LeftButton);
    });
    form.show();
    // QTRY polls the event loop, because the modal dialog opens from the show handler and the
    // fields are filled after it closes.
    QTRY_VERIFY(seen);
    QTRY_COMPARE(child<QLineEdit>(form, "LoginEdit")->text(), QStringLiteral("Начальник"));
    QCOMPARE(child<QLineEdit>(form, "PasswordEdit")->text(), QStringLiteral("abcd"));
    QVERIFY(form.isPrefilled());
    // The reminder comes either way; only the title bar ends the program, with no account made.
    QCOMPARE(messages.texts(), QStringList{QStringLiteral("Запомните логин и пароль главного администратора!")});
    // quitRequested fires only when the first-run window is closed by its title bar.
    QCOMPARE(quit.size(), byTitleBar ? 1 : 0);
    if (byTitleBar) {
        // Closing that way writes nothing: account 1 keeps its empty login.
        QCOMPARE(Database::instance().open(QStringLiteral("SELECT Login FROM Users WHERE ID=1")).text(QStringLiteral("Login")),
                 QString());
        return;
    }

    // The new account logs in with what was filled in.
    QSignalSpy editor(&form, &LoginForm::editorLoggedIn);
    // The prefilled fields log in as the new account, as administrator.
    QTest::mouseClick(child<QPushButton>(form, QStringLiteral("LoginBtn")), Qt::LeftButton);
    QCOMPARE(editor.size(), 1);
    QVERIFY(!form.isVisible());
    QCOMPARE(currentUser().status, AccountStatus::Administrator);

    // Leaving the profile: the next person finds both fields empty, and no one logged in.
    form.show();
    QCOMPARE(child<QLineEdit>(form, "LoginEdit")->text(), QString());
    QCOMPARE(child<QLineEdit>(form, "PasswordEdit")->text(), QString());
    QVERIFY(!form.isPrefilled());
    QCOMPARE(currentUser().username, QString());
    QVERIFY(!currentUser().status);
    // With both fields empty, the click shows the missing-fields message and emits nothing.
    QTest::mouseClick(child<QPushButton>(form, QStringLiteral("LoginBtn")), Qt::LeftButton);
    QCOMPARE(editor.size(), 1);
    QCOMPARE(messages.texts().last(),
             QStringLiteral("Для входа в программу необходимо ввести логин и пароль."));
}

// The Cancel button, Escape in a field and closing the window each emit quitRequested once, so the
// count rises by one each time.
void TestLogin::cancelAndEscEndTheProgram()
{
    FakeMessages messages;
    LoginForm form;
    form.show();
    QSignalSpy quit(&form, &LoginForm::quitRequested);
    QTest::mouseClick(child<QPushButton>(form, QStringLiteral("CancelBtn")), Qt::LeftButton);
    QCOMPARE(quit.size(), 1);
    form.show();
    QTest::keyClick(child<QLineEdit>(form, "LoginEdit"), Qt::Key_Escape);
    QCOMPARE(quit.size(), 2);
    form.show();
    form.close();
    QCOMPARE(quit.size(), 3);
}

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
