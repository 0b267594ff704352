/*
 * Builds the benchmark database and returns what the benchmarks need to find in it.
 * openBenchDatabase passes fill to openGeneratedDatabase as the code that fills a new file; fill
 * writes 1000 users, 60 small tests, one big test, 100,000 past sessions with their Protocol and
 * Statistic rows and 200,000 log events, all in one transaction and from one fixed-seed generator,
 * so the random sequence is the same on every fill. The helpers rely on lastInsertId right after
 * each insert to link questions to tests, options to questions and answers to sessions. Afterwards
 * openBenchDatabase finds the big test by its title and reads its ID and question count.
 */
#include "benchdata.h"
#include "generateddatabase.h"

#include "platform/database/database.h"

#include <QDateTime>
#include <QStringList>
#include <QTime>

#include <random>

namespace {

// Users get logins user2 to user1001 (login(1 + u)), and the generated sessions and events refer
// to users 2 to 1001 (2 + s % users).
constexpr int users = 1000;
constexpr int tests = 60;
constexpr int questionsPerTest = 30;
constexpr int optionsPerQuestion = 4;
constexpr int sessions = 100'000;
constexpr int events = 200'000;
// The big test's size; benchmarks take it back from the QuestionsCount column, not from this
// constant.
constexpr int bigTestQuestions = 5000;
const QString bigTestTitle = QStringLiteral("Большой тест");

QString login(int user)
{
    return QStringLiteral("user%1").arg(user);
}

QString testTitle(int test)
{
    return QStringLiteral("Тест номер %1").arg(test);
}

// Writes the test, then questions numbered 1 to questions, each with four options of which only
// Num 1 has Plus true; returns the test's ID.
int addTest(Database& db, const QString& title, int questions)
{
    db.execute(QStringLiteral("INSERT INTO Tests (Title, TestType, Creator, DateOfCreate, QuestionsCount) "
                              "VALUES (:Title, 1, 'admin', :DateOfCreate, :QuestionsCount)"),
               {{QStringLiteral("Title"), title},
                {QStringLiteral("DateOfCreate"), QDate(2021, 1, 1)},
                {QStringLiteral("QuestionsCount"), questions}});
    const int testId = db.lastInsertId();
    for (int q = 1; q <= questions; ++q) {
        db.execute(
            QStringLiteral(
                "INSERT INTO Questions (Test_ID, Num, Question) VALUES (:Test_ID, :Num, :Question)"),
            {{QStringLiteral("Test_ID"), testId},
             {QStringLiteral("Num"), q},
             {QStringLiteral("Question"),
              QStringLiteral("Формулировка вопроса %1 о правилах работы с клиентами и документами").arg(q)}});
        const int questionId = db.lastInsertId();
        for (int o = 1; o <= optionsPerQuestion; ++o)
            db.execute(QStringLiteral("INSERT INTO Answers (Test_ID, Question_ID, Num, Answer, Plus) "
                                      "VALUES (:Test_ID, :Question_ID, :Num, :Answer, :Plus)"),
                       {{QStringLiteral("Test_ID"), testId},
                        {QStringLiteral("Question_ID"), questionId},
                        {QStringLiteral("Num"), o},
                        {QStringLiteral("Answer"), QStringLiteral("Вариант ответа %1").arg(o)},
                        {QStringLiteral("Plus"), o == 1}});
    }
    return testId;
}

void addSessions(Database& db, std::mt19937& random)
{
    const QDate firstDay(2021, 1, 1);
    // Days from 2021-01-01 to 2025-12-31 inclusive: 1826, counting 2024's extra day; session s
    // falls on day s * 1826 / 100000, so session 50,000 gets day 913.
    const int days = int(firstDay.daysTo(QDate(2025, 12, 31))) + 1;
    const QStringList answers = {
        QStringLiteral("Вариант ответа 1\r\n"), QStringLiteral("Вариант ответа 2\r\n"),
        QStringLiteral("Вариант ответа 3\r\n"), QStringLiteral("Вариант ответа 4\r\n")};
    for (int s = 1; s <= sessions; ++s) {
        // Sessions cycle through test IDs 1 to 60, s = 60 giving 1.
        const int test = 1 + s % tests;
        // A start from 08:00 up to one second before 17:00; each session ends ten minutes later.
        const QTime start = QTime(8, 0).addSecs(int(random() % (9 * 3600)));
        db.execute(
            QStringLiteral("INSERT INTO Attestation (User_ID, Test_ID, AttestationDate, StartTime, EndTime, "
                           "WindowsUsername, QuestionsCount, TimeLimit, AnsweredQuestions, RightAnswers, "
                           "Score) VALUES (:User_ID, :Test_ID, :AttestationDate, :StartTime, :EndTime, "
                           "'user', 30, 20, 30, :RightAnswers, 0)"),
            {{QStringLiteral("User_ID"), 2 + s % users},
             {QStringLiteral("Test_ID"), test},
             {QStringLiteral("AttestationDate"), firstDay.addDays(qint64(s) * days / sessions)},
             {QStringLiteral("StartTime"), start},
             {QStringLiteral("EndTime"), start.addSecs(600)},
             {QStringLiteral("RightAnswers"), 20}});
        const int sessionId = db.lastInsertId();
        for (int q = 1; q <= questionsPerTest; ++q) {
            // One of four options, right only when it is the first (chosen 0), as the options'
            // Plus marks it; Statistic stores it counted from 1.
            const int chosen = int(random() % optionsPerQuestion);
            const bool right = chosen == 0;
            // An answer time of 5 to 44 seconds.
            const QTime time = QTime(0, 0).addSecs(5 + int(random() % 40));
            db.execute(QStringLiteral(
                           "INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, Plus, AnswerTime) "
                           "VALUES (:Attestation_ID, :Num, :Question, :Answer, :Plus, :AnswerTime)"),
                       {{QStringLiteral("Attestation_ID"), sessionId},
                        {QStringLiteral("Num"), q},
                        {QStringLiteral("Question"), QStringLiteral("Вопрос")},
                        {QStringLiteral("Answer"), answers.at(chosen)},
                        {QStringLiteral("Plus"), right},
                        {QStringLiteral("AnswerTime"), time}});
            db.execute(
                QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, Plus, AnswerTime) "
                               "VALUES (:Test_ID, :Question_Num, :Answer_Num, :Plus, :AnswerTime)"),
                {{QStringLiteral("Test_ID"), test},
                 {QStringLiteral("Question_Num"), q},
                 {QStringLiteral("Answer_Num"), QString::number(chosen + 1)},
                 {QStringLiteral("Plus"), right},
                 {QStringLiteral("AnswerTime"), time}});
        }
    }
}

