#include "loadfixture.h"

#include "platform/database/database.h"

#include <QList>

int LoadFixture::copyTest(int testId, const QString& title)
{
    Database& db = Database::instance();
    const Params ids{{QStringLiteral("From"), testId}, {QStringLiteral("Title"), title}};
    db.execute(QStringLiteral("INSERT INTO Tests (Title, TestType, Creator, DateOfCreate, Description, "
                              "RandomQuestions, RandomAnswers, MultiAnswer, TimeLimit, NeedQuestions, "
                              "QuestionsCount, Hide) "
                              "SELECT :Title, TestType, Creator, DateOfCreate, Description, RandomQuestions, "
                              "RandomAnswers, MultiAnswer, TimeLimit, NeedQuestions, QuestionsCount, Hide "
                              "FROM Tests WHERE ID=:From"),
               ids);
    const int copy = db.lastInsertId();
    const Params both{{QStringLiteral("From"), testId}, {QStringLiteral("To"), copy}};
    db.execute(QStringLiteral("INSERT INTO Questions (Test_ID, Num, Question) "
                              "SELECT :To, Num, Question FROM Questions WHERE Test_ID=:From"),
               both);
    db.execute(QStringLiteral("INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus, Score) "
                              "SELECT :To, n.ID, a.Num, a.Answer, a.Plus, a.Score FROM Answers a "
                              "JOIN Questions o ON o.ID=a.Question_ID "
                              "JOIN Questions n ON n.Test_ID=:To AND n.Num=o.Num WHERE a.Test_ID=:From"),
               both);
    return copy;
}

void LoadFixture::addWorkstations(int users, int tests, const QString& storedPassword)
{
    Database& db = Database::instance();
    Transaction transaction(db);
    QList<int> all;
    const Query demo = db.open(QStringLiteral("SELECT ID, Title FROM Tests ORDER BY ID"));
    for (int r = 0; r < demo.recordCount(); ++r)
        all << demo.textAt(r, 0).toInt();
    for (int copy = 2; all.size() < tests; ++copy)
        for (int r = 0; r < demo.recordCount() && all.size() < tests; ++r)
            all << copyTest(demo.textAt(r, 0).toInt(), demo.textAt(r, 1) + QStringLiteral(" %1").arg(copy));
    for (int u = 1; u <= users; ++u) {
        db.execute(QStringLiteral("INSERT INTO Users (Username, Login, Parole, Status) "
                                  "VALUES (:Username, :Login, :Parole, 'U')"),
                   {{QStringLiteral("Username"), QStringLiteral("Нагрузка %1").arg(u)},
                    {QStringLiteral("Login"), QStringLiteral("load%1").arg(u)},
                    {QStringLiteral("Parole"), storedPassword}});
        const int user = db.lastInsertId();
        for (const int test : std::as_const(all))
            db.execute(QStringLiteral("INSERT INTO Tasks (User_ID, Test_ID) VALUES (:User_ID, :Test_ID)"),
                       {{QStringLiteral("User_ID"), user}, {QStringLiteral("Test_ID"), test}});
    }
    transaction.commit();
}
