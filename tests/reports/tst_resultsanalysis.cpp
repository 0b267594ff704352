// The analysis of a test's results: verdicts, popular answers and difficulty of each question, the
// document's look, the written file and the window that asks for it.
#include "foundation/eventlog.h"
#include "platform/office/documentviewer.h"
#include "platform/office/filereader.h"
#include "platform/office/textdocument.h"
#include "reportfixtures.h"
#include "reports/analyseform.h"
#include "reports/resultsanalysis.h"
#include "support/child.h"
#include "support/privatetemp.h"
#include "support/fakemessages.h"
#include "support/officesuite.h"
#include "support/testdatabase.h"

#include <QFileInfo>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

using ReportFixtures::addAnswers;
using Option = TestDatabase::Option;

namespace {

// Each paragraph as a line, bold text between asterisks.
QStringList paragraphs(const TextDocument& document)
{
    // Bold is counted as a font weight of at least QFont::Bold. A star is added each time boldness
    // changes between fragments, so a bold label followed by plain text becomes "*Label: *text".
    QStringList lines;
    for (QTextBlock block = document.document()->begin(); block.isValid(); block = block.next()) {
        QString line;
        bool bold = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if ((format.fontWeight() >= QFont::Bold) != bold) {
                bold = !bold;
                line += u'*';
            }
            line += it.fragment().text();
        }
        // A paragraph that ends in bold gets its closing star here, so headings read "*01.
        // Question*".
        lines.append(line + (bold ? QStringLiteral("*") : QString()));
    }
    return lines;
}

// The paragraphs of the first question's block between its heading and its difficulty line.
QStringList firstBlock(const TextDocument& document)
{
    const QStringList lines = paragraphs(document);
    QStringList block;
    for (qsizetype i = 4; i < lines.size() && !lines.at(i).startsWith(QStringLiteral("*Уровень сложности"));
         ++i)
        block.append(lines.at(i));
    return block;
}

// "n" answers of which the first "right" are right; right ones chose options 1 and 3.
QStringList attestationAnswers(int answers, int right)
{
    // Right answers come first. For example (3, 1) gives one right entry followed by two wrong
    // entries that chose option 2.
    QStringList list;
    for (int i = 0; i < answers; ++i)
        list.append(i < right ? QStringLiteral("1 1;3 +") : QStringLiteral("1 2"));
    return list;
}

// Builds one answer per score, all to question 1 choosing option 1. For example {3, 3} gives "1 1
// =3" twice.
QStringList scoredAnswers(const QList<int>& scores)
{
    QStringList list;
    for (const int score : scores)
        list.append(QStringLiteral("1 1 =") + QString::number(score));
    return list;
}

// Expected at the end of an attestation verdict when there were fewer than 5 runs, in place of the
// advice to check the question.
const QString kFewRuns = QStringLiteral(
    "Но в силу небольшого количества тестирований по данному тесту (менее 5-ти) это не стоит расценивать как "
    "показатель низкого уровня знаний участников аттестации или как проблему самого вопроса, в частности.");
// Differs from kFewRuns only in the noun used for the participants, which is the one used for
// scored tests.
const QString kFewScoredRuns = QStringLiteral(
    "Но в силу небольшого количества тестирований по данному тесту (менее 5-ти) это не стоит расценивать как "
    "показатель низкого уровня знаний участников тестирования или как проблему самого вопроса, в частности.");

} // namespace

class TestResultsAnalysis : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void attestationVerdict_data();
    void attestationVerdict();
    void scoredVerdict_data();
    void scoredVerdict();
    void popularAnswers_data();
    void popularAnswers();
    void difficulty_data();
    void difficulty();
    void randomSubsetOfQuestions();
    void documentLook();
    void shownDocumentIsWrittenAndLogged();
    void failureToShowIsReportedAndNotLogged();
    void officeSuitePrintsTheAnalysis();
    void windowListsTestsWithAnswersAndAnalyses();

private:
    // Creates a one-question test titled "Физика" of the given type and MultiAnswer setting. The
    // show tests look this test up by its title.
    int singleQuestionTest(int type, bool multiAnswer, const QList<Option>& options);

    std::unique_ptr<PrivateTemp> m_temp;
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeMessages> m_messages;
};

void TestResultsAnalysis::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestResultsAnalysis::init()
{
    // The private temporary area is created first and released last in cleanup().
    m_temp = std::make_unique<PrivateTemp>();
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    EventLog::setLogin(QStringLiteral("admin"));
}

