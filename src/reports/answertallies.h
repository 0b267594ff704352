#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

/// What the anonymous answers given to one test add up to, per question number: read from the
/// test's Statistic rows in one pass, kept as counts only. The memory taken grows with the number
/// of questions and options answered, never with the number of answers.
class AnswerTallies
{
public:
    /// The titles a statement of one "Title" column gives, in the order the lists show.
    static QStringList sortedTitles(const QString& sql);

    struct Question
    {
        /// Times the question was answered: the base of every share of it.
        qint64 answers = 0;
        /// Answers judged right; a multiple answer counts once.
        qint64 right = 0;
        qint64 scoreSum = 0;
        /// The most points one answer gained; nothing while unanswered.
        std::optional<qint64> bestScore;
        qint64 seconds = 0;
        /// Option number → times chosen; every option of a multiple answer counts.
        std::map<int, qint64> choices;

        /// The most chosen option, the lowest number on equal counts; option 0 and count 0 when
        /// no option was chosen.
        struct Popular
        {
            int option = 0;
            qint64 count = 0;
        };
        Popular popular() const;
        /// Every option chosen as often as the most chosen one, in their order; none when no
        /// option was chosen.
        QList<int> mostChosen() const;
    };

    /// Reads the test's Statistic rows once, forward only.
    static AnswerTallies read(int testId);

    /// The highest question number answered; 0 without answers.
    int highestQuestion() const { return m_questions.empty() ? 0 : m_questions.rbegin()->first; }
    /// The tallies of a question number; all zero for one never answered.
    const Question& question(int num) const;
    /// The number of test runs: the most answers any one question received. Every run asks a
    /// question at most once, so no question was answered in more runs than this; where every
    /// run is asked question 1 it is the number of its answers.
    qint64 runs() const;
    /// All answers to the test and the time they took together, in seconds.
    qint64 rows() const { return m_rows; }
    qint64 seconds() const { return m_seconds; }

    /// The option numbers an Answer_Num holds: "3", or "2;4" for a multiple answer. Each part is
    /// read as a number from its start; a part without one, or reading 0 or less, is no option.
    static QList<int> optionNumbers(const QString& answerNum);
    /// A stored time of day ("HH:MM:SS") as seconds since midnight; 0 when unreadable.
    static int secondsOf(const QString& storedTime);

private:
    std::map<int, Question> m_questions;
    qint64 m_rows = 0;
    qint64 m_seconds = 0;
};
