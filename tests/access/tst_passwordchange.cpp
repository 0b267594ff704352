// Changing one's own password, in the logic and through the dialog.
#include "access/changepassform.h"
#include "access/currentuser.h"
#include "access/passwordchange.h"
#include "foundation/passwordhash.h"
#include "platform/database/database.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

Q_DECLARE_METATYPE(PasswordChangeResult)

class TestPasswordChange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls init before every test function and before each data row, so each row starts
    // from a new TestDatabase with two accounts, both holding the plain password "Старый1", and
    // the same current user.
    void init();
    // Dropping the TestDatabase after each row means the next init builds a new one, so a password
    // changed by one row is never seen by the next.
    void cleanup() { m_db.reset(); }
    void change_data();
    void change();
    void sharedLoginUpdatesEveryAccount();
    void oldPasswordCheckedAgainstItsHash_data();
    void oldPasswordCheckedAgainstItsHash();
    void otherCompositionMatches_data();
    void otherCompositionMatches();
    void dialogClearsTheFieldsItShould_data();
    void dialogClearsTheFieldsItShould();

private:
    // The stored passwords of the accounts after the administrator, shown against the expected
    // ones (TestDatabase::shownPassword): "hash:x" is a hash of x.
    static QStringList passwords(const QStringList& expected)
    {
        // ID>1 skips the administrator, and ORDER BY ID keeps the result in the same order as the
        // expected list: account 2 (the current user) first, then account 3, then any account
        // added later.
        Query q = Database::instance().open(QStringLiteral("SELECT Parole FROM Users WHERE ID>1 ORDER BY ID"));
        QStringList out;
        for (; !q.eof(); q.next())
            out << TestDatabase::shownPassword(q.text(QStringLiteral("Parole")), expected);
        return out;
    }
    // Recreated by init and released by cleanup for every row.
    std::unique_ptr<TestDatabase> m_db;
};

void TestPasswordChange::init()
{
    // The administrator holds ID 1, so the first addUser gets ID 2, which is the ID given to
    // setCurrentUser below.
    m_db = std::make_unique<TestDatabase>();
    m_db->addUser(QStringLiteral("Сидоров"), QStringLiteral("Сидоров"), QStringLiteral("Старый1"));
    // This account has a different login and the same password. It is the control that must keep
    // "Старый1" after every change made for the current user.
    m_db->addUser(QStringLiteral("Другой"), QStringLiteral("other"), QStringLiteral("Старый1"));
    // Logged in with the login typed in other letter case.
    setCurrentUser({2, QStringLiteral("Сидоров"), QStringLiteral("сидоров"), AccountStatus::User});
}

void TestPasswordChange::change_data()
{
    // One row per combination of typed fields; "message" empty means no message box may appear at
    // all.
    QTest::addColumn<QStringList>("fields"); // old, new, confirmation
    QTest::addColumn<PasswordChangeResult>("result");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("stored");

    // Both missing-field rows share this text, and the old password stays stored.
    const QString warning = QStringLiteral("Для смены пароля необходимо заполнить все поля.");
    // An empty old field and an empty confirmation field both give MissingField. The caption
    // "Сообщение" makes the check in change() expect a Warning icon.
    QTest::addRow("old empty") << QStringList{"", "Новый", "Новый"} << PasswordChangeResult::MissingField
                               << "Сообщение" << warning << "Старый1";
    QTest::addRow("confirmation empty") << QStringList{"Старый1", "Новый", ""} << PasswordChangeResult::MissingField
                                        << "Сообщение" << warning << "Старый1";
    // A wrong old password gives WrongOldPassword under the caption "Ошибка", which change() maps
    // to an Error icon.
    QTest::addRow("wrong old") << QStringList{"Старый2", "Новый", "Новый"} << PasswordChangeResult::WrongOldPassword
                               << "Ошибка" << "Неверный старый пароль." << "Старый1";
    // Unlike the login, which is typed in lower case and still found, the password is compared
    // case-sensitively: "старый1" is rejected against "Старый1".
    QTest::addRow("old in other letter case") << QStringList{"старый1", "Новый", "Новый"}
                                              << PasswordChangeResult::WrongOldPassword << "Ошибка"
                                              << "Неверный старый пароль." << "Старый1";
    // New and confirmation differ only in the case of the first letter, so their comparison is
    // case-sensitive too.
    QTest::addRow("mismatch") << QStringList{"Старый1", "Новый", "новый"} << PasswordChangeResult::Mismatch
                              << "Ошибка" << "Пароли не совпадают." << "Старый1";
    // Success shows no message, and the stored value becomes a hash of the new password instead of
    // plain text.
    QTest::addRow("changed") << QStringList{"Старый1", "Новый", "Новый"} << PasswordChangeResult::Changed << ""
                             << "" << "hash:Новый";
    // Reusing the old password is accepted. The stored value still changes from plain "Старый1" to
    // its hash.
    QTest::addRow("same as the old one") << QStringList{"Старый1", "Старый1", "Старый1"}
                                         << PasswordChangeResult::Changed << "" << "" << "hash:Старый1";
}