void TestResultsAnalysis::cleanup()
{
    m_messages.reset();
    m_db.reset();
    m_temp.reset();
}

int TestResultsAnalysis::singleQuestionTest(int type, bool multiAnswer, const QList<Option>& options)
{
    const int test = m_db->addTest(QStringLiteral("Физика"), type, {}, 0, 1);
    // MultiAnswer changes which advice sentence the verdict uses (one right option against
    // several).
    TestDatabase::setTest(test, {{QStringLiteral("MultiAnswer"), multiAnswer}});
    m_db->addQuestion(test, 1, QStringLiteral("Вопрос"), options);
    return test;
}

void TestResultsAnalysis::attestationVerdict_data()
{
    QTest::addColumn<int>("answers");
    QTest::addColumn<int>("right");
    QTest::addColumn<bool>("multiAnswer");
    QTest::addColumn<QString>("expected");

    // Percentages in these rows are whole numbers rounded down: 2 of 3 gives 66 and 1 of 200 gives
    // 0.
    const QString rightShare =
        QStringLiteral("% участников аттестации ответили на данный вопрос правильно. ");
    const QString nobody =
        QStringLiteral("*Проблемный результат: *ни один из участников аттестации не ответил на данный "
                       "вопрос правильно! ");
    const QString checkOne =
        QStringLiteral("Возможно, в тесте неверно задан правильный вариант ответа на данный вопрос. "
                       "Необходимо проверить вопрос на "
                       "наличие и корректность правильного ответа, исправить возможную ошибку.");
    const QString checkSeveral = QStringLiteral("Необходимо проверить вопрос на наличие и корректность "
                                                "правильных ответов, исправить возможные ошибки.");
    const QString difficult = QStringLiteral("Следует обратить внимание на то, что данный вопрос вызвал "
                                             "затруднения у большинства участников аттестации. ");
    const QString beyond =
        QStringLiteral("Следует обратить внимание на то, что данный вопрос выходит за рамки "
                       "компетенции у значительного числа участников аттестации. ");

    // addRow takes a printf-style format, so "%%" puts a single percent sign in the row name.
    QTest::addRow("3 of 10: 30%%")
        << 10 << 3 << false
        << "*Неудовлетворительный результат: *всего 30" + rightShare + difficult +
               "В целом наблюдается низкий уровень знаний в предметной области касательно "
               "данного вопроса.";
    // With fewer than 5 runs the closing sentence about the overall knowledge level is left out.
    // Compare the 10-run row above.
    QTest::addRow("1 of 4: 25%%, too few runs to judge knowledge")
        << 4 << 1 << false << "*Неудовлетворительный результат: *всего 25" + rightShare + difficult;
    QTest::addRow("1 of 2: 50%% is still unsatisfactory")
        << 2 << 1 << false << "*Неудовлетворительный результат: *всего 50" + rightShare + difficult;
    // With nobody right and fewer than 5 runs, the closing sentence is the few-runs caution
    // instead of the advice to check the question.
    QTest::addRow("nobody of 3") << 3 << 0 << false << nobody + kFewRuns;
    // With 5 or more runs and nobody right, the advice depends on MultiAnswer: one right option or
    // several.
    QTest::addRow("nobody of 5, one right option") << 5 << 0 << false << nobody + checkOne;
    QTest::addRow("nobody of 5, several right options")
        << 5 << 0 << true
        << nobody + "Возможно, в тесте неверно заданы правильные варианты ответов на данный вопрос. " +
               checkSeveral;
    // 20% is problematic rather than unsatisfactory. 30% (3 of 10) was unsatisfactory.
    QTest::addRow("1 of 5: 20%%, several right options")
        << 5 << 1 << true
        << "*Проблемный результат: *всего 20" + rightShare +
               "Возможно, в тесте неявно заданы правильные варианты ответов на данный вопрос. " +
               checkSeveral;
    QTest::addRow("1 of 5: 20%%, one right option")
        << 5 << 1 << false << "*Проблемный результат: *всего 20" + rightShare + checkOne;
    // One right of many is somebody, though the share comes to 0%.
    QTest::addRow("1 of 200: not nobody")
        << 200 << 1 << false << "*Проблемный результат: *всего 0" + rightShare + checkOne;
    // 66% is mediocre, while 50% (1 of 2) was still unsatisfactory.
    QTest::addRow("2 of 3: 66%%") << 3 << 2 << false
                                  << "*Посредственный результат: *всего 66" + rightShare + beyond;
    QTest::addRow("21 of 25: 84%%")
        << 25 << 21 << false
        << "*Посредственный результат: *всего 84" + rightShare + beyond +
               "В целом наблюдается средний уровень знаний в предметной области касательно данного вопроса.";
    // From 90% the share is written without "всего".
    QTest::addRow("9 of 10: 90%%") << 10 << 9 << false
                                   << "*Приемлемый результат: *90" + rightShare +
                                          "Для достижения 100%-го уровня компетенции необходимо "
                                          "ликвидировать пробелы в знаниях относительно "
                                          "данного вопроса у остальных участников аттестации. В целом "
                                          "наблюдается высокий уровень знаний в "
                                          "предметной области касательно данного вопроса.";
    QTest::addRow("all of 4, each with two right options")
        << 4 << 4 << true
        << "*Отличный результат: *все участники аттестации ответили на данный вопрос правильно.";
    // Zero answers give no percentage at all, only the "no data" result.
    QTest::addRow("nobody answered") << 0 << 0 << false << "*Результат: *нет данных.";
}

