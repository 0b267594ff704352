/*
 * Reads and writes rows of the Tests table through the shared Database instance, one query or
 * statement per function. Reads go through testOf, which maps every column into a Catalog::Test,
 * and firstTest, which keeps only the first row or nothing. Lookups by title bind the normalized
 * title through titleParam, while rename and createTest write the title exactly as passed. remove
 * deletes the test and every dependent row under one Transaction, logging the event inside it.
 */
#include "catalog/catalog.h"
#include "foundation/eventlog.h"
#include "foundation/textorder.h"
#include "platform/database/database.h"

#include <limits>

namespace {

// Maps the current row of a SELECT * onto a Test. TimeLimit goes through value().toLongLong(), so
// a value past the int range is kept whole here and is cut down only in properties().
Catalog::Test testOf(const Query& q)
{
    Catalog::Test t;
    t.id = q.integer(QStringLiteral("ID"));
    t.title = q.text(QStringLiteral("Title"));
    t.type = testTypeFromStored(q.integer(QStringLiteral("TestType")));
    t.description = q.text(QStringLiteral("Description"));
    t.randomQuestions = q.boolean(QStringLiteral("RandomQuestions"));
    t.randomAnswers = q.boolean(QStringLiteral("RandomAnswers"));
    t.multiAnswer = q.boolean(QStringLiteral("MultiAnswer"));
    t.timeLimit = q.value(QStringLiteral("TimeLimit")).toLongLong();
    t.needQuestions = q.integer(QStringLiteral("NeedQuestions"));
    t.questionsCount = q.integer(QStringLiteral("QuestionsCount"));
    t.hidden = q.boolean(QStringLiteral("Hide"));
    return t;
}

// Only the query's current row counts; further rows with an equal title are ignored.
std::optional<Catalog::Test> firstTest(const Query& q)
{
    if (q.isEmpty())
        return std::nullopt;
    return testOf(q);
}

// Binds the composed form of the title, so a lookup matches however the caller's text was
// composed.
Params titleParam(const QString& title)
{
    return {{QStringLiteral("Title"), TextOrder::normalized(title)}};
}

} // namespace

TestProperties Catalog::Test::properties() const
{
    // A limit past what an int holds counts as none, as an integer field reads it.
    const bool fits =
        timeLimit >= std::numeric_limits<int>::min() && timeLimit <= std::numeric_limits<int>::max();
    // Example: a stored limit of 3000000000 minutes exceeds 2147483647, so the properties carry 0,
    // which TestProperties defines as no limit.
    return {description, randomQuestions,           randomAnswers,
            multiAnswer, fits ? int(timeLimit) : 0, needQuestions};
}

QList<int> Catalog::testIds(const QString& title)
{
    QList<int> ids;
    // There is no ORDER BY, so when titles repeat the IDs come in whatever order the database
    // yields them.
    for (Query q = Database::instance().open(QStringLiteral("SELECT ID FROM Tests WHERE Title=:Title"),
                                             titleParam(title));
         !q.eof(); q.next())
        ids << q.integer(QStringLiteral("ID"));
    return ids;
}

int Catalog::findTest(const QString& title)
{
    // QList::value gives 0 for an empty list, so an unknown title yields 0 rather than failing.
    return testIds(title).value(0);
}

std::optional<Catalog::Test> Catalog::test(int id)
{
    return firstTest(Database::instance().open(QStringLiteral("SELECT * FROM TESTS WHERE ID=:ID"),
                                               {{QStringLiteral("ID"), id}}));
}

std::optional<Catalog::Test> Catalog::testByTitle(const QString& title)
{
    return firstTest(Database::instance().open(QStringLiteral("SELECT * FROM TESTS WHERE TITLE=:Title"),
                                               titleParam(title)));
}

std::optional<Catalog::Test> Catalog::shownTest(const QString& title)
{
    return firstTest(Database::instance().open(
        QStringLiteral("SELECT * FROM TESTS WHERE TITLE=:Title AND Hide<>True"), titleParam(title)));
}

QString Catalog::title(int id)
{
    return Database::instance()
        .open(QStringLiteral("SELECT Title FROM Tests WHERE ID=:ID"), {{QStringLiteral("ID"), id}})
        .text(QStringLiteral("Title"));
}

QStringList Catalog::shownTitles()
{
    QStringList titles;
    for (Query q = Database::instance().open(QStringLiteral("SELECT TITLE FROM TESTS WHERE Hide<>True"));
         !q.eof(); q.next())
        titles << q.text(QStringLiteral("TITLE"));
    // Sorted by TextOrder after reading, unlike listed(), which keeps the database's own order of
    // titles.
    TextOrder::sort(titles);
    return titles;
}

