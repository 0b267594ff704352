// The first-run window that creates the main administrator.
#include "foundation/demowelcomeform.h"
#include "foundation/firstrun.h"
#include "platform/database/database.h"
#include "support/child.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestFirstRunForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithItsDefaults();
    void closing_data();
    void closing();
    void accountIsStoredComposed();
};

void TestFirstRunForm::startsWithItsDefaults()
{
    TestDatabase db;
    QVERIFY(FirstRun::isNeeded());
    DemoWelcomeForm form;
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Вескора — Первый запуск"));
    auto* login = child<QLineEdit>(form, QStringLiteral("LoginEdit"));
    auto* password = child<QLineEdit>(form, QStringLiteral("PasswordEdit"));
    QCOMPARE(login->text(), QStringLiteral("admin"));
    QVERIFY(QRegularExpression(QStringLiteral("^[a-z]{4}$")).match(password->text()).hasMatch());
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    QCOMPARE(login->toolTip(), QStringLiteral("Введите логин входа в программу с полномочиями администратора"));
    QCOMPARE(password->toolTip(), QStringLiteral("Рекомендуется использовать пароль длиною не менее 6 символов"));
    QCOMPARE(login->cursorPosition(), 5);
    QVERIFY(child<QPushButton>(form, QStringLiteral("CreateBtn"))->isDefault());
}

void TestFirstRunForm::closing_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("login");
    QTest::addColumn<bool>("created");
    QTest::addColumn<bool>("closed");

    QTest::addRow("button") << "click" << "главный" << true << true;
    QTest::addRow("Enter") << "enter" << "главный" << true << true;
    QTest::addRow("Esc presses the same button") << "esc" << "главный" << true << true;
    QTest::addRow("button with empty login does nothing") << "click" << "" << false << false;
    QTest::addRow("Esc with empty login does nothing") << "esc" << "" << false << false;
    QTest::addRow("title bar ends the program") << "titlebar" << "главный" << false << true;
}

void TestFirstRunForm::closing()
{
    QFETCH(QString, action);
    QFETCH(QString, login);
    QFETCH(bool, created);
    QFETCH(bool, closed);

    TestDatabase db;
    FakeMessages messages;
    DemoWelcomeForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto* loginEdit = child<QLineEdit>(form, QStringLiteral("LoginEdit"));
    auto* passwordEdit = child<QLineEdit>(form, QStringLiteral("PasswordEdit"));
    loginEdit->setText(login);
    passwordEdit->setText(QStringLiteral("Secret7"));

    if (action == QLatin1String("click"))
        QTest::mouseClick(child<QPushButton>(form, QStringLiteral("CreateBtn")), Qt::LeftButton);
    else if (action == QLatin1String("enter"))
        QTest::keyClick(loginEdit, Qt::Key_Return);
    else if (action == QLatin1String("esc"))
        QTest::keyClick(loginEdit, Qt::Key_Escape);
    else
        form.close();

    QCOMPARE(form.isVisible(), !closed);
    QCOMPARE(form.accountCreated(), created);
    QCOMPARE(form.quitRequested(), closed && !created);
    const Query admin = Database::instance().open(QStringLiteral("SELECT Login, Parole FROM Users WHERE ID=1"));
    QCOMPARE(admin.text(QStringLiteral("Login")), created ? login : QString());
    // Only the hash of the password is stored.
    const QString stored = created ? QStringLiteral("hash:Secret7") : QString();
    QCOMPARE(TestDatabase::shownPassword(admin.text(QStringLiteral("Parole")), {stored}), stored);
    QCOMPARE(FirstRun::isNeeded(), !created);
    // The reminder comes whenever the window closes, whichever way.
    if (closed) {
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.last().caption, QStringLiteral("Внимание!"));
        QCOMPARE(messages.last().text, QStringLiteral("Запомните логин и пароль главного администратора!"));
        QCOMPARE(messages.last().icon, MessageIcon::Information);
    } else {
        QVERIFY(messages.shown.isEmpty());
    }
}

// A login or password typed with a combining mark is stored in the composed form the login compares.
void TestFirstRunForm::accountIsStoredComposed()
{
    TestDatabase db;
    FirstRun::createMainAdministrator(QStringLiteral("и\u0306од"), QStringLiteral("Е\u0308ж"));
    const Query admin = Database::instance().open(QStringLiteral("SELECT Login, Parole FROM Users WHERE ID=1"));
    QCOMPARE(admin.text(QStringLiteral("Login")), QStringLiteral("йод"));
    QCOMPARE(TestDatabase::shownPassword(admin.text(QStringLiteral("Parole")), {QStringLiteral("hash:Ёж")}),
             QStringLiteral("hash:Ёж"));
}

QTEST_MAIN(TestFirstRunForm)
#include "tst_firstrunform.moc"