// Events in the order they were written, about one every 13 minutes over five years.
void addEvents(Database& db, std::mt19937& random)
{
    const QStringList kinds = {QStringLiteral("Вход в профиль обычного пользователя"),
                               QStringLiteral("Начало тестирования по тесту "),
                               QStringLiteral("Завершение аттестации по тесту "),
                               QStringLiteral("Выход из профиля")};
    QDateTime time(QDate(2021, 1, 1), QTime(0, 0));
    const qint64 span = time.secsTo(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    for (int e = 0; e < events; ++e) {
        // Five years hold 157,766,400 seconds, so the step is 1 + random() % 1577, 1 to 1577
        // seconds, about 789 on average: roughly 13 minutes.
        time = time.addSecs(1 + qint64(random() % quint32(2 * span / events)));
        const int kind = e % kinds.size();
        // Kinds cycle in order; the two about a test get a test title appended, event e naming
        // test 1 + e % 60.
        const QString text =
            kind == 1 || kind == 2 ? kinds.at(kind) + testTitle(1 + e % tests) : kinds.at(kind);
        db.execute(
            QStringLiteral("INSERT INTO Log (EventTime, Event, Login) VALUES (:EventTime, :Event, :Login)"),
            {{QStringLiteral("EventTime"), time},
             {QStringLiteral("Event"), text},
             {QStringLiteral("Login"), login(2 + int(random() % users))}});
    }
}

void fill()
{
    Database& db = Database::instance();
    // A fixed seed, so every fill draws the same sequence.
    std::mt19937 random(20240301);
    {
        // One transaction for all rows: commit() is reached only if every insert succeeded; the
        // connection is closed once the rows are written.
        Transaction transaction(db);
        for (int u = 1; u <= users; ++u)
            db.execute(QStringLiteral("INSERT INTO Users (Username, Login, Parole, Status) "
                                      "VALUES (:Username, :Login, 'x', 'U')"),
                       {{QStringLiteral("Username"), QStringLiteral("Сотрудник %1").arg(u)},
                        {QStringLiteral("Login"), login(1 + u)}});
        for (int t = 1; t <= tests; ++t)
            addTest(db, testTitle(t), questionsPerTest);
        addTest(db, bigTestTitle, bigTestQuestions);
        addSessions(db, random);
        addEvents(db, random);
        transaction.commit();
    }
    db.disconnect();
}

} // namespace

BenchData openBenchDatabase(const QString& folder)
{
    BenchData data;
    data.path = openGeneratedDatabase({QStringLiteral("benchdata"), 2, QStringLiteral("benchmark database"),
                                       [](const QString&) { fill(); }},
                                      folder);

    Database& db = Database::instance();
    // The first user fill writes (u = 1) has login user2; the bench takes its ID as 2.
    data.userId = 2;
    data.userLogin = login(2);
    // The big test is found by its title, and its ID and question count are read from that row.
    const Query test = db.open(QStringLiteral("SELECT ID, QuestionsCount FROM Tests WHERE Title=:Title"),
                               {{QStringLiteral("Title"), bigTestTitle}});
    data.bigTestId = test.integer(QStringLiteral("ID"));
    data.bigTestQuestions = test.integer(QStringLiteral("QuestionsCount"));
    return data;
}
