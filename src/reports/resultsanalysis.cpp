/*
 * Builds the results analysis of one test as a TextDocument, and shows it or saves it. document()
 * reads the test, its answer tallies and its questions, then derives a reference time per
 * question. For scored tests and surveys it also reads option points and texts. A Writer then
 * types each question's heading, type-specific verdict and difficulty. The Writer methods type in
 * whatever format the previous call left, and heading() leaves bold on for the label
 * popularAnswers() types first. show() and saveAs() find the test by title, build the document and
 * log the event only after it was shown or written.
 */
#include "reports/resultsanalysis.h"

#include "catalog/questions.h"
#include "foundation/codes.h"
#include "foundation/eventlog.h"
#include "foundation/scoreword.h"
#include "platform/database/database.h"
#include "platform/office/textdocument.h"
#include "platform/office/writeerror.h"
#include "platform/system/messages.h"
#include "platform/system/progress.h"
#include "reports/answertallies.h"

#include <QHash>
#include <QLocale>
#include <QTime>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Paragraph break typed after each line of the document.
const QString kBreak = QStringLiteral("\r\n");
const QString kNoData = QStringLiteral("нет данных");
constexpr int kRed = 255;
constexpr int kBlue = 16711680;
// A verdict rests on enough answers from five on.
constexpr qint64 kEnoughAnswers = 5;

// Products of counts, seconds and minutes may pass what 64 bits hold; the comparisons stay exact.
__extension__ typedef __int128 Wide;

using QuestionRow = Catalog::QuestionRow;

// What the options of a question give: the texts of its most chosen ones and its points.
struct OptionFacts
{
    QHash<int, QString> texts; // option number → text, of the most chosen only
    // Sum of the points of every option of the question; this is the maximum of a multi-answer
    // question.
    qint64 scoreSum = 0;
    // The highest single option's points; empty when the question has no options, which
    // scoredVerdict reads as 0.
    std::optional<qint64> scoreMax;
};

// A time as a fraction of seconds; none when it is 0 or cannot be known.
struct Duration
{
    // The time is seconds ÷ per. Keeping both parts avoids rounding: 1200 s over 10 questions
    // stays {1200, 10} instead of becoming 120.
    qint64 seconds = 0;
    qint64 per = 1;
    // A zero or negative part makes the time unknown, and the difficulty then reads "нет данных".
    // This happens with no answers at all, or with no questions to divide a limit by.
    bool known() const { return seconds > 0 && per > 0; }
};

// Drops every unquoted 't' from the locale's long time format. Each apostrophe toggles quoted, so
// letters inside quoted literals survive, and simplified() then collapses the space the zone left
// behind. Example: "HH:mm:ss t" becomes "HH:mm:ss".
QString longTimeFormat()
{
    // The workstation's long format without a time zone: a duration has none.
    const QString format = QLocale().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return out.simplified();
}

// Types the analysis through the document's current-format calls, so each method's output takes
// the font state the previous call left. m_multiAnswer picks the wording for questions with
// several right options.
class Writer
{
public:
    Writer(TextDocument& document, bool multiAnswer) : m_d(document), m_multiAnswer(multiAnswer) {}

    void header(const QString& title)
    {
        // The title block is large, bold and red. The body is left at size 12, black, not bold and
        // alignment 3, and every later call relies on that state.
        m_d.setFontSize(18);
        m_d.setBold(true);
        m_d.setColor(kRed);
        m_d.setAlignment(1);
        m_d.typeText(QStringLiteral("Анализ результатов тестирования") + kBreak);
        m_d.setFontSize(12);
        m_d.setColor(0);
        m_d.setBold(false);
        m_d.typeText(title + kBreak + kBreak);
        m_d.setAlignment(3);
    }

    void heading(int position, const QuestionRow& question)
    {
        m_d.setBold(true);
        m_d.setColor(kBlue);
        // The leading zero depends on the question's position in the list, while the number
        // printed is the question's own num: position 3 with num 3 types "03. ". Bold is left on
        // for the next label.
        m_d.typeText((position <= 9 ? QStringLiteral("0") : QString()) + QString::number(question.num) +
                     QStringLiteral(". ") + question.text + kBreak);
        m_d.setColor(0);
    }

