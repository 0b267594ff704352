/*
 * Implements the session store on the database's own tables: reads of test rules, questions and
 * options go through Catalog, and each write runs inside one Transaction on the shared Database
 * instance. open takes the task, inserts the Attestation row and logs the start; record adds a
 * Protocol row and a Statistic row for each answer; close fills the Attestation row's end columns
 * and logs the end. leave writes nothing. Which answer columns are written follows the test type
 * carried in each Answer.
 */
#include "testtaking/tablesessionstore.h"

#include "catalog/questions.h"
#include "foundation/eventlog.h"
#include "platform/database/database.h"
#include "platform/system/clock.h"

SessionStore& SessionStore::tables()
{
    // A function-local static: every call returns the same store, built on first use.
    static TableSessionStore store;
    return store;
}

SessionStore::TestRules TableSessionStore::testRules(int testId)
{
    TestRules rules;
    const std::optional<Catalog::Test> test = Catalog::test(testId);
    // A test not found yields the default rules: no type and zero questions held, so askedCount
    // gives a session of zero questions.
    if (!test)
        return rules;
    rules.type = test->type;
    rules.questionsHeld = test->questionsCount;
    rules.needQuestions = test->needQuestions;
    rules.timeLimitMinutes = test->timeLimit;
    rules.randomQuestions = test->randomQuestions;
    rules.randomAnswers = test->randomAnswers;
    rules.multiAnswer = test->multiAnswer;
    return rules;
}

int TableSessionStore::highestOptionNum(int testId)
{
    return Catalog::highestOptionNum(testId);
}

std::optional<int> TableSessionStore::open(const Opening& opening)
{
    // The session row, the used-up assignment and the start event land together: a start that
    // fails half-way must neither use up the task nor leave a session nobody took.
    Database& db = Database::instance();
    // Returning before commit() leaves this transaction uncommitted, so a refused start writes no
    // row, as the header promises.
    Transaction transaction(db);
    // Taking the task is the transaction's first write and requires it still open: of several
    // workstations starting it at once, one changes the rows and the others find none to change.
    const int taken = db.execute(
        QStringLiteral("UPDATE Tasks SET Done=True WHERE User_ID=(SELECT ID FROM Users WHERE Login=:Login) "
                       "AND Test_ID=(SELECT ID FROM Tests WHERE Title=:Title) AND Done=False"),
        {{QStringLiteral("Login"), opening.login}, {QStringLiteral("Title"), opening.title}});
    // Zero changed rows covers both the case where another workstation already set Done and the
    // case where the login or title matches no row.
    if (taken == 0)
        return std::nullopt;
    // QuestionsCount is what the session will ask, not what the test holds; TimeLimit is in whole
    // minutes, as Session divides its milliseconds by 60000.
    db.execute(QStringLiteral(
                   "INSERT INTO Attestation (User_ID, Test_ID, AttestationDate, StartTime, WindowsUsername, "
                   "QuestionsCount, TimeLimit)\n"
                   "VALUES (:User_ID, :Test_ID, :AttestationDate, :StartTime, :WindowsUsername, "
                   ":QuestionsCount, :TimeLimit)"),
               {{QStringLiteral("User_ID"), opening.userId},
                {QStringLiteral("Test_ID"), opening.testId},
                {QStringLiteral("AttestationDate"), Clock::currentDate()},
                {QStringLiteral("StartTime"), Clock::currentTime()},
                {QStringLiteral("WindowsUsername"), opening.windowsUsername},
                {QStringLiteral("QuestionsCount"), opening.questionCount},
                {QStringLiteral("TimeLimit"), opening.timeLimitMinutes}});
    // This row's own ID: the same login may be starting another session at another workstation.
    const int sessionId = db.lastInsertId();
    // The start event is written inside the same transaction, before commit, so it lands only
    // together with the session row.
    saveToLog(QStringLiteral("Начало тестирования по тесту ") + opening.title);
    transaction.commit();
    return sessionId;
}

std::optional<SessionStore::Question> TableSessionStore::question(int testId, int num)
{
    // No question at that Num gives nothing, which Session treats as a data error and abandons the
    // session.
    const std::optional<Catalog::QuestionRow> row = Catalog::questionAt(testId, num);
    if (!row)
        return std::nullopt;
    Question question;
    question.text = row->text;
    question.id = row->id;
    const QList<Catalog::Option> options = Catalog::options(testId, row->id);
    question.options.reserve(options.size());
    for (const Catalog::Option& option : options)
        question.options.append({option.id, option.text, option.plus, option.score, option.num});
    return question;
}

