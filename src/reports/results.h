#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

/// One test session as the results browser lists it.
struct SessionEntry
{
    int id = 0;
    /// Empty when the test is gone.
    QString title;
    QDate date;
};

/// A session row with its user and test, every value as the windows and the protocol show it.
struct SessionFacts
{
    bool found = false;
    int id = 0;
    int testId = 0;
    QString username;
    QString title;
    /// As stored; a number no type has shows no name and counts nothing.
    int testType = 0;
    QString date;      // short date format
    QString startTime; // long time format, midnight when never written
    QString endTime;
    QString windowsUsername;
    // Counts as text: empty while the session was never finished.
    QString questionsCount;
    QString answeredQuestions;
    QString rightAnswers;
    QString score;
    // The same counts as numbers (0 for none), for computing.
    int questionsCountValue = 0;
    int rightAnswersValue = 0;
    int timeLimit = 0;
};

/// What the results browser reads: ordinary users, their sessions and one session's facts.
namespace Results {

/// Usernames of every ordinary user, with or without sessions, in list order.
QStringList ordinaryUsers();
/// The user's sessions, newest date first (the later session first within a day).
QList<SessionEntry> sessions(const QString& username);
/// The session with its user's name and its test's title and type; found is false when the
/// session is gone.
SessionFacts session(int sessionId);

/// The information window's lines, one HTML fragment each, in order.
QStringList informationLines(const SessionFacts& facts);

/// Status line texts.
QString loadingText();
QString noSessionsText();
QString countText(int sessions);

/// The event of reading a session's information.
QString informationEvent(const QString& username, const QString& title);

} // namespace Results