void TestResultsAnalysis::attestationVerdict()
{
    QFETCH(int, answers);
    QFETCH(int, right);
    QFETCH(bool, multiAnswer);
    QFETCH(QString, expected);
    // Options 1 and 3 are right, matching the "1;3" choice made by right answers in
    // attestationAnswers.
    const int test = singleQuestionTest(1, multiAnswer, {{"Да", true}, {"Нет"}, {"Тоже да", true}});
    addAnswers(test, attestationAnswers(answers, right));
    // The verdict must be the only paragraph between the question heading and its difficulty line.
    QCOMPARE(firstBlock(*ResultsAnalysis::document(test)), QStringList{expected});
}

void TestResultsAnalysis::scoredVerdict_data()
{
    QTest::addColumn<QList<int>>("optionScores");
    QTest::addColumn<bool>("multiAnswer");
    QTest::addColumn<QList<int>>("scores");
    QTest::addColumn<QString>("expected");

    // The maximum for a question is the highest option score, or the sum of the option scores when
    // MultiAnswer is set (see the 10 + 10 row). The average is rounded down, so 4, 4, 5, 5, 5
    // averages 4.6 and is written as 4.
    const QString got = QStringLiteral("в среднем за данный вопрос участники тестирования получили ");
    const QString difficult = QStringLiteral("Следует обратить внимание на то, что данный вопрос вызвал "
                                             "затруднения у большинства участников тестирования. ");
    const QString beyond =
        QStringLiteral("Следует обратить внимание на то, что данный вопрос выходит за рамки "
                       "компетенции у значительного числа участников тестирования. ");
    const QString preferredOne =
        QStringLiteral("Возможно, в тесте неявно задан предпочтительный вариант ответа на данный вопрос. "
                       "Необходимо проверить вопрос "
                       "на наличие и корректность желаемого ответа, исправить возможную ошибку.");
    const QString nobody =
        QStringLiteral("*Проблемный результат: *ни один из участников тестирования не получил "
                       "максимальное количество баллов за данный вопрос! ");
    const QString low = QStringLiteral(
        "В целом наблюдается низкий уровень знаний в предметной области касательно данного вопроса.");

    // 3 of 10 is 30%: unsatisfactory. Only with 5 or more runs, as in the next row, does the
    // low-knowledge sentence follow.
    QTest::addRow("maximum 10, average 3: 30%%")
        << QList<int>{10, 0} << false << QList<int>{3, 3, 3}
        << "*Неудовлетворительный результат: *" + got + "всего 3 балла из 10. " + difficult;
    QTest::addRow("maximum 10, average 3 of 5 runs")
        << QList<int>{10, 0} << false << QList<int>{3, 3, 3, 3, 3}
        << "*Неудовлетворительный результат: *" + got + "всего 3 балла из 10. " + difficult + low;
    QTest::addRow("average 4,6 is 4, exactly")
        << QList<int>{5, 0} << false << QList<int>{4, 4, 5, 5, 5}
        << "*Посредственный результат: *" + got + "всего 4 балла из 5. " + beyond +
               "В целом наблюдается средний уровень знаний в предметной области касательно данного вопроса.";
    QTest::addRow("nobody got points, one option counts")
        << QList<int>{10, 0} << false << QList<int>{0, 0, 0, 0, 0}
        << nobody +
               "Возможно, в тесте неверно определен балл для начисления за ответ на данный вопрос. "
               "Необходимо проверить вопрос на наличие и справедливость балла, исправить возможную ошибку.";
    QTest::addRow("nobody got points, several options count")
        << QList<int>{5, 5} << true << QList<int>{0, 0, 0, 0, 0}
        << nobody +
               "Возможно, в тесте неверно распределены баллы для начисления за ответы на данный вопрос. "
               "Необходимо проверить вопрос на наличие и справедливость баллов, исправить возможные ошибки.";
    QTest::addRow("nobody got points in 3 runs")
        << QList<int>{10, 0} << false << QList<int>{0, 0, 0} << nobody + kFewScoredRuns;
    // 101 answers with a total of 100 points average below 1 and round down to 0, yet one answer
    // reached the maximum, so this is not the "nobody" verdict.
    QList<int> oneInMany(101, 0);
    oneInMany[0] = 100;
    // One full score among many is somebody, though the share comes to 0%.
    QTest::addRow("somebody got the maximum")
        << QList<int>{100, 0} << false << oneInMany
        << "*Проблемный результат: *" + got + "всего 0 баллов из 100. " + preferredOne;
    QTest::addRow("10%% with several options counting: the maximum is their sum")
        << QList<int>{10, 10} << true << QList<int>{2, 2, 2, 2, 2}
        << "*Проблемный результат: *" + got +
               "всего 2 балла из 20. Возможно, в тесте неявно заданы предпочтительные варианты ответов на "
               "данный "
               "вопрос. Необходимо проверить вопрос на наличие и корректность желаемых ответов, исправить "
               "возможные "
               "ошибки.";
    // Each score is followed by the Russian noun form that matches the number: 1 балл, 3 балла, 0
    // баллов, 61 балл, 105 баллов.
    QTest::addRow("10%% in 2 runs") << QList<int>{10, 0} << false << QList<int>{1, 1}
                                    << "*Проблемный результат: *" + got + "всего 1 балл из 10. " +
                                           kFewScoredRuns;
    QTest::addRow("61 of 100") << QList<int>{100, 0} << false << QList<int>{61, 61}
                               << "*Посредственный результат: *" + got + "всего 61 балл из 100. " + beyond;
    // 101 of 200 rounds down to 50% and stays unsatisfactory. 105 of 200 gives 52% and is already
    // mediocre.
    QTest::addRow("101 of 200") << QList<int>{200, 0} << false << QList<int>{101}
                                << "*Неудовлетворительный результат: *" + got + "всего 101 балл из 200. " +
                                       difficult;
    QTest::addRow("105 of 200") << QList<int>{200, 0} << false << QList<int>{105}
                                << "*Посредственный результат: *" + got + "всего 105 баллов из 200. " +
                                       beyond;
    QTest::addRow("9 of 10: acceptable, without \"всего\"")
        << QList<int>{10, 0} << false << QList<int>{9, 9, 9, 9, 9}
        << "*Приемлемый результат: *" + got +
               "9 баллов из 10. Для достижения 100%-го уровня компетенции необходимо ликвидировать пробелы в "
               "знаниях "
               "относительно данного вопроса у остальных участников тестирования. В целом наблюдается "
               "высокий "
               "уровень знаний в предметной области касательно данного вопроса.";
    QTest::addRow("everybody the maximum")
        << QList<int>{5, 0} << false << QList<int>{5, 5}
        << "*Отличный результат: *все участники тестирования получили максимально "
           "высокий балл за данный вопрос.";
    // With all option scores at zero, a score of 1 reaches the maximum.
    QTest::addRow("options without points: the maximum counts as 1")
        << QList<int>{0, 0} << false << QList<int>{1}
        << "*Отличный результат: *все участники тестирования получили максимально высокий балл за данный "
           "вопрос.";
    // An average above the maximum leaves the verdict paragraph empty.
    QTest::addRow("more than the maximum: no verdict") << QList<int>{5, 0} << false << QList<int>{10} << "";
}

