/*
 * This file builds the answer statistics sheet for one test. It reads AnswerTallies once and
 * writes one row per question number, from 1 to the highest. Each share goes into the sheet as
 * text and into the chart data as a number. Formatting, the column chart and the page setup
 * follow. For tests other than attestation, column 2 holds the popular option. With comments,
 * column 1 gets the question's text as a note, and column 2 gets the popular option's text, read
 * in one pass after the loop. show() and saveAs() look the test up by title and log the report
 * only after the output succeeds.
 */
#include "reports/answerstatistics.h"

#include "catalog/questions.h"
#include "foundation/codes.h"
#include "foundation/eventlog.h"
#include "platform/database/database.h"
#include "platform/office/writeerror.h"
#include "platform/system/messages.h"
#include "platform/system/progress.h"
#include "reports/answertallies.h"

#include <QHash>

#include <map>
#include <optional>

namespace {

using Font = Spreadsheet::Font;

constexpr int kTitleColumns = 17; // A to Q
// The chart's top sits on the header row, and the table spans columns 1 to 3.
constexpr int kChartRow = 2;
constexpr int kChartColumn = 5; // one empty column between the table and the chart
// The counts and shares are short; their headers wrap onto two lines.
constexpr double kMaxCountWidth = 16;

// Exact integer share, truncated; a question nobody answered has none of anything.
qint64 percent(qint64 part, qint64 whole)
{
    // For example, 2 right answers of 3 give 200 / 3 = 66, not 67.
    return whole > 0 ? part * 100 / whole : 0;
}

struct QuestionText
{
    int id = 0;
    QString text;
};

// The test's questions by number, for the notes; the first of two with one number, as a lookup
// by number would find.
std::map<int, QuestionText> readQuestions(int testId)
{
    std::map<int, QuestionText> questions;
    for (const Catalog::QuestionRow& row : Catalog::questions(testId))
        questions.try_emplace(row.num, QuestionText{row.id, row.text});
    return questions;
}

// The texts of the wanted options (question ID → option number), read in one statement.
QHash<int, QString> readOptionTexts(int testId, const QHash<int, int>& wanted)
{
    QHash<int, QString> texts;
    if (wanted.isEmpty())
        return texts;
    // All options of the test are read at once. Each wanted question is then scanned for its
    // option number; a question without a match gets no entry, so value() later gives an empty
    // note.
    const QHash<int, QList<Catalog::Option>> options = Catalog::optionsByQuestion(testId);
    for (auto want = wanted.cbegin(); want != wanted.cend(); ++want)
        for (const Catalog::Option& option : options.value(want.key()))
            if (option.num == want.value()) {
                texts.insert(want.key(), option.text);
                break;
            }
    return texts;
}

QString event(const QString& title)
{
    return QStringLiteral("Получение статистики ответов по тесту ") + title;
}

} // namespace

QStringList AnswerStatistics::testTitles()
{
    // One look into the index per test, not a reading of all of it.
    return AnswerTallies::sortedTitles(QStringLiteral("SELECT Title FROM Tests WHERE EXISTS (SELECT 1 FROM "
                                                      "Attestation WHERE Attestation.Test_ID=Tests.ID)"));
}