    void attestationVerdict(const AnswerTallies::Question& tally)
    {
        // With no answers there is no share to take, so only "нет данных" is written.
        if (tally.answers == 0) {
            verdict(QStringLiteral("Результат: "), kNoData + u'.');
            return;
        }
        // Integer division truncates: 1 right of 200 gives p = 0, which is why right == 0, not p
        // == 0, marks the nobody case. Example: 3 right of 4 gives p = 75, the middling band, and
        // since 4 < kEnoughAnswers, level() adds no closing sentence.
        const qint64 p = tally.right * 100 / tally.answers;
        const bool enough = tally.answers >= kEnoughAnswers;
        const QString share = QString::number(p) +
                              QStringLiteral("% участников аттестации ответили на данный вопрос правильно. ");
        const QString fewRuns = QStringLiteral(
            "Но в силу небольшого количества тестирований по данному тесту (менее 5-ти) это не стоит "
            "расценивать как показатель низкого уровня знаний участников аттестации или как проблему самого "
            "вопроса, в частности.");
        // What to look for in the test when few answered right.
        QString checkAnswer;
        // For a single-answer question the right option itself is suspect. For a multi-answer
        // question the wording also depends on whether anybody answered right at all.
        if (!m_multiAnswer) {
            checkAnswer =
                QStringLiteral("Возможно, в тесте неверно задан правильный вариант ответа на данный "
                               "вопрос. Необходимо проверить вопрос на наличие и корректность "
                               "правильного ответа, исправить возможную ошибку.");
        } else {
            checkAnswer = (tally.right == 0 ? QStringLiteral("Возможно, в тесте неверно заданы правильные "
                                                             "варианты ответов на данный вопрос. ")
                                            : QStringLiteral("Возможно, в тесте неявно заданы правильные "
                                                             "варианты ответов на данный вопрос. ")) +
                          QStringLiteral("Необходимо проверить вопрос на наличие и корректность правильных "
                                         "ответов, исправить возможные ошибки.");
        }
        // "Nobody" only when nobody did: a share under 1% is still somebody.
        if (tally.right == 0) {
            // All bands test p: 1–20 is problematic, 21–50 unsatisfactory, 51–84 middling, 85–99
            // acceptable and 100 excellent. A p above 100 matches none and writes no verdict. In
            // the two problem bands, too few answers replace the advice with the few-runs caution.
            verdict(
                QStringLiteral("Проблемный результат: "),
                QStringLiteral("ни один из участников аттестации не ответил на данный вопрос правильно! ") +
                    (enough ? checkAnswer : fewRuns));
        } else if (p <= 20) {
            verdict(QStringLiteral("Проблемный результат: "),
                    QStringLiteral("всего ") + share + (enough ? checkAnswer : fewRuns));
        } else if (p <= 50) {
            verdict(
                QStringLiteral("Неудовлетворительный результат: "),
                QStringLiteral("всего ") + share +
                    QStringLiteral("Следует обратить внимание на то, что данный вопрос вызвал затруднения у "
                                   "большинства участников аттестации. ") +
                    level(enough, QStringLiteral("низкий")));
        } else if (p <= 84) {
            verdict(
                QStringLiteral("Посредственный результат: "),
                QStringLiteral("всего ") + share +
                    QStringLiteral(
                        "Следует обратить внимание на то, что данный вопрос выходит за рамки компетенции у "
                        "значительного числа участников аттестации. ") +
                    level(enough, QStringLiteral("средний")));
        } else if (p <= 99) {
            verdict(QStringLiteral("Приемлемый результат: "),
                    share +
                        QStringLiteral(
                            "Для достижения 100%-го уровня компетенции необходимо ликвидировать пробелы в "
                            "знаниях относительно данного вопроса у остальных участников аттестации. ") +
                        level(enough, QStringLiteral("высокий")));
        } else if (p == 100) {
            verdict(QStringLiteral("Отличный результат: "),
                    QStringLiteral("все участники аттестации ответили на данный вопрос правильно."));
        }
    }