void TestResultsAnalysis::scoredVerdict()
{
    QFETCH(QList<int>, optionScores);
    QFETCH(bool, multiAnswer);
    QFETCH(QList<int>, scores);
    QFETCH(QString, expected);
    QList<Option> options;
    // Options are named "Вариант 1", "Вариант 2" and so on, in data order. None is marked right,
    // and each carries its score.
    for (const int score : optionScores)
        options.append({QStringLiteral("Вариант ") + QString::number(options.size() + 1), false, score});
    const int test = singleQuestionTest(2, multiAnswer, options);
    addAnswers(test, scoredAnswers(scores));
    const QStringList block = firstBlock(*ResultsAnalysis::document(test));
    // Popular answer, popularity, then the verdict.
    QCOMPARE(block.size(), 3);
    // Every generated answer chose option 1, so it is always the popular one.
    QCOMPARE(block.at(0), QStringLiteral("*Популярный ответ: *Вариант 1"));
    QCOMPARE(block.at(2), expected);
}

void TestResultsAnalysis::popularAnswers_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("expected");

    // Option 2 was chosen by 2 of 3 answers: 66% after rounding down.
    QTest::addRow("one popular answer") << 3 << QStringList{"1 2", "1 2", "1 1"}
                                        << QStringList{"*Популярный ответ: *Синий", "*Популярность: *66%."};
    // Options 1 and 3 are each chosen twice among 4 answers (50%). With a tie, each popular answer
    // gets its own line under the plural heading.
    QTest::addRow("two equally popular answers, each option of a multiple answer counting")
        << 3 << QStringList{"1 1", "1 3", "1 1;3", "1 2"}
        << QStringList{"*Популярные ответы: *", "Красный", "Зелёный", "*Популярность: *50%."};
    // A survey only asks: no verdict follows.
    QTest::addRow("nobody answered") << 3 << QStringList{}
                                     << QStringList{"*Популярный ответ: *нет данных",
                                                    "*Популярность: *нет данных."};
    // Type 2 is scored, and option 1 is worth 5, so two answers of 5 reach the maximum.
    QTest::addRow("scored: the verdict follows on a line of its own")
        << 2 << QStringList{"1 1 =5", "1 1 =5"}
        << QStringList{
               "*Популярный ответ: *Красный", "*Популярность: *100%.",
               "*Отличный результат: *все участники тестирования получили максимально высокий балл за данный "
               "вопрос."};
}

