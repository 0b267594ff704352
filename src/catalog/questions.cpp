/*
 * Reads and writes the Questions and Answers rows of tests through the shared Database instance.
 * Reads turn rows into QuestionRow and Option values, with options in Num order. The three
 * writers, storeQuestion, removeQuestion and createTestWithQuestions, each run inside one
 * Transaction and keep the test's QuestionsCount in step with the questions they leave. Written
 * options get their Num from their position in the list passed, not from the Num they were read
 * with.
 */
#include "catalog/questions.h"
#include "foundation/eventlog.h"
#include "platform/database/database.h"

namespace {

// Aggregate initialisation follows the declaration order of Option: text, plus, score, id, num.
// Swapping its int fields would still compile and would mix the values up.
Catalog::Option optionOf(const Query& q)
{
    return {q.text(QStringLiteral("Answer")), q.boolean(QStringLiteral("Plus")),
            q.integer(QStringLiteral("Score")), q.integer(QStringLiteral("ID")),
            q.integer(QStringLiteral("Num"))};
}

// Takes the query by value and walks it to its end from the current row.
QList<Catalog::Option> optionsOf(Query q)
{
    QList<Catalog::Option> options;
    for (; !q.eof(); q.next())
        options << optionOf(q);
    return options;
}

// The stored count is what the test really holds, never a position not yet stored.
void writeQuestionCount(int testId)
{
    // Counts the stored rows rather than taking a number from the caller, so an inserted or
    // deleted question is reflected.
    Database& db = Database::instance();
    const int count = db.open(QStringLiteral("SELECT count(*) AS N FROM QUESTIONS WHERE Test_ID=:Test_ID"),
                              {{QStringLiteral("Test_ID"), testId}})
                          .integer(QStringLiteral("N"));
    db.execute(QStringLiteral("UPDATE TESTS SET QuestionsCount=:QuestionsCount WHERE ID=:ID"),
               {{QStringLiteral("QuestionsCount"), count}, {QStringLiteral("ID"), testId}});
}

// The questions after the given number move one down, so that the numbers stay 1..count.
void renumberAfter(int testId, int num)
{
    Database& db = Database::instance();
    // Example: with questions 1..5 and num 3, rows 4 and 5 become 3 and 4. Each row is updated by
    // its ID while the SELECT is still open.
    Query later = db.open(QStringLiteral("SELECT ID, NUM FROM QUESTIONS WHERE TEST_ID=:Test_ID AND NUM>:Num"),
                          {{QStringLiteral("Test_ID"), testId}, {QStringLiteral("Num"), num}});
    for (; !later.eof(); later.next())
        db.execute(QStringLiteral("UPDATE QUESTIONS SET NUM=NUM-1 WHERE ID=:ID"),
                   {{QStringLiteral("ID"), later.integer(QStringLiteral("ID"))}});
}

} // namespace

std::optional<Catalog::QuestionRow> Catalog::questionAt(int testId, int num)
{
    const Query q = Database::instance().open(
        QStringLiteral("SELECT ID, QUESTION FROM QUESTIONS WHERE TEST_ID=:Test_ID AND NUM=:Num"),
        {{QStringLiteral("Test_ID"), testId}, {QStringLiteral("Num"), num}});
    if (q.isEmpty())
        return std::nullopt;
    // When several questions share the number, only the first row read is used.
    return QuestionRow{q.integer(QStringLiteral("ID")), num, q.text(QStringLiteral("QUESTION"))};
}

QList<Catalog::QuestionRow> Catalog::questions(int testId)
{
    QList<QuestionRow> rows;
    for (Query q = Database::instance().open(
             QStringLiteral("SELECT ID, Question, Num FROM Questions WHERE Test_ID=:Test_ID ORDER BY Num"),
             {{QStringLiteral("Test_ID"), testId}});
         !q.eof(); q.next())
        rows.append({q.integer(QStringLiteral("ID")), q.integer(QStringLiteral("Num")),
                     q.text(QStringLiteral("Question"))});
    return rows;
}

QList<Catalog::Option> Catalog::options(int questionId)
{
    // Looks up by question alone, whatever test the options carry.
    return optionsOf(Database::instance().open(
        QStringLiteral(
            "SELECT ID, Answer, Plus, Score, Num FROM Answers WHERE Question_ID=:Question_ID ORDER BY Num"),
        {{QStringLiteral("Question_ID"), questionId}}));
}