QList<Catalog::Listed> Catalog::listed()
{
    QList<Listed> tests;
    for (Query q = Database::instance().open(QStringLiteral("SELECT Title, Hide FROM Tests order by Title"));
         !q.eof(); q.next())
        tests.append({q.text(QStringLiteral("Title")), q.boolean(QStringLiteral("Hide"))});
    return tests;
}

QHash<QString, int> Catalog::idsOfType(TestType type)
{
    QHash<QString, int> ids;
    for (Query q =
             Database::instance().open(QStringLiteral("SELECT ID, Title FROM Tests WHERE TestType=:TestType"),
                                       {{QStringLiteral("TestType"), toStored(type)}});
         !q.eof(); q.next())
        ids.insert(q.text(QStringLiteral("Title")), q.integer(QStringLiteral("ID")));
    return ids;
}

int Catalog::createTest(const NewTest& test)
{
    Database& db = Database::instance();
    // Only title, type, creator and date are written; every other column takes its schema default
    // until setProperties runs.
    db.execute(QStringLiteral("INSERT INTO TESTS (Title, TestType, Creator, DateOfCreate) "
                              "VALUES (:Title, :TestType, :Creator, :DateOfCreate)"),
               {{QStringLiteral("Title"), test.title},
                {QStringLiteral("TestType"), toStored(test.type)},
                {QStringLiteral("Creator"), test.creator},
                {QStringLiteral("DateOfCreate"), test.created}});
    // The row's own ID: a lookup by title could meet another test of an equal title.
    return db.lastInsertId();
}

void Catalog::rename(int id, const QString& title)
{
    // The title is stored as given, not normalized, unlike the titles bound for lookups.
    Database::instance().execute(QStringLiteral("UPDATE TESTS SET TITLE=:Title WHERE ID=:ID"),
                                 {{QStringLiteral("Title"), title}, {QStringLiteral("ID"), id}});
}

void Catalog::setProperties(int id, const TestProperties& p)
{
    // Overwrites all six session rules at once, so a caller changing one field must pass the
    // others as they are.
    Database::instance().execute(
        QStringLiteral("UPDATE TESTS SET Description=:Description, RandomQuestions=:RandomQuestions, "
                       "RandomAnswers=:RandomAnswers, MultiAnswer=:MultiAnswer, TimeLimit=:TimeLimit, "
                       "NeedQuestions=:NeedQuestions WHERE ID=:ID"),
        {{QStringLiteral("Description"), p.description},
         {QStringLiteral("RandomQuestions"), p.randomQuestions},
         {QStringLiteral("RandomAnswers"), p.randomAnswers},
         {QStringLiteral("MultiAnswer"), p.multiAnswer},
         {QStringLiteral("TimeLimit"), p.timeLimit},
         {QStringLiteral("NeedQuestions"), p.needQuestions},
         {QStringLiteral("ID"), id}});
}

void Catalog::setHidden(int id, bool hidden)
{
    Database::instance().execute(hidden ? QStringLiteral("UPDATE Tests SET Hide=True WHERE ID=:ID")
                                        : QStringLiteral("UPDATE Tests SET Hide=False WHERE ID=:ID"),
                                 {{QStringLiteral("ID"), id}});
}

void Catalog::remove(int id, const QString& event)
{
    Database& db = Database::instance();
    const Params test = {{QStringLiteral("Test_ID"), id}};
    // Nothing of the test may stay behind, and a failure keeps it whole.
    Transaction transaction(db);
    saveToLog(event);
    db.execute(QStringLiteral("DELETE FROM Tests WHERE ID=:ID"), {{QStringLiteral("ID"), id}});
    db.execute(QStringLiteral("DELETE FROM Questions WHERE Test_ID=:Test_ID"), test);
    db.execute(QStringLiteral("DELETE FROM Answers WHERE Test_ID=:Test_ID"), test);
    // Protocol rows are found through their Attestation rows, so they must go before Attestation
    // is cleared. Otherwise the subquery finds nothing and the protocols stay.
    db.execute(
        QStringLiteral("DELETE FROM Protocol WHERE Attestation_ID IN (SELECT ID FROM Attestation WHERE "
                       "Test_ID=:Test_ID)"),
        test);
    db.execute(QStringLiteral("DELETE FROM Attestation WHERE Test_ID=:Test_ID"), test);
    db.execute(QStringLiteral("DELETE FROM Statistic WHERE Test_ID=:Test_ID"), test);
    db.execute(QStringLiteral("DELETE FROM Tasks WHERE Test_ID=:Test_ID"), test);
    // In the same way, Scale rows are reached through ScaleList and are deleted before it.
    db.execute(QStringLiteral("DELETE FROM Scale WHERE ScaleList_ID IN (SELECT ID FROM ScaleList WHERE "
                              "Test_ID=:Test_ID)"),
               test);
    db.execute(QStringLiteral("DELETE FROM ScaleList WHERE Test_ID=:Test_ID"), test);
    transaction.commit();
}
