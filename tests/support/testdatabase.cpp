#include "support/testdatabase.h"

#include "foundation/databasecreation.h"
#include "foundation/passwordhash.h"
#include "foundation/settings.h"
#include "platform/database/database.h"
#include "platform/system/paths.h"

#include <QCoreApplication>
#include <QDate>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cstdio>
#include <cstdlib>

TestDatabase::TestDatabase(bool demo) : TestDatabase(demo ? Start::Demo : Start::Empty) {}

TestDatabase::TestDatabase(Start start) : m_dir(std::make_unique<QTemporaryDir>())
{
    m_path = m_dir->filePath(QStringLiteral("Veskora.mdb"));
    useFolders(m_dir->path(), m_dir->filePath(QStringLiteral("appdata")));
    if (start != Start::NoFile && onServer()) {
        m_path = emptyServerDatabase({});
        createDatabase(m_path, start == Start::Demo);
        // Tests read rows of the tables without an ID in the order they were written, as the file
        // engine's rowid gives them.
        Database::instance().executeScript(QStringLiteral("ALTER TABLE Log ADD COLUMN rowid bigserial; "
                                                          "ALTER TABLE Protocol ADD COLUMN rowid bigserial; "
                                                          "ALTER TABLE Statistic ADD COLUMN rowid bigserial;"));
        return;
    }
    if (start != Start::NoFile)
        createDatabase(m_path, start == Start::Demo);
}

bool TestDatabase::onServer()
{
    return qEnvironmentVariable("VESKORA_TEST_ENGINE") == QLatin1String("postgresql");
}

QString TestDatabase::serverAddress()
{
    const QString configured = qEnvironmentVariable("VESKORA_TEST_POSTGRESQL");
    // The address scripts/postgresql.sh gives its server.
    return configured.isEmpty() ? QStringLiteral("postgresql://veskora:veskora@127.0.0.1:55432/postgres") : configured;
}

namespace {

QStringList& serverDatabasesMade()
{
    static QStringList made;
    return made;
}

// Run while the application object goes, when the database drivers are still there.
void dropServerDatabases()
{
    auto& db = Database::instance();
    try {
        db.connect(TestDatabase::serverAddress());
        for (const QString& name : std::as_const(serverDatabasesMade()))
            db.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    } catch (const DatabaseError& e) {
        qWarning("test databases left on the server: %s", qPrintable(e.message()));
    }
    db.disconnect();
}

} // namespace

QString TestDatabase::emptyServerDatabase(const QString& suffix)
{
    // One database per test process and suffix (tests run side by side), emptied for every fixture.
    QUrl url(serverAddress());
    QString name = QStringLiteral("veskora_test_%1").arg(QCoreApplication::applicationPid());
    if (!suffix.isEmpty())
        name += QLatin1Char('_') + suffix;
    QStringList& made = serverDatabasesMade();
    auto& db = Database::instance();
    if (!made.contains(name)) {
        try {
            db.connect(url.toString());
        } catch (const DatabaseError& e) {
            // Run by hand without the server the test scripts start: say how to start it.
            std::fprintf(stderr,
                         "No PostgreSQL test server at %s (%s). Start one with "
                         "`scripts/postgresql.sh start build/test/postgresql 55432` and set "
                         "VESKORA_TEST_POSTGRESQL to the address it prints.\n",
                         qPrintable(Database::shownAddress(url.toString())), qPrintable(e.engineText().simplified()));
            std::exit(1);
        }
        db.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        db.execute(QStringLiteral("CREATE DATABASE %1").arg(name));
        db.disconnect();
        if (made.isEmpty())
            qAddPostRoutine(dropServerDatabases);
        made << name;
    }
    url.setPath(QLatin1Char('/') + name);
    db.connect(url.toString());
    db.executeScript(QStringLiteral("DROP SCHEMA public CASCADE; CREATE SCHEMA public;"));
    db.disconnect();
    return url.toString();
}

QString TestDatabase::addDatabaseFile(const QString& path) const
{
    const QString full = QDir(m_dir->path()).absoluteFilePath(path);
    QDir().mkpath(QFileInfo(full).absolutePath());
    createDatabase(full, false);
    Database::instance().disconnect();
    return full;
}

void TestDatabase::writeConfig(const QString& databasePath)
{
    writeConfigText(QStringLiteral("[Common]\nDataBasePath=%1\n").arg(databasePath).toUtf8());
}