QList<Catalog::Option> Catalog::options(int testId, int questionId)
{
    // Adds the test's ID as a condition, so options of that question stored under another Test_ID
    // are left out.
    return optionsOf(Database::instance().open(
        QStringLiteral("SELECT ID, Answer, Plus, Score, Num FROM ANSWERS WHERE TEST_ID=:Test_ID AND "
                       "QUESTION_ID=:Question_ID ORDER BY Num"),
        {{QStringLiteral("Test_ID"), testId}, {QStringLiteral("Question_ID"), questionId}}));
}

int Catalog::highestOptionNum(int testId)
{
    return Database::instance()
        .open(QStringLiteral("SELECT MAX(Num) AS Highest FROM Answers WHERE Test_ID=:Test_ID"),
              {{QStringLiteral("Test_ID"), testId}})
        .integer(QStringLiteral("Highest"));
}

QHash<int, QList<Catalog::Option>> Catalog::optionsByQuestion(int testId)
{
    QHash<int, QList<Option>> options;
    // The join picks options by their question's Test_ID, not by Answers.Test_ID, and drops
    // options whose question row is gone. A question without options gets no key at all.
    Query answers = Database::instance().open(
        QStringLiteral("SELECT Answers.Question_ID, Answers.ID, Answers.Answer, Answers.Plus, Answers.Score, "
                       "Answers.Num "
                       "FROM Answers INNER JOIN Questions ON Answers.Question_ID=Questions.ID "
                       "WHERE Questions.Test_ID=:Test_ID ORDER BY Answers.Question_ID, Answers.Num"),
        {{QStringLiteral("Test_ID"), testId}});
    // Sorting by Question_ID and then Num lets each list be filled by appending in number order.
    for (; !answers.eof(); answers.next())
        options[answers.integer(QStringLiteral("Question_ID"))].append(optionOf(answers));
    return options;
}

Catalog::StoredIds Catalog::storeQuestion(const QuestionEdit& question, const QString& event)
{
    Database& db = Database::instance();
    Transaction transaction(db);
    saveToLog(event);

    StoredIds stored;
    stored.questionId = question.id;
    // An existing question has only its text rewritten: its Num is kept, and question.num is used
    // only for a new row.
    if (question.id != 0) {
        db.execute(QStringLiteral("UPDATE QUESTIONS SET Question=:Question WHERE ID=:ID"),
                   {{QStringLiteral("Question"), question.text}, {QStringLiteral("ID"), question.id}});
    } else {
        db.execute(QStringLiteral(
                       "INSERT INTO QUESTIONS (Question, Num, Test_ID) VALUES (:Question, :Num, :Test_ID)"),
                   {{QStringLiteral("Question"), question.text},
                    {QStringLiteral("Num"), question.num},
                    {QStringLiteral("Test_ID"), question.testId}});
        // New options below need this ID as their Question_ID.
        stored.questionId = db.lastInsertId();
    }

    for (const int removed : question.removedOptionIds)
        db.execute(QStringLiteral("DELETE FROM ANSWERS WHERE ID=:ID"), {{QStringLiteral("ID"), removed}});

    for (int i = 0; i < question.options.size(); ++i) {
        const Option& option = question.options[i];
        // Num comes from the list position: after the second of three options is removed, the
        // remaining two are written as 1 and 2.
        Params params = {{QStringLiteral("Answer"), option.text}, {QStringLiteral("Num"), i + 1}};
        // Only the mark the test's type keeps is written; the other stays as it was.
        QString columns;
        // Attestation keeps ticks in Plus and Scored keeps points in Score; any other type, or
        // none, writes neither column.
        if (question.type == TestType::Attestation) {
            params.append({QStringLiteral("Plus"), option.plus});
            columns = QStringLiteral("Plus");
        } else if (question.type == TestType::Scored) {
            params.append({QStringLiteral("Score"), option.score});
            columns = QStringLiteral("Score");
        }
        if (option.id != 0) {
            params.append({QStringLiteral("ID"), option.id});
            // With columns set to Plus, the statement reads SET Answer=:Answer, Plus=:Plus,
            // Num=:Num; the column name comes only from the two literals above.
            db.execute(
                columns.isEmpty()
                    ? QStringLiteral("UPDATE ANSWERS SET Answer=:Answer, Num=:Num WHERE ID=:ID")
                    : QStringLiteral("UPDATE ANSWERS SET Answer=:Answer, %1=:%1, Num=:Num WHERE ID=:ID")
                          .arg(columns),
                params);
            stored.optionIds << option.id;
        } else {
            // A new option of a newly inserted question gets that question's fresh ID, read after
            // its insert above.
            params.append({QStringLiteral("Test_ID"), question.testId});
            params.append({QStringLiteral("Question_ID"), stored.questionId});
            db.execute(columns.isEmpty()
                           ? QStringLiteral("INSERT INTO ANSWERS (Answer, Num, Test_ID, Question_ID) "
                                            "VALUES (:Answer, :Num, :Test_ID, :Question_ID)")
                           : QStringLiteral("INSERT INTO ANSWERS (Answer, %1, Num, Test_ID, Question_ID) "
                                            "VALUES (:Answer, :%1, :Num, :Test_ID, :Question_ID)")
                                 .arg(columns),
                       params);
            // Known from now on, so that the next store updates the row instead of adding it again.
            stored.optionIds << db.lastInsertId();
        }
    }
    // Recounted after the question and its options are written, within the same transaction.
    writeQuestionCount(question.testId);
    transaction.commit();
    return stored;
}