void TestPasswordChange::change()
{
    QFETCH(QStringList, fields);
    QFETCH(PasswordChangeResult, result);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    QFETCH(QString, stored);

    FakeMessages messages;
    // The current user's login is the lower-case form set in init, so the Changed rows pass only
    // if the account is looked up regardless of letter case.
    QCOMPARE(PasswordChange::change(currentUser().login, fields[0], fields[1], fields[2]), result);
    if (message.isEmpty()) {
        QVERIFY(messages.shown.isEmpty());
    } else {
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.last().caption, caption);
        QCOMPARE(messages.last().text, message);
        // The icon follows the caption. For example, "missing field" rows carry "Сообщение" →
        // Warning, while "wrong old" carries "Ошибка" → Error.
        QCOMPARE(messages.last().icon, caption == QStringLiteral("Ошибка") ? MessageIcon::Error : MessageIcon::Warning);
    }
    // Only this account changes; nothing is logged.
    const QStringList expected{stored, QStringLiteral("Старый1")};
    // The expected list is also handed to passwords() so that hashed values can be shown as
    // "hash:…" for comparison.
    QCOMPARE(passwords(expected), expected);
    // No row, successful or not, may write to Log.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), 0);
}

void TestPasswordChange::sharedLoginUpdatesEveryAccount()
{
    // This account gets ID 4. Its login differs from the current one only in letter case, and its
    // password "иной" differs from account 2's.
    m_db->addUser(QStringLiteral("Сидоров-2"), QStringLiteral("СИДОРОВ"), QStringLiteral("иной"));
    FakeMessages messages;
    // The first account's password is the one checked...
    QCOMPARE(PasswordChange::change(currentUser().login, QStringLiteral("иной"), QStringLiteral("x"), QStringLiteral("x")),
             PasswordChangeResult::WrongOldPassword);
    // ...and every account of that login gets the new one.
    QCOMPARE(PasswordChange::change(currentUser().login, QStringLiteral("Старый1"), QStringLiteral("x"),
                                    QStringLiteral("x")),
             PasswordChangeResult::Changed);
    // Accounts 2 and 4 share the login up to case and both receive the hash; account 3, with its
    // own login, keeps its plain password.
    const QStringList expected{QStringLiteral("hash:x"), QStringLiteral("Старый1"), QStringLiteral("hash:x")};
    QCOMPARE(passwords(expected), expected);
}

void TestPasswordChange::oldPasswordCheckedAgainstItsHash_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<PasswordChangeResult>("result");
    QTest::addRow("right") << "Старый1" << PasswordChangeResult::Changed;
    // Passwords are checked for exact equality: a different digit and a lower-case first letter
    // both fail against the stored hash.
    QTest::addRow("wrong") << "Старый2" << PasswordChangeResult::WrongOldPassword;
    QTest::addRow("other letter case") << "старый1" << PasswordChangeResult::WrongOldPassword;
}

void TestPasswordChange::oldPasswordCheckedAgainstItsHash()
{
    QFETCH(QString, old);
    QFETCH(PasswordChangeResult, result);
    // Account 2 now holds a hash instead of plain text, so the check must accept the right old
    // password through its hash.
    const QString hash = PasswordHash::hash(QStringLiteral("Старый1"));
    Database::instance().execute(QStringLiteral("UPDATE Users SET Parole=:Parole WHERE ID=2"),
                                 {{QStringLiteral("Parole"), hash}});

    FakeMessages messages;
    QCOMPARE(PasswordChange::change(currentUser().login, old, QStringLiteral("Новый"), QStringLiteral("Новый")),
             result);
    // On failure the stored hash must come back unchanged, string for string; on success it is
    // replaced by a hash of "Новый".
    const QStringList expected{result == PasswordChangeResult::Changed ? QStringLiteral("hash:Новый") : hash,
                               QStringLiteral("Старый1")};
    QCOMPARE(passwords(expected), expected);
}

