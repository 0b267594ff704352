#pragma once

#include "platform/database/database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>

/// Rows a test session leaves behind, written straight into the tables the reports read.
namespace ReportFixtures {

/// One answer as the Statistic table keeps it.
inline void addAnswer(int testId, int questionNum, const QString& answerNum, bool plus = false, int score = 0,
                      const QString& time = QStringLiteral("00:00:30"))
{
    Database::instance().execute(
        QStringLiteral("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, Plus, Score, AnswerTime) "
                       "VALUES (:Test_ID, :Question_Num, :Answer_Num, :Plus, :Score, :AnswerTime)"),
        {{QStringLiteral("Test_ID"), testId},
         {QStringLiteral("Question_Num"), questionNum},
         {QStringLiteral("Answer_Num"), answerNum},
         {QStringLiteral("Plus"), plus},
         {QStringLiteral("Score"), score},
         {QStringLiteral("AnswerTime"), time}});
}

/// Answers written as "question answer" words, "+" after a right one, "=points" after a scored
/// one and "@HH:MM:SS" for the time taken: {"2 1;3 +", "2 4", "1 2 =5 @00:01:30"}.
inline void addAnswers(int testId, const QStringList& answers)
{
    Transaction transaction(Database::instance());
    for (const QString& answer : answers) {
        const QStringList words = answer.split(u' ', Qt::SkipEmptyParts);
        bool plus = false;
        int score = 0;
        QString time = QStringLiteral("00:00:30");
        for (const QString& word : words.mid(2)) {
            if (word == u"+")
                plus = true;
            else if (word.startsWith(u'='))
                score = word.mid(1).toInt();
            else if (word.startsWith(u'@'))
                time = word.mid(1);
        }
        addAnswer(testId, words.value(0).toInt(), words.value(1) == u"-" ? QString() : words.value(1), plus,
                  score, time);
    }
    transaction.commit();
}

/// A session of the test by the user, finished or not: what puts a test into the statistics list.
inline void addSession(int userId, int testId)
{
    Database::instance().execute(
        QStringLiteral(
            "INSERT INTO Attestation (User_ID, Test_ID, AttestationDate, StartTime, QuestionsCount) "
            "VALUES (:User_ID, :Test_ID, :AttestationDate, :StartTime, 1)"),
        {{QStringLiteral("User_ID"), userId},
         {QStringLiteral("Test_ID"), testId},
         {QStringLiteral("AttestationDate"), QDate(2026, 3, 2)},
         {QStringLiteral("StartTime"), QTime(9, 0)}});
}

} // namespace ReportFixtures
