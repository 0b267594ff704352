#include "benchdata.h"

#include "foundation/databasecreation.h"
#include "platform/database/database.h"

#include <QDate>
#include <QTime>

namespace {

constexpr int users = 300;
constexpr int tests = 60;
constexpr int questionsPerTest = 30;
constexpr int optionsPerQuestion = 4;
constexpr int sessions = 6000;
constexpr int bigTestQuestions = 5000;

void addTest(Database& db, int t, int questions)
{
    const QString title = QStringLiteral("Тест номер %1").arg(t);
    db.execute(QStringLiteral("INSERT INTO Tests (Title, TestType, Creator, DateOfCreate, QuestionsCount) "
                              "VALUES (:Title, 1, 'admin', :D, :Q)"),
               {{QStringLiteral("Title"), title}, {QStringLiteral("D"), QDate(2024, 1, 1)}, {QStringLiteral("Q"), questions}});
    const int testId = db.open(QStringLiteral("SELECT ID FROM Tests WHERE Title=:T"), {{QStringLiteral("T"), title}})
                           .integer(QStringLiteral("ID"));
    for (int q = 1; q <= questions; ++q) {
        db.execute(QStringLiteral("INSERT INTO Questions (Test_ID, Num, Question) VALUES (:T, :N, :Q)"),
                   {{QStringLiteral("T"), testId}, {QStringLiteral("N"), q},
                    {QStringLiteral("Q"), QStringLiteral("Формулировка вопроса %1 о правилах работы с клиентами и документами").arg(q)}});
        const int questionId = db.open(QStringLiteral("SELECT max(ID) as ID FROM Questions")).integer(QStringLiteral("ID"));
        for (int o = 1; o <= optionsPerQuestion; ++o)
            db.execute(QStringLiteral("INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus) VALUES (:T, :Q, :N, :A, :P)"),
                       {{QStringLiteral("T"), testId}, {QStringLiteral("Q"), questionId}, {QStringLiteral("N"), o},
                        {QStringLiteral("A"), QStringLiteral("Вариант ответа %1").arg(o)}, {QStringLiteral("P"), o == 1}});
    }
}

} // namespace

BenchData fillRealisticDatabase(const QString& path)
{
    createDatabase(path, false);
    Database& db = Database::instance();
    Transaction transaction(db);
    for (int u = 1; u <= users; ++u)
        db.execute(QStringLiteral("INSERT INTO Users (Username, Login, Parole, Status) VALUES (:U, :L, 'x', 'U')"),
                   {{QStringLiteral("U"), QStringLiteral("Сотрудник %1").arg(u)}, {QStringLiteral("L"), QStringLiteral("user%1").arg(u)}});
    for (int t = 1; t <= tests; ++t)
        addTest(db, t, questionsPerTest);
    for (int s = 1; s <= sessions; ++s) {
        db.execute(QStringLiteral("INSERT INTO Attestation (User_ID, Test_ID, AttestationDate, StartTime, EndTime, "
                                  "WindowsUsername, QuestionsCount, TimeLimit, AnsweredQuestions, RightAnswers, Score) "
                                  "VALUES (:U, :T, :D, :S, :E, 'user', 30, 20, 30, 20, 0)"),
                   {{QStringLiteral("U"), 2 + s % users}, {QStringLiteral("T"), 1 + s % tests},
                    {QStringLiteral("D"), QDate(2023, 1, 1).addDays(s % 1000)}, {QStringLiteral("S"), QTime(9, 0)},
                    {QStringLiteral("E"), QTime(9, 20)}});
        for (int q = 1; q <= questionsPerTest; ++q) {
            db.execute(QStringLiteral("INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, Plus, AnswerTime) "
                                      "VALUES (:A, :N, 'Вопрос', 'Ответ', :P, '00:00:20')"),
                       {{QStringLiteral("A"), s}, {QStringLiteral("N"), q}, {QStringLiteral("P"), q % 3 != 0}});
            db.execute(QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, Plus, AnswerTime) "
                                      "VALUES (:T, :N, '1', :P, '00:00:20')"),
                       {{QStringLiteral("T"), 1 + s % tests}, {QStringLiteral("N"), q}, {QStringLiteral("P"), q % 3 != 0}});
        }
    }
    addTest(db, tests + 1, bigTestQuestions);
    transaction.commit();

    BenchData data;
    data.userId = 2;
    data.bigTestId = db.open(QStringLiteral("SELECT max(ID) as ID FROM Tests")).integer(QStringLiteral("ID"));
    return data;
}