void TestDatabase::writeConfigText(const QByteArray& contents)
{
    QFile ini(Settings::configFilePath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    QCOMPARE(ini.write(contents), contents.size());
}

void TestDatabase::useFolders(const QString& executable, const QString& appData)
{
    Paths::setExecutableFolder(executable);
    Paths::setAppDataFolder(appData);
}

TestDatabase::~TestDatabase()
{
    Database::instance().disconnect();
}

int TestDatabase::addUser(const QString& username, const QString& login, const QString& password,
                          const QString& status)
{
    auto& db = Database::instance();
    db.execute(QStringLiteral("INSERT INTO Users (Username, Login, Parole, Status) "
                              "VALUES (:Username, :Login, :Parole, :Status)"),
               {{QStringLiteral("Username"), username},
                {QStringLiteral("Login"), login},
                {QStringLiteral("Parole"), password},
                {QStringLiteral("Status"), status}});
    return db.open(QStringLiteral("SELECT max(ID) as ID FROM Users")).integer(QStringLiteral("ID"));
}

int TestDatabase::addTest(const QString& title, int type, const QString& description, int timeLimit,
                          int questionsCount)
{
    auto& db = Database::instance();
    db.execute(QStringLiteral("INSERT INTO Tests (Title, TestType, Creator, DateOfCreate, Description, "
                              "TimeLimit, QuestionsCount) VALUES (:Title, :TestType, :Creator, "
                              ":DateOfCreate, :Description, :TimeLimit, :QuestionsCount)"),
               {{QStringLiteral("Title"), title},
                {QStringLiteral("TestType"), type},
                {QStringLiteral("Creator"), QStringLiteral("admin")},
                {QStringLiteral("DateOfCreate"), QDate(2026, 1, 15)},
                {QStringLiteral("Description"), description},
                {QStringLiteral("TimeLimit"), timeLimit},
                {QStringLiteral("QuestionsCount"), questionsCount}});
    return db.open(QStringLiteral("SELECT ID FROM Tests WHERE Title=:Title"), {{QStringLiteral("Title"), title}})
        .integer(QStringLiteral("ID"));
}

void TestDatabase::addTask(int userId, int testId)
{
    Database::instance().execute(QStringLiteral("INSERT INTO Tasks (User_ID, Test_ID) VALUES (:User_ID, :Test_ID)"),
                                 {{QStringLiteral("User_ID"), userId}, {QStringLiteral("Test_ID"), testId}});
}

void TestDatabase::addFault(const QString& when, const QString& message)
{
    auto& db = Database::instance();
    if (db.isServer()) {
        db.executeScript(QStringLiteral("CREATE FUNCTION fault() RETURNS trigger LANGUAGE plpgsql AS "
                                        "$$BEGIN RAISE EXCEPTION '%1'; END$$; "
                                        "CREATE TRIGGER Fault %2 FOR EACH ROW EXECUTE FUNCTION fault();")
                             .arg(message, when));
        return;
    }
    db.execute(QStringLiteral("CREATE TRIGGER Fault %1 BEGIN SELECT RAISE(ABORT, '%2'); END").arg(when, message));
}

void TestDatabase::removeFault()
{
    auto& db = Database::instance();
    if (db.isServer())
        db.executeScript(QStringLiteral("DROP FUNCTION IF EXISTS fault() CASCADE;"));
    else
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS Fault"));
}

int TestDatabase::count(const QString& sql)
{
    return Database::instance().open(sql).recordCount();
}

int TestDatabase::addQuestion(int testId, int num, const QString& text, const QList<Option>& options)
{
    auto& db = Database::instance();
    db.execute(QStringLiteral("INSERT INTO Questions (Test_ID, Num, Question) VALUES (:Test_ID, :Num, :Question)"),
               {{QStringLiteral("Test_ID"), testId}, {QStringLiteral("Num"), num}, {QStringLiteral("Question"), text}});
    const int questionId = db.open(QStringLiteral("SELECT ID FROM Questions WHERE Test_ID=:T AND Num=:N"),
                                   {{QStringLiteral("T"), testId}, {QStringLiteral("N"), num}})
                               .integer(QStringLiteral("ID"));
    for (int i = 0; i < options.size(); ++i)
        db.execute(QStringLiteral("INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score) "
                                  "VALUES (:Test_ID, :Question_ID, :Num, :Answer, :Plus, :Score)"),
                   {{QStringLiteral("Test_ID"), testId},
                    {QStringLiteral("Question_ID"), questionId},
                    {QStringLiteral("Num"), i + 1},
                    {QStringLiteral("Answer"), options[i].text},
                    {QStringLiteral("Plus"), options[i].plus},
                    {QStringLiteral("Score"), options[i].score}});
    return questionId;
}

int TestDatabase::addTestWithQuestions(const QString& title, int type, int count, const QList<Option>& options)
{
    const int testId = addTest(title, type, {}, 0, count);
    for (int num = 1; num <= count; ++num)
        addQuestion(testId, num, QStringLiteral("Вопрос %1").arg(num), options);
    return testId;
}

void TestDatabase::setTest(int testId, const QList<std::pair<QString, QVariant>>& values)
{
    for (const auto& [column, value] : values)
        Database::instance().execute(QStringLiteral("UPDATE Tests SET %1=:V WHERE ID=:ID").arg(column),
                                     {{QStringLiteral("V"), value}, {QStringLiteral("ID"), testId}});
}

QString TestDatabase::shownPassword(const QString& stored, const QStringList& expected)
{
    if (!PasswordHash::isHash(stored) || expected.contains(stored))
        return stored;
    const QString prefix = QStringLiteral("hash:");
    for (const QString& value : expected) {
        if (value.startsWith(prefix) && PasswordHash::matches(stored, value.mid(prefix.size())))
            return value;
    }
    return prefix + u'?';
}