void TestResultsAnalysis::popularAnswers()
{
    QFETCH(int, type);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, expected);
    // Only the first option carries points (5). The other two are created without a score.
    const int test = singleQuestionTest(type, false, {{"Красный", false, 5}, {"Синий"}, {"Зелёный"}});
    addAnswers(test, answers);
    QCOMPARE(firstBlock(*ResultsAnalysis::document(test)), expected);
}

void TestResultsAnalysis::difficulty_data()
{
    // The reference time per question is the time limit in minutes divided by the number of
    // questions asked: 20 minutes for 10 questions gives 120 seconds.
    QTest::addColumn<int>("timeLimit");
    QTest::addColumn<int>("questionsCount");
    QTest::addColumn<int>("needQuestions");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("expected");

    // 20 minutes for 10 questions: 2 minutes a question.
    QTest::addRow("1 minute: easy") << 20 << 10 << 0 << QStringList{"1 1 + @00:01:00"}
                                    << "легкий (среднее время ответа: 00:01:00)";
    QTest::addRow("1 minute 30 seconds: medium")
        << 20 << 10 << 0 << QStringList{"1 1 + @00:01:30"} << "средний (среднее время ответа: 00:01:30)";
    QTest::addRow("2 minutes 30 seconds: hard")
        << 20 << 10 << 0 << QStringList{"1 1 + @00:02:30"} << "сложный (среднее время ответа: 00:02:30)";
    // 61 seconds is 50.8% of 120, which rounds down to 50 and is still easy.
    QTest::addRow("61 seconds is still easy")
        << 20 << 10 << 0 << QStringList{"1 1 + @00:01:01"} << "легкий (среднее время ответа: 00:01:01)";
    QTest::addRow("119 seconds is medium")
        << 20 << 10 << 0 << QStringList{"1 1 + @00:01:59"} << "средний (среднее время ответа: 00:01:59)";
    // Reaching 100% of the reference time makes the question hard.
    QTest::addRow("the whole reference time is hard")
        << 20 << 10 << 0 << QStringList{"1 1 + @00:02:00"} << "сложный (среднее время ответа: 00:02:00)";
    // 61,5 seconds on average: 51% of the reference, though a whole 61 seconds would be 50%.
    QTest::addRow("the exact average of the question's own answers")
        << 20 << 10 << 0 << QStringList{"1 1 + @00:01:01", "1 1 + @00:01:02", "2 1 + @00:10:00"}
        << "средний (среднее время ответа: 00:01:01)";
    // Only 10 of the 30 questions are asked, so each still gets 120 seconds, and 90 seconds is
    // 75%: medium.
    QTest::addRow("10 asked of 30: the limit shared by the questions asked")
        << 20 << 30 << 10 << QStringList{"1 1 + @00:01:30"} << "средний (среднее время ответа: 00:01:30)";
    // Asking 50 when the test holds 10 shares the limit among 10.
    QTest::addRow("more to ask than the test holds: all it holds are asked")
        << 20 << 10 << 50 << QStringList{"1 1 + @00:01:30"} << "средний (среднее время ответа: 00:01:30)";
    // Without a limit the reference is the mean time of all answers: (30 + 90) / 2 = 60 seconds.
    // Question 1's 30 seconds is then 50%: easy.
    QTest::addRow("no limit: the mean time of all answers")
        << 0 << 10 << 0 << QStringList{"1 1 + @00:00:30", "2 1 + @00:01:30"}
        << "легкий (среднее время ответа: 00:00:30)";
    // A time far above the reference leaves the difficulty word empty but still shows the average.
    QTest::addRow("far beyond the reference: no word")
        << 20 << 10 << 0 << QStringList{"1 1 + @23:59:59"} << " (среднее время ответа: 23:59:59)";
    // With zero questions there is no reference, so the word becomes "no data" while the average
    // time is still shown.
    QTest::addRow("no questions to share the limit")
        << 20 << 0 << 0 << QStringList{"1 1 + @00:01:00"} << "нет данных (среднее время ответа: 00:01:00)";
    QTest::addRow("no limit and no time taken")
        << 0 << 10 << 0 << QStringList{"1 1 + @00:00:00"} << "нет данных (среднее время ответа: 00:00:00)";
    // The only answer is to question 2, so question 1 has neither a level nor an average time.
    QTest::addRow("nobody answered") << 20 << 10 << 0 << QStringList{"2 1 + @00:01:00"}
                                     << "нет данных (среднее время ответа: нет данных)";
}

