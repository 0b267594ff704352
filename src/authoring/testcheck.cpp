/*
 * Checks a test's questions and options for authoring problems and turns each finding into a
 * sentence. run walks questions and options in catalog order, numbers both from 1, and applies
 * rules that depend on the test type. reportLine writes an HTML line whose link target is
 * "question" or "question_answer", and parseTarget reads that target back, so the two must keep
 * the same format. plainLine gives the same sentence without markup. caption and readyMessage
 * supply fixed texts.
 */
#include "authoring/testcheck.h"
#include "catalog/questions.h"

#include <functional>

namespace {

// Blanks and control characters at either end do not count as text.
QString stripped(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // isSpace already covers tabs and line breaks; Other_Control adds control characters that are
    // not whitespace.
    auto blank = [](QChar c) { return c.isSpace() || c.category() == QChar::Other_Control; };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

QString numbered(int n)
{
    return QStringLiteral("<FONT color=\"#0000FF\">№") + QString::number(n) + QStringLiteral("</FONT>");
}

} // namespace

QList<TestCheck::Finding> TestCheck::run(int testId, TestType type, bool severalRightAllowed)
{
    using Kind = Finding::Kind;
    QList<Finding> findings;
    // Findings carry the 1-based position in the list, not the question id, so links point to the
    // order the user sees.
    int position = 0;
    for (const Catalog::QuestionRow& question : Catalog::questions(testId)) {
        ++position;
        int right = 0;
        qint64 points = 0;
        int answer = 0;
        for (const Catalog::Option& option : Catalog::options(question.id)) {
            ++answer;
            const QString text = stripped(option.text);
            // "?" is what an import stores for an option it found empty.
            if (text.isEmpty() || text == QLatin1String("?"))
                findings << Finding{Kind::EmptyAnswer, position, answer};
            if (option.plus)
                ++right;
            points += option.score;
        }
        // The option counter doubles as the option count: zero means the loop never ran.
        const bool hasAnswers = answer > 0;
        if (!hasAnswers)
            findings << Finding{Kind::NoAnswers, position, 0};
        // A survey gets only the empty-option and no-option checks.
        if (type == TestType::Attestation) {
            // This requires options, so a question without any is reported once, as NoAnswers, and
            // not again as NoRightAnswer.
            if (hasAnswers && right == 0)
                findings << Finding{Kind::NoRightAnswer, position, 0};
            if (!severalRightAllowed && right > 1)
                findings << Finding{Kind::SeveralRightAnswers, position, 0};
        } else if (type == TestType::Scored) {
            // Scores are summed across all options, so the question is flagged only when that sum
            // is exactly 0.
            if (hasAnswers && points == 0)
                findings << Finding{Kind::NoPoints, position, 0};
        }
    }
    return findings;
}

namespace {

// The finding's sentence; number() writes a question's or an answer's number.
QString sentence(const TestCheck::Finding& f, const std::function<QString(int)>& number)
{
    using Kind = TestCheck::Finding::Kind;
    const QString question = QStringLiteral("Вопрос ") + number(f.question);
    switch (f.kind) {
    case Kind::EmptyAnswer:
        return question + QStringLiteral(" содержит пустой вариант ответа под ") + number(f.answer) + QLatin1Char('.');
    case Kind::NoAnswers:
        return question + QStringLiteral(" не содержит вариантов ответов.");
    case Kind::NoRightAnswer:
        return question + QStringLiteral(" не содержит правильных вариантов ответа.");
    case Kind::SeveralRightAnswers:
        return question +
               QStringLiteral(" содержит несколько правильных вариантов ответа, что противоречит текущей настройке теста.");
    case Kind::NoPoints:
        return question + QStringLiteral(" не содержит ни одного балла для начисления.");
    }
    // Reached only for a kind value outside the listed cases.
    return question;
}

} // namespace

QString TestCheck::reportLine(const Finding& f)
{
    // Question 3, option 2 gives "3_2"; other findings give just "3".
    const QString target = f.kind == Finding::Kind::EmptyAnswer
                               ? QString::number(f.question) + QLatin1Char('_') + QString::number(f.answer)
                               : QString::number(f.question);
    return sentence(f, numbered) + QStringLiteral(" <A href=\"") + target + QStringLiteral("\">Перейти</A><br>");
}

QString TestCheck::plainLine(const Finding& f)
{
    return sentence(f, [](int n) -> QString { return QStringLiteral("№") + QString::number(n); });
}

QString TestCheck::report(const QList<Finding>& findings)
{
    QString text;
    for (const Finding& f : findings)
        text += reportLine(f);
    return text;
}

TestCheck::Target TestCheck::parseTarget(const QString& link)
{
    Target t;
    const qsizetype underscore = link.indexOf(QLatin1Char('_'));
    if (underscore < 0) {
        // toInt yields 0 for text that is not a number, so a malformed link gives question 0.
        // answer keeps the default from Target.
        t.question = link.toInt();
        return t;
    }
    t.question = link.left(underscore).toInt();
    // For example, "3_2" splits at the first underscore into question 3 and answer 2.
    t.answer = link.mid(underscore + 1).toInt();
    return t;
}

QString TestCheck::caption()
{
    return QStringLiteral("Проверка теста");
}

QString TestCheck::readyMessage()
{
    return QStringLiteral("Тест проверен на корректность и работоспособность,\nготов к применению.");
}