void TableSessionStore::record(const Answer& answer)
{
    // Columns shared by every test type; the type branch below appends only its own judgement
    // column.
    const Params common = {{QStringLiteral("Attestation_ID"), answer.sessionId},
                           {QStringLiteral("Num"), answer.position},
                           {QStringLiteral("Question"), answer.question},
                           {QStringLiteral("Answer"), answer.chosenTexts},
                           {QStringLiteral("AnswerTime"), answer.time}};
    const Params statistic = {{QStringLiteral("Test_ID"), answer.testId},
                              {QStringLiteral("Question_Num"), answer.questionNum},
                              {QStringLiteral("Answer_Num"), answer.chosenNumbers},
                              {QStringLiteral("AnswerTime"), answer.time}};
    QString protocolSql, statisticSql;
    Params protocolParams = common, statisticParams = statistic;
    // Attestation writes Plus, Scored writes Score, and any other type writes neither. For
    // example, a scored answer worth 3 points puts Score=3 into both rows, and a survey answer
    // stores only the chosen texts and numbers.
    if (answer.type == TestType::Attestation) {
        protocolSql =
            QStringLiteral("INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, Plus, AnswerTime) "
                           "VALUES (:Attestation_ID, :Num, :Question, :Answer, :Plus, :AnswerTime)");
        statisticSql =
            QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, Plus, AnswerTime) "
                           "VALUES (:Test_ID, :Question_Num, :Answer_Num, :Plus, :AnswerTime)");
        protocolParams.append({QStringLiteral("Plus"), answer.right});
        statisticParams.append({QStringLiteral("Plus"), answer.right});
    } else if (answer.type == TestType::Scored) {
        protocolSql =
            QStringLiteral("INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, Score, AnswerTime) "
                           "VALUES (:Attestation_ID, :Num, :Question, :Answer, :Score, :AnswerTime)");
        statisticSql =
            QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, Score, AnswerTime) "
                           "VALUES (:Test_ID, :Question_Num, :Answer_Num, :Score, :AnswerTime)");
        protocolParams.append({QStringLiteral("Score"), answer.points});
        statisticParams.append({QStringLiteral("Score"), answer.points});
    } else {
        protocolSql =
            QStringLiteral("INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, AnswerTime) "
                           "VALUES (:Attestation_ID, :Num, :Question, :Answer, :AnswerTime)");
        statisticSql = QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, AnswerTime) "
                                      "VALUES (:Test_ID, :Question_Num, :Answer_Num, :AnswerTime)");
    }

    // Both rows or neither: a failed answer leaves no half record and can simply be given again.
    Database& db = Database::instance();
    Transaction transaction(db);
    // Protocol goes first; if either insert throws, commit() below is never reached.
    db.execute(protocolSql, protocolParams);
    db.execute(statisticSql, statisticParams);
    transaction.commit();
}

void TableSessionStore::close(const Closing& closing)
{
    Database& db = Database::instance();
    Transaction transaction(db);
    // Session passes right as 0 unless the test is Attestation and score as 0 unless it is Scored,
    // so the unused column is written as zero.
    db.execute(
        QStringLiteral("UPDATE Attestation SET EndTime=:EndTime, AnsweredQuestions=:AnsweredQuestions, "
                       "RightAnswers=:RightAnswers, Score=:Score WHERE ID=:ID"),
        {{QStringLiteral("EndTime"), closing.endTime},
         {QStringLiteral("AnsweredQuestions"), closing.answered},
         {QStringLiteral("RightAnswers"), closing.right},
         {QStringLiteral("Score"), closing.score},
         {QStringLiteral("ID"), closing.sessionId}});
    // The end event shares the transaction with the update, so the log never records an end whose
    // row was left open.
    saveToLog(QStringLiteral("Завершение аттестации по тесту ") + closing.title);
    transaction.commit();
}

// The parameter is unnamed because nothing is read or written for a session left unfinished.
void TableSessionStore::leave(int)
{
    // Nothing to write: the row keeps its empty end data, as when the program is ended.
}
