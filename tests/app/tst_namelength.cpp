// Titles, user names, logins and scale names have one length on every engine: a longer one is
// refused with a message before anything is written (a server's index would refuse it half-way).
#include "access/currentuser.h"
#include "administration/users.h"
#include "authoring/editor.h"
#include "exchange/testimport.h"
#include "foundation/firstrun.h"
#include "foundation/namelength.h"
#include "platform/database/database.h"
#include "scales/scales.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QTest>

#include <functional>

namespace {

// 255 characters, one of them outside the basic plane (two code units, one character).
QString name(int characters)
{
    return QStringLiteral("𝔄") + QString(characters - 1, QChar(u'Ж'));
}

} // namespace

class TestNameLength : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void longestNameIsTakenOneMoreIsRefused_data();
    void longestNameIsTakenOneMoreIsRefused();
    void userImportSkipsATooLongLineAndGoesOn();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
};

void TestNameLength::init()
{
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    setCurrentUser(
        {1, QStringLiteral("Администратор"), QStringLiteral("admin"), AccountStatus::Administrator});
}

void TestNameLength::cleanup()
{
    m_messages.reset();
    m_db.reset();
}

using Write = std::function<bool(TestDatabase& db, const QString& name)>;
Q_DECLARE_METATYPE(Write)

void TestNameLength::longestNameIsTakenOneMoreIsRefused_data()
{
    QTest::addColumn<Write>("write");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("stored"); // a statement that finds the name written as :Name

    QTest::addRow("new test") << Write([](TestDatabase&, const QString& title) {
        Editor editor;
        return editor.createTest(title, TestType::Attestation) == Editor::TitleResult::Done;
    }) << "Наименование теста"
                              << "SELECT ID FROM Tests WHERE Title=:Name";
    QTest::addRow("renamed test") << Write([](TestDatabase&, const QString& title) {
        Editor editor;
        editor.createTest(QStringLiteral("Старое %1").arg(title.size()), TestType::Attestation);
        return editor.renameTest(title) == Editor::TitleResult::Done;
    }) << "Наименование теста"
                                  << "SELECT ID FROM Tests WHERE Title=:Name";
    QTest::addRow("imported test") << Write([](TestDatabase& db, const QString& title) {
        QFile file(db.folder() + QStringLiteral("/тест.txt"));
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("#Вопрос\n+Да\n-Нет\n");
        file.close();
        return TestImport::import(title, TestType::Attestation,
                                  ServiceFormat::Marks::defaults(TestType::Attestation),
                                  file.fileName()) != 0;
    }) << "Наименование теста"
                                   << "SELECT ID FROM Tests WHERE Title=:Name";
    QTest::addRow("user name") << Write([](TestDatabase&, const QString& username) {
        return Users::create({0, username, QStringLiteral("new"), QStringLiteral("1"), AccountStatus::User},
                             {});
    }) << "Имя пользователя"
                               << "SELECT ID FROM Users WHERE Username=:Name";
    QTest::addRow("login") << Write([](TestDatabase&, const QString& login) {
        return Users::create({0, QStringLiteral("Новый"), login, QStringLiteral("1"), AccountStatus::User},
                             {});
    }) << "Логин"
                           << "SELECT ID FROM Users WHERE Login=:Name";
    QTest::addRow("edited login") << Write([](TestDatabase& db, const QString& login) {
        const int id = db.addUser(QStringLiteral("Старый"), QStringLiteral("old"), QStringLiteral("1"));
        return Users::update({id, QStringLiteral("Старый"), login, QString(), AccountStatus::User});
    }) << "Логин"
                                  << "SELECT ID FROM Users WHERE Login=:Name";
    QTest::addRow("main administrator's login") << Write([](TestDatabase&, const QString& login) {
        return FirstRun::createMainAdministrator(login, QStringLiteral("1"));
    }) << "Логин"
                                                << "SELECT ID FROM Users WHERE Login=:Name";
    QTest::addRow("scale name") << Write([](TestDatabase& db, const QString& scale) {
        ScaleEditor editor;
        editor.prepareCreate(db.addTest(QStringLiteral("Баллы"), 2));
        editor.name = scale;
        editor.formula = QStringLiteral("1");
        editor.rows.last().to = QStringLiteral("10");
        editor.rows.last().text = QStringLiteral("Мало");
        return editor.save();
    }) << "Наименование шкалы"
                                << "SELECT ID FROM ScaleList WHERE Name=:Name";
}

void TestNameLength::longestNameIsTakenOneMoreIsRefused()
{
    QFETCH(Write, write);
    QFETCH(QString, what);
    QFETCH(QString, stored);
    const auto found = [&stored](const QString& n) {
        return Database::instance().open(stored, {{QStringLiteral("Name"), n}}).recordCount();
    };

    QVERIFY(!write(*m_db, name(NameLength::kMax + 1)));
    QCOMPARE(m_messages->texts(), QStringList{what + QStringLiteral(" не может быть длиннее 255 символов.")});
    QCOMPARE(found(name(NameLength::kMax + 1)), 0);

    m_messages->shown.clear();
    QVERIFY(write(*m_db, name(NameLength::kMax)));
    QCOMPARE(found(name(NameLength::kMax)), 1);
}

void TestNameLength::userImportSkipsATooLongLineAndGoesOn()
{
    const QString huge = QStringLiteral("Очень Длинное Имя ") + QString(1 << 20, QChar(u'я'));
    const QList<ImportedAccount> written =
        Users::importNames(QStringLiteral("Иванов Иван Иванович\n%1\nПетрова Мария Сергеевна\n").arg(huge));
    QCOMPARE(written.size(), 2);
    QCOMPARE(written.at(0).username, QStringLiteral("Иванов Иван Иванович"));
    QCOMPARE(written.at(1).username, QStringLiteral("Петрова Мария Сергеевна"));
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Users WHERE Status='U'")), 2);
    QCOMPARE(m_messages->texts(),
             QStringList{QStringLiteral(
                 "Имя пользователя не может быть длиннее 255 символов.\nЭти строки пропущены:\n"
                 "строка 2: «Очень Длинное Имя яяяяяяяяяяяяяяяяяяяяяя…»")});
}

QTEST_MAIN(TestNameLength)
#include "tst_namelength.moc"
