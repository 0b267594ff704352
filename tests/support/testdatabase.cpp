#include "support/testdatabase.h"

#include "foundation/databasecreation.h"
#include "platform/database/database.h"
#include "platform/system/paths.h"

#include <QDate>

TestDatabase::TestDatabase(bool demo) : m_dir(std::make_unique<QTemporaryDir>())
{
    m_path = m_dir->filePath(QStringLiteral("Veskora.mdb"));
    Paths::setExecutableFolder(m_dir->path());
    Paths::setAppDataFolder(m_dir->filePath(QStringLiteral("appdata")));
    createDatabase(m_path, demo);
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

int TestDatabase::count(const QString& sql)
{
    return Database::instance().open(sql).recordCount();
}
