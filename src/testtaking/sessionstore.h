#pragma once

#include "foundation/codes.h"

#include <QList>
#include <QString>
#include <QTime>

#include <optional>

/// Where a test session's rows are read and written. The session engine (order, skip queue,
/// countdown, judging the options shown, messages) talks to this alone, so that one code path
/// serves whatever keeps the rows. Failures throw DatabaseError; every write here lands whole or
/// not at all.
class SessionStore
{
public:
    virtual ~SessionStore() = default;

    /// The stored rules of a test, as a session starts from them.
    struct TestRules
    {
        std::optional<TestType> type;
        int questionsHeld = 0;
        int needQuestions = 0;
        qint64 timeLimitMinutes = 0;
        bool randomQuestions = false;
        bool randomAnswers = false;
        bool multiAnswer = false;
    };
    virtual TestRules testRules(int testId) = 0;
    /// The highest option number of any question of the test (0 when it has none).
    virtual int highestOptionNum(int testId) = 0;

    /// A session to open: whose, of which test (title as listed), and what it will ask.
    struct Opening
    {
        int testId = 0;
        QString title;
        int userId = 0;
        QString login; // as typed at login
        QString windowsUsername;
        int questionCount = 0;
        qint64 timeLimitMinutes = 0;
    };
    /// Takes the user's open assignments of the test, inserts the session row and logs the start,
    /// together. Nothing when the task is no longer open (another workstation took it a moment
    /// ago): then nothing is written. Otherwise the new session's ID.
    virtual std::optional<int> open(const Opening& opening) = 0;

    /// One option of a question as stored.
    struct Option
    {
        int id = 0;
        QString text;
        bool plus = false;
        int score = 0;
        int num = 0;
    };
    struct Question
    {
        int id = 0;
        QString text;
        QList<Option> options; // in the order of Num
    };
    /// The question of the test with that Num, nothing when the test has none.
    virtual std::optional<Question> question(int testId, int num) = 0;

    /// One recorded answer: its Protocol and its Statistic row.
    struct Answer
    {
        int sessionId = 0;
        int testId = 0;
        TestType type = TestType::Survey;
        int position = 0;    // Protocol.Num: the place it was asked at
        int questionNum = 0; // Statistic.Question_Num
        QString question;
        QString chosenTexts;
        QString chosenNumbers;
        bool right = false;
        int points = 0;
        QTime time;
    };
    virtual void record(const Answer& answer) = 0;

    /// The session's end data and the end event.
    struct Closing
    {
        int sessionId = 0;
        QString title;
        QTime endTime;
        int answered = 0;
        int right = 0;
        int score = 0;
    };
    virtual void close(const Closing& closing) = 0;

    /// The session is left unfinished: its row keeps empty end data and the answers stay.
    virtual void leave(int sessionId) = 0;

    /// The store the program uses: the database's own tables, read and written directly.
    static SessionStore& tables();
};