void Catalog::removeQuestion(int testId, int questionId, int num, const QString& event)
{
    Database& db = Database::instance();
    // The numbers must stay 1..count without a gap, so all of it lands or none.
    Transaction transaction(db);
    // With questionId 0 nothing is deleted, but the later questions still move down and the count
    // is recounted.
    if (questionId != 0) {
        db.execute(QStringLiteral("DELETE FROM QUESTIONS WHERE ID=:ID"),
                   {{QStringLiteral("ID"), questionId}});
        // Every option of the question, also those an editor does not list with an ID.
        db.execute(QStringLiteral("DELETE FROM ANSWERS WHERE Question_ID=:ID"),
                   {{QStringLiteral("ID"), questionId}});
    }
    saveToLog(event);
    // Relies on num being the number the deleted question held; a wrong num shifts the wrong
    // questions.
    renumberAfter(testId, num);
    writeQuestionCount(testId);
    transaction.commit();
}

int Catalog::createTestWithQuestions(const NewTest& test, const QList<Question>& questions,
                                     const QString& event, const std::function<void(int written)>& written)
{
    Database& db = Database::instance();
    Transaction transaction(db);
    // The test row is written inside this transaction too, so it belongs to the same
    // all-or-nothing write as its questions.
    const int testId = createTest(test);
    int questionNum = 0;
    for (const Question& question : questions) {
        ++questionNum;
        db.execute(QStringLiteral(
                       "INSERT INTO QUESTIONS (Question, Num, Test_ID) VALUES (:Question, :Num, :Test_ID)"),
                   {{QStringLiteral("Question"), question.text},
                    {QStringLiteral("Num"), questionNum},
                    {QStringLiteral("Test_ID"), testId}});
        const int questionId = db.lastInsertId();
        int optionNum = 0;
        for (const Option& option : question.options) {
            ++optionNum;
            // Both Plus and Score are written whatever the test's type, unlike in storeQuestion.
            db.execute(QStringLiteral("INSERT INTO ANSWERS (Answer, Plus, Score, Num, Test_ID, Question_ID) "
                                      "VALUES (:Answer, :Plus, :Score, :Num, :Test_ID, :Question_ID)"),
                       {{QStringLiteral("Answer"), option.text},
                        {QStringLiteral("Plus"), option.plus},
                        {QStringLiteral("Score"), option.score},
                        {QStringLiteral("Num"), optionNum},
                        {QStringLiteral("Test_ID"), testId},
                        {QStringLiteral("Question_ID"), questionId}});
        }
        // written receives the 1-based count of questions stored so far: 1, 2 and so on, up to
        // questions.size().
        if (written)
            written(questionNum);
    }
    // Set from the loop's count instead of a recount: it equals questions.size(), and those are
    // the only questions this new test has.
    db.execute(QStringLiteral("UPDATE TESTS SET QuestionsCount=:QuestionsCount WHERE ID=:ID"),
               {{QStringLiteral("QuestionsCount"), questionNum}, {QStringLiteral("ID"), testId}});
    saveToLog(event);
    transaction.commit();
    return testId;
}
