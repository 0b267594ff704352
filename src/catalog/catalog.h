#pragma once

#include "catalog/testproperties.h"
#include "foundation/codes.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

/// Tests as stored: the one place that reads and writes the rows of Tests (questions and
/// options: catalog/questions.h). A title is looked for in its composed form
/// (TextOrder::normalized) and compared as the database compares titles, letter case aside.
/// Engine errors reach the caller as DatabaseError.
namespace Catalog {

/// A row of Tests.
struct Test
{
    int id = 0;
    QString title;
    /// Nothing for a stored number no type has.
    std::optional<TestType> type;
    QString description;
    bool randomQuestions = false;
    bool randomAnswers = false;
    bool multiAnswer = false;
    /// Minutes, 0 for none; read whole, however large, where properties() takes what an int holds.
    qint64 timeLimit = 0;
    int needQuestions = 0;
    int questionsCount = 0;
    bool hidden = false;

    TestProperties properties() const;
};

/// What a new test is made of; the rest of its row takes the defaults of the schema.
struct NewTest
{
    QString title;
    TestType type = TestType::Attestation;
    QString creator; ///< the login as the user typed it
    QDate created;
};

struct Listed
{
    QString title;
    bool hidden = false;
};

/// The IDs of every test of that title; more than one only in a database where two tests share
/// a title.
QList<int> testIds(const QString& title);
/// The first of them; 0 when no test has the title.
int findTest(const QString& title);

/// The test of that ID, or of that title; nothing when there is none.
std::optional<Test> test(int id);
std::optional<Test> testByTitle(const QString& title);
/// The test of that title unless it is hidden.
std::optional<Test> shownTest(const QString& title);
/// The test's title; empty when there is no such test.
QString title(int id);

/// Titles of the tests that are not hidden, in list order (TextOrder).
QStringList shownTitles();
/// Every test, hidden ones too, in the database's order of titles.
QList<Listed> listed();
/// The tests of one type: ID by title.
QHash<QString, int> idsOfType(TestType type);

/// Writes a new test and gives its ID, the one the engine gave the row. The title is stored as
/// given: a caller that checks it also normalises it.
int createTest(const NewTest& test);
void rename(int id, const QString& title);
void setProperties(int id, const TestProperties& properties);
void setHidden(int id, bool hidden);
/// Deletes the test with everything recorded about it (questions, options, sessions and their
/// protocols, answer statistics, tasks, scales), the event logged with it, all together or
/// nothing.
void remove(int id, const QString& event);

} // namespace Catalog
