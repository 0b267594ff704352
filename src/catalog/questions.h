#pragma once

#include "catalog/catalog.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

/// The questions of tests and their answer options, as stored.
namespace Catalog {

/// An answer option: its text, its right-answer tick (attestation) and its points (scored).
struct Option
{
    QString text;
    bool plus = false;
    int score = 0;
    int id = 0;  ///< Answers.ID; 0 while not stored
    int num = 0; ///< Answers.Num as read; a write numbers the options by their order instead
};

/// A question with its options, numbered 1, 2, ... in this order.
struct Question
{
    QString text;
    QList<Option> options;
};

/// A stored question without its options.
struct QuestionRow
{
    int id = 0;
    int num = 0;
    QString text;
};

/// The test's question of that number; nothing when the test has none of it.
std::optional<QuestionRow> questionAt(int testId, int num);
/// The test's questions in the order of their numbers.
QList<QuestionRow> questions(int testId);

/// The question's options in the order of their numbers.
QList<Option> options(int questionId);
/// The same, of those options only that belong to the test as well.
QList<Option> options(int testId, int questionId);
/// The highest option number of any question of the test; 0 when it has none.
int highestOptionNum(int testId);
/// Every option of the test by question ID, each question's in their order: one reading for
/// the whole test.
QHash<int, QList<Option>> optionsByQuestion(int testId);

/// A question as the editor stores it.
struct QuestionEdit
{
    int testId = 0;
    /// Which of the options' marks the test keeps: ticks (attestation), points (scored) or
    /// neither (survey, or a type the program does not know).
    std::optional<TestType> type;
    int id = 0;  ///< Questions.ID; 0 for a question not stored yet
    int num = 0; ///< the number a new question takes
    QString text;
    /// Numbered 1, 2, ... in this order; one with an ID is rewritten, one without is added.
    QList<Option> options;
    /// Stored options taken out of the question.
    QList<int> removedOptionIds;
};

struct StoredIds
{
    int questionId = 0;
    QList<int> optionIds; ///< in the order of the options
};

/// Stores the question with its options and the test's question count (the number of its stored
/// questions), the event logged with it: all together or nothing.
StoredIds storeQuestion(const QuestionEdit& question, const QString& event);

/// Deletes the question (when questionId is not 0) with every option of it, renumbers the test's
/// later questions so that the numbers stay without a gap, and stores the test's question count,
/// the event logged with it: all together or nothing. num is the number the question had.
void removeQuestion(int testId, int questionId, int num, const QString& event);

/// Writes a new test with its questions (numbered 1, 2, ... in the order given) and their
/// options, then its question count and the event: all together or nothing. written(n) is told
/// after each question. Gives the new test's ID.
int createTestWithQuestions(const NewTest& test, const QList<Question>& questions, const QString& event,
                            const std::function<void(int written)>& written = {});

} // namespace Catalog
