#pragma once

#include "foundation/codes.h"

#include <QList>
#include <QString>

/// The check of a stored test for what would make it unusable in a session.
namespace TestCheck {

struct Finding
{
    enum class Kind { EmptyAnswer, NoAnswers, NoRightAnswer, SeveralRightAnswers, NoPoints };
    Kind kind = Kind::NoAnswers;
    int question = 0; // position in the order of the questions' numbers, from 1
    int answer = 0;   // position in the order of the answers' numbers, from 1; 0 for the whole question
    bool operator==(const Finding&) const = default;
};

/// The faults of the stored test, in the order of its questions and, within one, of the checks.
QList<Finding> run(int testId, TestType type, bool severalRightAllowed);

/// One report line of formatted text, with its link ("3_2" or "3").
QString reportLine(const Finding& finding);
/// The same sentence as plain text, without markup or link ("Вопрос №3 не содержит ...").
QString plainLine(const Finding& finding);
QString report(const QList<Finding>& findings);

/// A link's question and answer positions; the answer is 1 when the link names the question alone.
struct Target
{
    int question = 0;
    int answer = 1;
};
Target parseTarget(const QString& link);

QString caption();
QString readyMessage();

} // namespace TestCheck