Spreadsheet AnswerStatistics::sheet(int testId, bool comments)
{
    // An unknown ID gives a default Test: an empty title and no type. The sheet then keeps its
    // default name and is not treated as attestation.
    const Catalog::Test test = Catalog::test(testId).value_or(Catalog::Test{});
    const QString title = test.title;
    const std::optional<TestType> type = test.type;
    const bool attestation = type == TestType::Attestation;

    const AnswerTallies tallies = AnswerTallies::read(testId);
    const int highest = tallies.highestQuestion();
    Progress progress(highest);

    Spreadsheet sheet;
    if (type)
        sheet.setName(testTypeName(type));
    sheet.setFont(Spreadsheet::cells(), Font().withName(QStringLiteral("Arial")).withSize(10));
    sheet.setFont(Spreadsheet::rows(1),
                  Font().withBold(true).withSize(16).withName(QStringLiteral("Arial")).withColor(255));
    const QString heading = QStringLiteral("Статистика ответов");
    const QString titleText = heading + QStringLiteral("\nТест \"") + title + u'"';
    sheet.setText(1, 1, titleText);
    // The whole second line, from the line feed on, in small black type.
    sheet.setCharactersFont(1, 1, int(heading.size()) + 1, int(titleText.size() - heading.size()),
                            Font().withColor(0).withBold(false).withSize(10));
    sheet.setRowHeight(1, 36);
    sheet.setVerticalAlignment(Spreadsheet::rows(1), Spreadsheet::Top);
    sheet.merge({1, 1, 1, kTitleColumns});

    const QString shareHeader =
        attestation ? QStringLiteral("Процент правильных ответов") : QStringLiteral("% популярности");
    sheet.setText(2, 1, QStringLiteral("№ вопроса"));
    sheet.setText(2, 2,
                  attestation ? QStringLiteral("Количество правильных ответов")
                              : QStringLiteral("№ популярного ответа"));
    sheet.setText(2, 3, shareHeader);

    std::map<int, QuestionText> questions;
    if (comments)
        questions = readQuestions(testId);
    QHash<int, int> popularOfQuestion; // question ID → its popular option, for the option notes

    // Row 1 holds the title and row 2 the headers, so question q goes on row q + 2. A number with
    // no tally gets an empty Question and a share of 0.
    for (int q = 1; q <= highest; ++q) {
        const int row = q + 2;
        const AnswerTallies::Question& tally = tallies.question(q);
        sheet.setNumber(row, 1, q);
        qint64 share = 0;
        if (attestation) {
            share = percent(tally.right, tally.answers);
            sheet.setNumber(row, 2, tally.right);
        } else {
            // When options tie, the earliest in option order is the popular one.
            const AnswerTallies::Question::Popular popular = tally.popular();
            share = percent(popular.count, tally.answers);
            sheet.setNumber(row, 2, popular.option);
            if (comments) {
                const auto question = questions.find(q);
                // Only numbers found among the test's questions give an ID, so only those can get
                // an option note.
                if (question != questions.end())
                    popularOfQuestion.insert(question->second.id, popular.option);
            }
        }
        sheet.setText(row, 3, QString::number(share) + u'%');
        // The chart reads numbers, not the texts of the sheet.
        sheet.setChartNumber(q, 1, q);
        sheet.setChartNumber(q, 2, double(share));
        if (comments) {
            const auto question = questions.find(q);
            sheet.addComment(row, 1, question == questions.end() ? QString() : question->second.text);
        }
        progress.setValue(q);
    }
    // The option texts need the popular options collected in the first loop, so the option notes
    // take a second pass.
    if (comments && !attestation) {
        const QHash<int, QString> optionTexts = readOptionTexts(testId, popularOfQuestion);
        for (int q = 1; q <= highest; ++q) {
            const auto question = questions.find(q);
            sheet.addComment(
                q + 2, 2, question == questions.end() ? QString() : optionTexts.value(question->second.id));
        }
    }

    sheet.setFont(Spreadsheet::rows(2), Font().withBold(true));
    sheet.setRowHeight(2, 20);
    sheet.setVerticalAlignment(Spreadsheet::rows(2), Spreadsheet::VCentre);
    for (const int column : {2, 3})
        sheet.setFont(Spreadsheet::columns(column), Font().withColor(8388608).withBold(true));
    sheet.setFont(Spreadsheet::rows(2), Font().withColor(0));
    for (const int column : {2, 3})
        sheet.setHorizontalAlignment(Spreadsheet::columns(column), Spreadsheet::HCentre);

    // With 10 questions, the data fills rows 3 to 12, row 13 stays blank and the count of sessions
    // goes on row 14.
    const int runsRow = highest + 4;
    sheet.setText(runsRow, 1, QStringLiteral("Количество тестирований: ") + QString::number(tallies.runs()));
    sheet.merge({runsRow, 1, runsRow, kTitleColumns});
    sheet.setFont(Spreadsheet::rows(runsRow), Font().withColor(0).withBold(false));

    // A test with no questions gets no chart; the two ranges cover rows 1 to highest of the chart
    // data.
    if (highest > 0)
        sheet.addColumnChart({shareHeader, {1, 1, highest, 1}, {1, 2, highest, 2}, kChartRow, kChartColumn});

    // One page wide with the chart beside the table; the long headers wrap.
    sheet.setPageSetup({Spreadsheet::PageSetup::Orientation::ByWidth, 1, 2});
    for (const int column : {2, 3})
        sheet.setMaxColumnWidth(column, kMaxCountWidth);
    sheet.autoFitColumns();
    sheet.autoFitRows();
    // The sheet opens with the cell of the session count selected.
    sheet.select(runsRow, 1);
    return sheet;
}

bool AnswerStatistics::show(const QString& title, bool comments)
{
    const int test = Catalog::findTest(title);
    if (test == 0)
        return false; // deleted meanwhile at another workstation
    try {
        sheet(test, comments).show(QStringLiteral("Статистика ответов - ") + title);
    } catch (const WriteError& e) {
        Messages::error(e.message());
        return false;
    }
    saveToLog(event(title));
    return true;
}

bool AnswerStatistics::saveAs(const QString& title, bool comments, const QString& path)
{
    const int test = Catalog::findTest(title);
    if (test == 0)
        return false;
    // A WriteError here is not caught, so it reaches the caller and the line that logs is skipped.
    sheet(test, comments).saveAs(path);
    saveToLog(event(title));
    return true;
}