    void popularAnswers(const AnswerTallies::Question& tally, const OptionFacts& options, bool lineAfter)
    {
        // mostChosen() may give several options tied at the top. Each option's text is looked up
        // in the facts readOptions gathered, and an option missing there types an empty line.
        const QList<int> most = tally.mostChosen();
        if (most.isEmpty()) {
            // The label is typed in the bold that heading() left on.
            m_d.typeText(QStringLiteral("Популярный ответ: "));
            m_d.setBold(false);
            m_d.typeText(kNoData + kBreak);
        } else {
            m_d.typeText(most.size() > 1 ? QStringLiteral("Популярные ответы: ") + kBreak
                                         : QStringLiteral("Популярный ответ: "));
            m_d.setBold(false);
            for (const int option : most)
                m_d.typeText(options.texts.value(option) + kBreak);
        }
        m_d.setBold(true);
        m_d.typeText(QStringLiteral("Популярность: "));
        m_d.setBold(false);
        // The share of popular().count among the question's answers, truncated: 2 of 3 gives 66%.
        m_d.typeText(tally.answers == 0 ? QString(kNoData + u'.')
                                        : QString::number(tally.popular().count * 100 / tally.answers) +
                                              QStringLiteral("%."));
        // Scored questions pass true because their verdict follows. Surveys pass false because
        // difficulty() starts with its own break.
        if (lineAfter)
            m_d.typeText(kBreak);
    }

    void scoredVerdict(const AnswerTallies::Question& tally, const OptionFacts& options)
    {
        m_d.setBold(true);
        if (tally.answers == 0) {
            verdict(QStringLiteral("Результат: "), kNoData + u'.');
            return;
        }
        // A multi-answer question can earn every option's points, a single-answer one only the
        // best option's. A maximum of 0 (no options, or all worth 0) becomes 1, so the division
        // below is defined.
        qint64 maximum = m_multiAnswer ? options.scoreSum : options.scoreMax.value_or(0);
        if (maximum == 0)
            maximum = 1;
        // Both divisions truncate. Example: 17 points over 5 answers average 3; with a maximum of
        // 4, s = 75, the middling band.
        const qint64 average = tally.scoreSum / tally.answers;
        const qint64 s = average * 100 / maximum;
        const bool enough = tally.answers >= kEnoughAnswers;
        const QString points = QString::number(average) + u' ' + scoreWord(average) + QStringLiteral(" из ") +
                               QString::number(maximum) + QStringLiteral(". ");
        const QString averageOnly =
            QStringLiteral("в среднем за данный вопрос участники тестирования получили всего ") + points;
        const QString fewRuns = QStringLiteral("Но в силу небольшого количества тестирований по данному "
                                               "тесту (менее 5-ти) это не стоит расценивать "
                                               "как показатель низкого уровня знаний участников тестирования "
                                               "или как проблему самого вопроса, в частности.");
        // "Nobody" only when nobody did: a low average may still hide somebody's full points.
        const bool somebodyGotMaximum = tally.bestScore && *tally.bestScore >= maximum;
        // An s of 0 with somebody at the maximum falls through to the next band, whose bounds
        // include 0. A negative s, or one above 100, matches no band and writes no verdict.
        if (s == 0 && !somebodyGotMaximum) {
            QString check;
            if (m_multiAnswer)
                check =
                    QStringLiteral("Возможно, в тесте неверно распределены баллы для начисления за ответы на "
                                   "данный вопрос. Необходимо проверить вопрос на наличие и справедливость "
                                   "баллов, исправить возможные ошибки.");
            else
                check = QStringLiteral(
                    "Возможно, в тесте неверно определен балл для начисления за ответ на данный "
                    "вопрос. Необходимо проверить вопрос на наличие и справедливость балла, "
                    "исправить возможную ошибку.");
            verdict(QStringLiteral("Проблемный результат: "),
                    QStringLiteral(
                        "ни один из участников тестирования не получил максимальное количество баллов за "
                        "данный вопрос! ") +
                        (enough ? check : fewRuns));
        } else if (s >= 0 && s <= 20) {
            QString check;
            if (m_multiAnswer)
                check = QStringLiteral(
                    "Возможно, в тесте неявно заданы предпочтительные варианты ответов на данный "
                    "вопрос. Необходимо проверить вопрос на наличие и корректность желаемых "
                    "ответов, исправить возможные ошибки.");
            else
                check =
                    QStringLiteral("Возможно, в тесте неявно задан предпочтительный вариант ответа на данный "
                                   "вопрос. Необходимо проверить вопрос на наличие и корректность желаемого "
                                   "ответа, исправить возможную ошибку.");
            verdict(QStringLiteral("Проблемный результат: "), averageOnly + (enough ? check : fewRuns));
        } else if (s >= 21 && s <= 50) {
            verdict(
                QStringLiteral("Неудовлетворительный результат: "),
                averageOnly +
                    QStringLiteral("Следует обратить внимание на то, что данный вопрос вызвал затруднения у "
                                   "большинства участников тестирования. ") +
                    level(enough, QStringLiteral("низкий")));
        } else if (s >= 51 && s <= 84) {
            verdict(
                QStringLiteral("Посредственный результат: "),
                averageOnly +
                    QStringLiteral(
                        "Следует обратить внимание на то, что данный вопрос выходит за рамки компетенции у "
                        "значительного числа участников тестирования. ") +
                    level(enough, QStringLiteral("средний")));
        } else if (s >= 85 && s <= 99) {
            verdict(QStringLiteral("Приемлемый результат: "),
                    QStringLiteral("в среднем за данный вопрос участники тестирования получили ") + points +
                        QStringLiteral(
                            "Для достижения 100%-го уровня компетенции необходимо ликвидировать пробелы в "
                            "знаниях относительно данного вопроса у остальных участников тестирования. ") +
                        level(enough, QStringLiteral("высокий")));
        } else if (s == 100) {
            verdict(QStringLiteral("Отличный результат: "),
                    QStringLiteral(
                        "все участники тестирования получили максимально высокий балл за данный вопрос."));
        }
    }