void TestResultsAnalysis::difficulty()
{
    QFETCH(int, timeLimit);
    QFETCH(int, questionsCount);
    QFETCH(int, needQuestions);
    QFETCH(QStringList, answers);
    QFETCH(QString, expected);
    const int test = singleQuestionTest(1, false, {{"Да", true}});
    // These settings override the values given when the test was created, before any answer is
    // added.
    TestDatabase::setTest(test, {{QStringLiteral("TimeLimit"), timeLimit},
                                 {QStringLiteral("QuestionsCount"), questionsCount},
                                 {QStringLiteral("NeedQuestions"), needQuestions}});
    addAnswers(test, answers);
    const QStringList lines = paragraphs(*ResultsAnalysis::document(test));
    // In a one-question test with a single verdict paragraph, index 5 is the difficulty line:
    // heading, title, empty line, question heading, verdict.
    QCOMPARE(lines.value(5), "*Уровень сложности: *" + expected);
}

void TestResultsAnalysis::randomSubsetOfQuestions()
{
    // Sessions ask 10 of 30 questions drawn at random within 20 minutes: the questions are
    // answered unequally often, and each gets 2 minutes.
    const int test = m_db->addTest(QStringLiteral("Выборка"), 1, {}, 20, 30);
    TestDatabase::setTest(test,
                          {{QStringLiteral("NeedQuestions"), 10}, {QStringLiteral("RandomQuestions"), true}});
    for (int num = 1; num <= 30; ++num)
        m_db->addQuestion(test, num, QStringLiteral("Вопрос %1").arg(num), {{"Да", true}, {"Нет"}});
    // Question 2 is answered five times, all right, in 90 seconds each: 75% of its 120 seconds.
    // Question 3 has one right answer out of two, with a mean of (60 + 150) / 2 = 105 seconds.
    addAnswers(test, {"1 1 + @00:01:30", "2 1 + @00:01:30", "2 1 + @00:01:30", "2 1 + @00:01:30",
                      "2 1 + @00:01:30", "2 1 + @00:01:30", "3 1 + @00:01:00", "3 2 @00:02:30"});
    const QStringList lines = paragraphs(*ResultsAnalysis::document(test));

    // Headings use two-digit question numbers, as in "02.".
    const qsizetype second = lines.indexOf(QStringLiteral("*02. Вопрос 2*"));
    QVERIFY(second > 0);
    QCOMPARE(lines.value(second + 1),
             QStringLiteral(
                 "*Отличный результат: *все участники аттестации ответили на данный вопрос правильно."));
    QCOMPARE(lines.value(second + 2),
             QStringLiteral("*Уровень сложности: *средний (среднее время ответа: 00:01:30)"));
    const qsizetype third = lines.indexOf(QStringLiteral("*03. Вопрос 3*"));
    QVERIFY(lines.value(third + 1).startsWith(QStringLiteral("*Неудовлетворительный результат: *всего 50%")));
    QCOMPARE(lines.value(third + 2),
             QStringLiteral("*Уровень сложности: *средний (среднее время ответа: 00:01:45)"));
}