// A letter typed as one character or as a base letter with a combining mark is the same password,
// whichever way it was typed and whichever way it is stored; the new one is stored composed.
void TestPasswordChange::otherCompositionMatches_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("fields"); // old, new, confirmation

    const QString composed = QStringLiteral("Ёжик");
    // Е followed by U+0308 (combining diaeresis) displays as Ё but is a different code-unit
    // sequence from the composed form above.
    const QString decomposed = QStringLiteral("Е\u0308жик");
    // Stored composed, old typed decomposed.
    QTest::addRow("old typed decomposed") << composed << QStringList{decomposed, composed, composed};
    // Stored decomposed, old typed composed, so the stored plain password has to be brought to the
    // same form before comparing.
    QTest::addRow("old stored decomposed") << decomposed << QStringList{composed, composed, composed};
    // New decomposed and confirmation composed must count as equal rather than give Mismatch.
    QTest::addRow("new and confirmation composed otherwise") << composed << QStringList{composed, decomposed, composed};
    // Both decomposed; the stored hash must still equal the hash of the composed spelling (see the
    // expected list below).
    QTest::addRow("new decomposed") << composed << QStringList{composed, decomposed, decomposed};
}

void TestPasswordChange::otherCompositionMatches()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, fields);
    // Writes the row's plain password straight into account 2, replacing the one set by init.
    Database::instance().execute(QStringLiteral("UPDATE Users SET Parole=:Parole WHERE ID=2"),
                                 {{QStringLiteral("Parole"), stored}});

    FakeMessages messages;
    QCOMPARE(PasswordChange::change(currentUser().login, fields[0], fields[1], fields[2]),
             PasswordChangeResult::Changed);
    QVERIFY(messages.shown.isEmpty());
    // Every row ends with the hash of the composed spelling, whichever form was typed or stored.
    const QStringList expected{QStringLiteral("hash:Ёжик"), QStringLiteral("Старый1")};
    QCOMPARE(passwords(expected), expected);
}

void TestPasswordChange::dialogClearsTheFieldsItShould_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QStringList>("left");
    // objectName of the widget expected to hold focus after the click; empty means focus is not
    // checked.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("open");
    // A missing field leaves every field as typed.
    QTest::addRow("missing field keeps all") << QStringList{"a", "", "c"} << QStringList{"a", "", "c"}
                                             << "" << true;
    // A wrong old password empties only the old field and puts focus there.
    QTest::addRow("wrong old empties it") << QStringList{"bad", "n", "n"} << QStringList{"", "n", "n"}
                                          << "OldPasswordEdit" << true;
    // A mismatch keeps the correct old password, empties the other two fields, and focuses the
    // new-password field.
    QTest::addRow("mismatch empties new and confirmation")
        << QStringList{"Старый1", "n1", "n2"} << QStringList{"Старый1", "", ""} << "NewPasswordEdit" << true;
    // The correct old password with matching new fields closes the form, so "left" is never read.
    QTest::addRow("success closes") << QStringList{"Старый1", "n", "n"} << QStringList{} << "" << false;
}

void TestPasswordChange::dialogClearsTheFieldsItShould()
{
    QFETCH(QStringList, typed);
    QFETCH(QStringList, left);
    QFETCH(QString, focus);
    QFETCH(bool, open);

    // Any message raised by the OK click is recorded here instead of by a real message box.
    FakeMessages messages;
    ChangePassForm form;
    form.show();
    // Waiting for the window to appear makes the later click and focus checks act on a visible
    // form.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Смена пароля"));
    const QStringList names{QStringLiteral("OldPasswordEdit"), QStringLiteral("NewPasswordEdit"),
                            QStringLiteral("ConfirmPasswordEdit")};
    QList<QLineEdit*> edits;
    // Fields are found by object name in the order old, new, confirmation, matching the order of
    // "typed" and "left".
    for (int i = 0; i < 3; ++i) {
        edits << child<QLineEdit>(form, names[i]);
        QCOMPARE(edits[i]->echoMode(), QLineEdit::Password);
        edits[i]->setText(typed[i]);
    }
    QTest::mouseClick(child<QPushButton>(form, QStringLiteral("OKBtn")), Qt::LeftButton);
    QCOMPARE(form.isVisible(), open);
    // After success the form is hidden, and there are no fields left to check.
    if (!open)
        return;
    for (int i = 0; i < 3; ++i)
        QCOMPARE(edits[i]->text(), left[i]);
    if (!focus.isEmpty())
        QCOMPARE(form.focusWidget()->objectName(), focus);

    // Shown again: every field empty, the focus in the old password.
    form.hide();
    // Hiding and showing again must reset the form whatever the previous click left behind.
    form.show();
    for (QLineEdit* e : edits)
        QCOMPARE(e->text(), QString());
    QCOMPARE(form.focusWidget(), static_cast<QWidget*>(edits[0]));
}

// QTEST_MAIN creates the QApplication that the dialog test needs for widgets.
QTEST_MAIN(TestPasswordChange)
#include "tst_passwordchange.moc"