    void difficulty(const AnswerTallies::Question& tally, const Duration& reference)
    {
        m_d.setColor(0);
        m_d.setBold(true);
        m_d.typeText(kBreak + QStringLiteral("Уровень сложности: "));
        m_d.setBold(false);
        // An unanswered question gets "нет данных" for both its level and its time, which also
        // keeps the divisions below from dividing by zero.
        if (tally.answers == 0) {
            m_d.typeText(kNoData + QStringLiteral(" (среднее время ответа: ") + kNoData + u')' + kBreak +
                         kBreak);
            return;
        }
        QString level = kNoData;
        if (reference.known()) {
            // r = average × 100 ÷ reference, with the average of the question's own answers.
            const Wide r =
                Wide(tally.seconds) * 100 * reference.per / (Wide(tally.answers) * reference.seconds);
            level = r <= 50      ? QStringLiteral("легкий")
                    : r <= 99    ? QStringLiteral("средний")
                    : r <= 10000 ? QStringLiteral("сложный")
                                 : QString();
        }
        // The average is truncated to whole seconds and added to midnight, so it is printed as a
        // clock time in the long format without a zone.
        const QTime average = QTime(0, 0).addSecs(int(tally.seconds / tally.answers));
        m_d.typeText(level + QStringLiteral(" (среднее время ответа: ") +
                     QLocale().toString(average, longTimeFormat()) + u')' + kBreak + kBreak);
    }

private:
    // Types the title in bold and the text plain, leaving bold off afterwards.
    void verdict(const QString& title, const QString& text)
    {
        m_d.setBold(true);
        m_d.typeText(title);
        m_d.setBold(false);
        m_d.typeText(text);
    }
    // The closing sentence on the knowledge shown, said only where enough answers show it.
    static QString level(bool enough, const QString& word)
    {
        if (!enough)
            return {};
        return QStringLiteral("В целом наблюдается ") + word +
               QStringLiteral(" уровень знаний в предметной области касательно данного вопроса.");
    }

    TextDocument& m_d;
    bool m_multiAnswer;
};

// Points of every option and the texts of the wanted ones, by question ID, in one statement.
QHash<int, OptionFacts> readOptions(int testId, const QHash<int, QList<int>>& wanted)
{
    QHash<int, OptionFacts> facts;
    const QHash<int, QList<Catalog::Option>> options = Catalog::optionsByQuestion(testId);
    for (auto question = options.cbegin(); question != options.cend(); ++question) {
        // An entry is made only for questions that have options, so value() for any other question
        // yields an empty OptionFacts.
        OptionFacts& f = facts[question.key()];
        // A question nobody answered has an empty wanted list, so it gets its points but no texts.
        const QList<int> nums = wanted.value(question.key());
        for (const Catalog::Option& option : question.value()) {
            const qint64 score = option.score;
            f.scoreSum += score;
            // scoreMax takes the first option's points and then keeps the larger, so negative
            // points compare correctly too.
            f.scoreMax = f.scoreMax ? std::max(*f.scoreMax, score) : score;
            // When an option number repeats, the first option with that number supplies its text.
            if (nums.contains(option.num) && !f.texts.contains(option.num))
                f.texts.insert(option.num, option.text);
        }
    }
    return facts;
}