void TestResultsAnalysis::documentLook()
{
    const int test = m_db->addTest(QStringLiteral("Физика"), 1, {}, 20, 10);
    for (int num = 1; num <= 10; ++num)
        m_db->addQuestion(test, num, QStringLiteral("Вопрос %1").arg(num), {{"Да", true}});
    // Only questions 1, 9 and 10 are answered, yet headings for 9 and 10 must still appear.
    addAnswers(test, {"1 1 +", "9 1 +", "10 1 +"});
    const auto document = ResultsAnalysis::document(test);
    const QStringList lines = paragraphs(*document);

    QCOMPARE(lines.mid(0, 6),
             (QStringList{"*Анализ результатов тестирования*", "Физика", "", "*01. Вопрос 1*",
                          "*Отличный результат: *все участники аттестации ответили на данный вопрос "
                          "правильно.",
                          "*Уровень сложности: *легкий (среднее время ответа: 00:00:30)"}));
    // An empty paragraph follows each question's difficulty line and separates the blocks.
    QCOMPARE(lines.at(6), QString());
    QVERIFY(lines.contains(QStringLiteral("*09. Вопрос 9*")));
    QVERIFY(lines.contains(QStringLiteral("*10. Вопрос 10*")));

    // Header, title, question heading and verdict are checked for alignment, size and colour in
    // document order. The title's next block is the empty separator, hence the double next().
    const QTextBlock header = document->document()->begin();
    const QTextCharFormat headerFormat = header.begin().fragment().charFormat();
    QCOMPARE(header.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(headerFormat.fontPointSize(), 18.0);
    QCOMPARE(headerFormat.foreground().color(), QColor(Qt::red));
    const QTextBlock title = header.next();
    QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    QCOMPARE(title.begin().fragment().charFormat().fontPointSize(), 12.0);
    QCOMPARE(title.begin().fragment().charFormat().foreground().color(), QColor(Qt::black));
    const QTextBlock heading = title.next().next();
    QCOMPARE(heading.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    QCOMPARE(heading.begin().fragment().charFormat().foreground().color(), QColor(Qt::blue));
    const QTextBlock verdict = heading.next();
    QCOMPARE(verdict.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
    // Every fragment of the verdict is black, the bold label included.
    for (auto it = verdict.begin(); !it.atEnd(); ++it)
        QCOMPARE(it.fragment().charFormat().foreground().color(), QColor(Qt::black));
}

void TestResultsAnalysis::shownDocumentIsWrittenAndLogged()
{
    FakeOpener opener;
    const int test = singleQuestionTest(3, false, {{"Красный"}, {"Синий"}});
    addAnswers(test, {"1 2", "1 2", "1 1"});

    // show() looks the test up by its title and reports success with true.
    QVERIFY(ResultsAnalysis::show(QStringLiteral("Физика")));
    // If any message was shown, their texts joined with "|" become the failure text.
    QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->texts().join(u'|')));
    QCOMPARE(opener.opened.size(), 1);
    const QString path = opener.opened.first().toLocalFile();
    QCOMPARE(QFileInfo(path).suffix(), QStringLiteral("docx"));
    // The written file is read back as plain text, so the bold stars from paragraphs() do not
    // appear.
    const QStringList lines = FileReader::lines(path);
    QCOMPARE(lines.mid(0, 6), (QStringList{"Анализ результатов тестирования", "Физика", "", "01. Вопрос",
                                           "Популярный ответ: Синий", "Популярность: 66%."}));
    // A survey-type question (type 3) gets no verdict paragraph but still has a difficulty line.
    QCOMPARE(lines.value(6), QStringLiteral("Уровень сложности: сложный (среднее время ответа: 00:00:30)"));
    QCOMPARE(TestDatabase::count(QStringLiteral(
                 "SELECT * FROM Log WHERE Login='admin' AND Event='Анализ результатов по тесту Физика'")),
             1);
}

void TestResultsAnalysis::failureToShowIsReportedAndNotLogged()
{
    FakeOpener opener;
    opener.hasApplication = false;
    // With no application and no viewer, the document cannot be shown.
    DocumentViewing::setViewer(nullptr);
    const int test = singleQuestionTest(1, false, {{"Да", true}});
    addAnswers(test, {"1 1 +"});

    // The failed show reports a single error message.
    QVERIFY(!ResultsAnalysis::show(QStringLiteral("Физика")));
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->last().icon, MessageIcon::Error);
    // A title that matches no test fails without adding another message.
    QVERIFY(!ResultsAnalysis::show(QStringLiteral("Химия")));
    QCOMPARE(m_messages->shown.size(), 1);
    // Nothing is logged for failed shows.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), 0);
}