QString event(const QString& title)
{
    return QStringLiteral("Анализ результатов по тесту ") + title;
}

} // namespace

QStringList ResultsAnalysis::testTitles()
{
    // One look into the index per test: "ID IN (SELECT Test_ID FROM Statistic)" would read all of it.
    return AnswerTallies::sortedTitles(QStringLiteral(
        "SELECT Title FROM Tests WHERE EXISTS (SELECT 1 FROM Statistic WHERE Statistic.Test_ID=Tests.ID)"));
}

std::unique_ptr<TextDocument> ResultsAnalysis::document(int testId)
{
    // A test that cannot be read falls back to a default-constructed Test, whose fields then drive
    // everything below.
    const Catalog::Test test = Catalog::test(testId).value_or(Catalog::Test{});
    const std::optional<TestType> type = test.type;
    const bool multiAnswer = test.multiAnswer;
    const qint64 timeLimit = test.timeLimit;

    const AnswerTallies tallies = AnswerTallies::read(testId);

    // Per question, the time a session allows for each question it asks, counted as a session
    // counts its questions; without a limit, the mean time of all answers to the test.
    Duration reference;
    // With a limit, the reference is the limit in seconds over the questions a session asks:
    // needQuestions when it is from 1 to the number held, otherwise all held. Example: 20 minutes,
    // 30 held and 10 needed give {1200, 10}, 120 s each; needQuestions 0 gives {1200, 30}. With no
    // questions held, per is 0 and the reference is unknown.
    if (timeLimit > 0) {
        const int held = qMax(0, test.questionsCount);
        const int need = test.needQuestions;
        reference = {timeLimit * 60, (need >= 1 && need <= held) ? need : held};
    } else {
        // Without a limit, the reference is the tallies' total seconds over their row count; with
        // no rows it stays unknown.
        reference = {tallies.seconds(), tallies.rows()};
    }

    // Questions are walked in the order Catalog::questions returns them. Tallies are looked up by
    // each question's num, and option facts by its id.
    const QList<QuestionRow> questions = Catalog::questions(testId);
    QHash<int, QList<int>> wanted; // question ID → its most chosen options
    QHash<int, OptionFacts> options;
    // Attestation shows no option texts or points, so only scored tests and surveys read them.
    if (type == TestType::Scored || type == TestType::Survey) {
        for (const QuestionRow& question : questions)
            wanted.insert(question.id, tallies.question(question.num).mostChosen());
        options = readOptions(testId, wanted);
    }

    auto document = std::make_unique<TextDocument>();
    Writer writer(*document, multiAnswer);
    writer.header(test.title);
    // The progress runs up to the number of questions and advances once per question written.
    Progress progress(int(questions.size()));
    int position = 0;
    for (const QuestionRow& question : questions) {
        ++position;
        const AnswerTallies::Question& tally = tallies.question(question.num);
        writer.heading(position, question);
        // A type other than these three writes only the heading and the difficulty.
        if (type == TestType::Attestation) {
            writer.attestationVerdict(tally);
        } else if (type == TestType::Scored) {
            writer.popularAnswers(tally, options.value(question.id), true);
            writer.scoredVerdict(tally, options.value(question.id));
        } else if (type == TestType::Survey) {
            writer.popularAnswers(tally, options.value(question.id), false);
        }
        // Every question ends with its difficulty and a blank line.
        writer.difficulty(tally, reference);
        progress.setValue(position);
    }
    document->setRangeStart();
    return document;
}

bool ResultsAnalysis::show(const QString& title)
{
    // 0 means there is no test of that title.
    const int test = Catalog::findTest(title);
    if (test == 0)
        return false; // deleted meanwhile at another workstation
    try {
        // A failure to show is reported to the user here, and nothing is logged.
        document(test)->show(QStringLiteral("Анализ результатов - ") + title);
    } catch (const WriteError& e) {
        Messages::error(e.message());
        return false;
    }
    // Logged only after show() returned without throwing.
    saveToLog(event(title));
    return true;
}

bool ResultsAnalysis::saveAs(const QString& title, const QString& path)
{
    const int test = Catalog::findTest(title);
    if (test == 0)
        return false;
    // There is no catch here: a WriteError from saveAs reaches the caller before the log call
    // runs.
    document(test)->saveAs(path);
    saveToLog(event(title));
    return true;
}