void TestResultsAnalysis::officeSuitePrintsTheAnalysis()
{
    if (const QString missing = OfficeSuite::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable("not installed: " + missing));
    const int test = singleQuestionTest(2, false, {{"Три", false, 3}, {"Десять", false, 10}});
    m_db->addQuestion(test, 2, QStringLiteral("Второй вопрос"), {{"Один", false, 1}});
    // Three answers of 3 points against a maximum of 10 give 30%: unsatisfactory. The second
    // question has no answers, so it yields "no data".
    addAnswers(test, {"1 1 =3 @00:01:00", "1 1 =3 @00:01:00", "1 1 =3 @00:01:00"});
    const QString path = m_temp->filePath(QStringLiteral("Анализ.docx"));
    ResultsAnalysis::document(test)->saveAs(path);

    // printFailure returns an empty string when the printed document contains every listed
    // fragment, and otherwise a description that becomes the failure text.
    const QString failure = OfficeSuite::printFailure(
        path, m_temp->path(),
        {"Анализ результатов тестирования", "Физика", "01. Вопрос", "Популярный ответ: Три",
         "Популярность: 100%.", "Неудовлетворительный результат:", "всего 3 балла из 10.",
         "Уровень сложности:", "00:01:00", "02. Второй вопрос", "Популярный ответ: нет данных",
         "Результат: нет данных."});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestResultsAnalysis::windowListsTestsWithAnswersAndAnalyses()
{
    FakeOpener opener;
    const int user =
        m_db->addUser(QStringLiteral("Иванов И. И."), QStringLiteral("ivanov"), QStringLiteral("1"));
    const int answered = singleQuestionTest(1, false, {{"Да", true}});
    const int earlier = m_db->addTest(QStringLiteral("алгебра"), 3);
    const int sessionOnly = m_db->addTest(QStringLiteral("Без ответов"), 1);
    // The answered attestation and the survey with answers are listed. The test that has a session
    // but no answers is not, until answers are added at the end.
    addAnswers(answered, {"1 1 +"});
    addAnswers(earlier, {"1 1"});
    ReportFixtures::addSession(user, sessionOnly);

    AnalyseForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Мастер анализа результатов"));
    QVERIFY(form.isSizeGripEnabled());
    auto* list = child<QListWidget>(form, "TestListBox");
    auto* analyse = child<QPushButton>(form, "AnalyseBtn");
    QCOMPARE(analyse->text(), QStringLiteral("Анализировать"));
    QVERIFY(analyse->isDefault());
    QVERIFY(analyse->font().bold());
    QCOMPARE(child<QPushButton>(form, "CloseBtn")->text(), QStringLiteral("Закрыть"));

    QStringList titles;
    for (int i = 0; i < list->count(); ++i)
        titles.append(list->item(i)->text());
    QCOMPARE(titles, (QStringList{"алгебра", "Физика"}));
    QTRY_COMPARE(QApplication::focusWidget(), list);

    // Return with no item selected opens nothing.
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(opener.opened.isEmpty());

    // Down selects the first item, "алгебра".
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(form.selectedTitle(), QStringLiteral("алгебра"));
    // The keypad Enter key works like Return.
    QTest::keyClick(list, Qt::Key_Enter);
    QCOMPARE(opener.opened.size(), 1);
    QVERIFY(FileReader::lines(opener.opened.first().toLocalFile()).contains(QStringLiteral("алгебра")));

    const QRect second = list->visualItemRect(list->item(1));
    // A widget's double click arrives after the first click of the pair.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    // The single click alone opens nothing. Only the following double click starts the analysis.
    QCOMPARE(opener.opened.size(), 1);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(opener.opened.size(), 2);
    QVERIFY(FileReader::lines(opener.opened.last().toLocalFile()).contains(QStringLiteral("Физика")));
    // Each of the two analyses logged its own event.
    QCOMPARE(TestDatabase::count(
                 QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Анализ результатов по тесту%'")),
             2);

    // Escape hides the form. Showing it again reloads the list, so the test that now has answers
    // appears as a third item.
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    addAnswers(sessionOnly, {"1 1 +"});
    form.show();
    QCOMPARE(list->count(), 3);
}

QTEST_MAIN(TestResultsAnalysis)
#include "tst_resultsanalysis.moc"
