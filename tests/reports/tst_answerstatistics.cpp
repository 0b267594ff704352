// Answer statistics: the tallies of a test's answers, the sheet made of them, the written file
// and the window that asks for it.
#include "foundation/eventlog.h"
#include "platform/office/documentviewer.h"
#include "platform/office/filereader.h"
#include "platform/office/spreadsheet.h"
#include "platform/office/ziparchive.h"
#include "reportfixtures.h"
#include "reports/answerstatistics.h"
#include "reports/statisticform.h"
#include "support/child.h"
#include "support/privatetemp.h"
#include "support/fakemessages.h"
#include "support/officesuite.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using ReportFixtures::addAnswers;
using Sheet = Spreadsheet;

namespace {

// Rows 3 on as "cell | cell | cell", blank rows as "".
QStringList tableRows(const Sheet& sheet)
{
    QStringList rows;
    // Starts below the title (row 1) and the header row (row 2), so only the table and what
    // follows it are compared.
    for (int row = 3; row <= sheet.lastRow(); ++row) {
        QStringList cells;
        for (int column = 1; column <= 3; ++column) {
            const QString text = sheet.value(row, column).toString();
            // Empty cells are dropped, so the merged runs row gives just its one text and the
            // blank row between the table and it gives "".
            if (!text.isEmpty())
                cells.append(text);
        }
        rows.append(cells.join(QStringLiteral(" | ")));
    }
    return rows;
}

// The URLs the fake opener was asked to open, in order; each successful show adds one.
QList<QUrl> shownFiles(const FakeOpener& opener)
{
    return opener.opened;
}

} // namespace

// Qt Test runs each private slot as a test, and each data row of a `_data` slot as its own run.
// `init` and `cleanup` wrap every run, so no run sees another's tests, answers, log rows or
// messages.
class TestAnswerStatistics : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void attestationShares_data();
    void attestationShares();
    void popularOptions_data();
    void popularOptions();
    void sheetPerTestType_data();
    void sheetPerTestType();
    void titleHeadersAndLayout();
    void chartBesideTheTable();
    void testWithoutAnswers();
    void notesWithQuestionAndOptionTexts();
    void shownFileHoldsTheSheetAndIsLogged();
    void failureToShowIsReportedAndNotLogged();
    void officeSuitePrintsTheSheet();
    void officeSuitePrintsALongTitle();
    void windowListsTestsWithSessionsAndReports();

private:
    // Folder the office-suite tests save into and print from.
    std::unique_ptr<PrivateTemp> m_temp;
    std::unique_ptr<TestDatabase> m_db;
    // Catches messages the code would show; the tests read `shown`, `texts()` and `last()` from
    // it.
    std::unique_ptr<FakeMessages> m_messages;
};

void TestAnswerStatistics::init()
{
    // Shown files go into a temporary folder of the test's own.
    m_temp = std::make_unique<PrivateTemp>();
    // A fresh database for every run, so test ids and log counts start from nothing.
    m_db = std::make_unique<TestDatabase>();
    m_messages = std::make_unique<FakeMessages>();
    // The log queries below filter on Login='admin', so the reports must be made under this login.
    EventLog::setLogin(QStringLiteral("admin"));
}

void TestAnswerStatistics::cleanup()
{
    // Released in the reverse order of their creation in `init`.
    m_messages.reset();
    m_db.reset();
    m_temp.reset();
}

// Row 171 traced: question 1 has 4 right of 4 (100%) and question 2 has 3 right of 4 (75%). In
// every row the runs count is the largest number of answers given to any one question: in the
// random-questions row, 2, 6 and 4 give 6.
void TestAnswerStatistics::attestationShares_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("expected");

    QTest::addRow("three of four runs right: 75%%")
        << QStringList{"1 1 +", "1 1 +", "1 1 +", "1 1 +", "2 3 +", "2 3 +", "2 3 +", "2 2"}
        << QStringList{"1 | 4 | 100%", "2 | 3 | 75%", "", "Количество тестирований: 4"};
    // 2 right of 3 is 66.7%, and the sheet shows 66%, so the share is cut down, not rounded.
    QTest::addRow("two of three right: 66%%, not rounded")
        << QStringList{"1 1 +", "1 1 +", "1 2"}
        << QStringList{"1 | 2 | 66%", "", "Количество тестирований: 3"};
    // "2;4" and "4;2" are both marked right; each adds one to the right count, giving 3 of 4.
    QTest::addRow("a right multiple answer counts once")
        << QStringList{"1 2;4 +", "1 4;2 +", "1 2;4 +", "1 2"}
        << QStringList{"1 | 3 | 75%", "", "Количество тестирований: 4"};
    // Question 2 has no answers yet still gets a row, so rows run from 1 up to the highest
    // question answered.
    QTest::addRow("a question nobody answered: 0 and 0%%")
        << QStringList{"1 1 +", "1 1 +", "3 1 +", "3 2"}
        << QStringList{"1 | 2 | 100%", "2 | 0 | 0%", "3 | 1 | 50%", "", "Количество тестирований: 2"};
    // Sessions asking a few questions drawn from many: each question by its own answers, never
    // above 100%.
    QTest::addRow("random questions: shares of each question's own answers")
        << QStringList{"1 1 +", "1 2",   "2 1 +", "2 1 +", "2 1 +", "2 1 +",
                       "2 1 +", "2 1 +", "3 1 +", "3 1 +", "3 1 +", "3 2"}
        << QStringList{"1 | 1 | 50%", "2 | 6 | 100%", "3 | 3 | 75%", "", "Количество тестирований: 6"};
    // Rows start at question 1 even when the lowest answered question is 2.
    QTest::addRow("question 1 never answered")
        << QStringList{"2 1 +", "2 1 +", "2 1 +", "2 2"}
        << QStringList{"1 | 0 | 0%", "2 | 3 | 75%", "", "Количество тестирований: 4"};
}

void TestAnswerStatistics::attestationShares()
{
    QFETCH(QStringList, answers);
    QFETCH(QStringList, expected);
    const int test = m_db->addTest(QStringLiteral("Физика"), 1);
    addAnswers(test, answers);
    // `false` asks for no notes; only the table texts are compared.
    QCOMPARE(tableRows(AnswerStatistics::sheet(test, false)), expected);
}

void TestAnswerStatistics::popularOptions_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("expected");

    // Survey traced: option 4 gets 2 ("2;4" and "4"), options 2 and 1 get 1 each, so 4 wins with 2
    // of 3 answers, 66%.
    QTest::addRow("survey: 2;4 counts for option 2 and for option 4")
        << 3 << QStringList{"1 2;4", "1 4", "1 1"}
        << QStringList{"1 | 4 | 66%", "", "Количество тестирований: 3"};
    // Scores are ignored here: option 2 wins with 2 of 3 answers, whatever points each answer
    // carried.
    QTest::addRow("scored: 2;4 counts for option 2 and for option 4")
        << 2 << QStringList{"1 2;4 =3", "1 2 =1", "1 3 =0"}
        << QStringList{"1 | 2 | 66%", "", "Количество тестирований: 3"};
    // Options 2 and 3 have 2 each; the lower number wins, and 2 of 4 is 50%.
    QTest::addRow("equal counts: the lower option")
        << 3 << QStringList{"1 3", "1 2", "1 3", "1 2"}
        << QStringList{"1 | 2 | 50%", "", "Количество тестирований: 4"};
    // An unanswered question in the gap shows option 0, not a blank.
    QTest::addRow("a question nobody answered: option 0 and 0%%")
        << 3 << QStringList{"1 1", "3 2"}
        << QStringList{"1 | 1 | 100%", "2 | 0 | 0%", "3 | 2 | 100%", "", "Количество тестирований: 1"};
    // "0;5x;;7" gives 5 and 7 ("5x" is read as 5; "0" and "" add nothing), and "5" adds another 5.
    // That makes 2 of 2 answers for option 5, 100%: the share is over the question's answers, not
    // over option mentions.
    QTest::addRow("numbers read from their start, empty and zero parts skipped")
        << 3 << QStringList{"1 0;5x;;7", "1 5"}
        << QStringList{"1 | 5 | 100%", "", "Количество тестирований: 2"};
    QTest::addRow("option numbers past a hundred")
        << 3 << QStringList{"1 150", "1 150", "1 2"}
        << QStringList{"1 | 150 | 66%", "", "Количество тестирований: 3"};
    // Question 1 ties options 1 and 2 and takes 1 at 50%. Question 2 has 4 of 4 for option 3, and
    // its 4 answers also set the runs count.
    QTest::addRow("each question by its own answers")
        << 2 << QStringList{"1 1", "1 2", "2 3", "2 3", "2 3", "2 3"}
        << QStringList{"1 | 1 | 50%", "2 | 3 | 100%", "", "Количество тестирований: 4"};
}

void TestAnswerStatistics::popularOptions()
{
    QFETCH(int, type);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, expected);
    // The test type picks the sheet: 1 tallies right answers, 2 and 3 tally popular options.
    const int test = m_db->addTest(QStringLiteral("Опрос"), type);
    addAnswers(test, answers);
    QCOMPARE(tableRows(AnswerStatistics::sheet(test, false)), expected);
}

void TestAnswerStatistics::sheetPerTestType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("headers");
    // Type number, expected sheet name and the three header texts in row 2.
    QTest::addRow("attestation") << 1 << "Аттестация"
                                 << QStringList{"№ вопроса", "Количество правильных ответов",
                                                "Процент правильных ответов"};
    QTest::addRow("scored") << 2 << "Начисление баллов"
                            << QStringList{"№ вопроса", "№ популярного ответа", "% популярности"};
    QTest::addRow("survey") << 3 << "Опрос"
                            << QStringList{"№ вопроса", "№ популярного ответа", "% популярности"};
}

void TestAnswerStatistics::sheetPerTestType()
{
    QFETCH(int, type);
    QFETCH(QString, name);
    QFETCH(QStringList, headers);
    const int test = m_db->addTest(QStringLiteral("Тест"), type);
    addAnswers(test, {"1 1 +"});
    const Sheet sheet = AnswerStatistics::sheet(test, false);
    QCOMPARE(sheet.name(), name);
    const QStringList shown{sheet.value(2, 1).toString(), sheet.value(2, 2).toString(),
                            sheet.value(2, 3).toString()};
    QCOMPARE(shown, headers);
    // The chart is titled with the third header, the share column it plots.
    QCOMPARE(sheet.charts().value(0).title, headers.at(2));
}

void TestAnswerStatistics::titleHeadersAndLayout()
{
    // A long title stays black and small to its end.
    const QString title = QStringLiteral("Охрана труда ") + QString(200, u'Ж');
    // Answers give question 1 a 50% share and question 2 a 100% share, and make the runs count 2.
    const int test = m_db->addTest(title, 1);
    addAnswers(test, {"1 1 +", "1 2", "2 1 +", "2 1 +"});
    const Sheet sheet = AnswerStatistics::sheet(test, false);

    // The title cell holds two fragments: a fixed heading, then a line break with the test name in
    // quotes.
    const QString second = QStringLiteral("\nТест \"") + title + u'"';
    QCOMPARE(sheet.value(1, 1).toString(), QStringLiteral("Статистика ответов") + second);
    // Fields run font, size, bold, colour, vertical and horizontal alignment, matching the
    // `color`, `bold` and `horizontal` members read below.
    Sheet::Style big{QStringLiteral("Arial"), 16, true, 255, Sheet::Top, Sheet::General};
    Sheet::Style small{QStringLiteral("Arial"), 10, false, 0, Sheet::Top, Sheet::General};
    const QList<Sheet::Fragment> expectedTitle{{QStringLiteral("Статистика ответов"), big}, {second, small}};
    QCOMPARE(sheet.fragments(1, 1), expectedTitle);
    // The title wraps over the merged range: its row is taller than the 36 points given.
    QVERIFY(sheet.wraps(1, 1));
    QVERIFY(sheet.rowHeight(1).value() > 36.0);
    // The long headers wrap in their capped columns; their row grows past 20 points to hold them.
    QVERIFY(sheet.wraps(2, 2) && sheet.wraps(2, 3));
    // Only the capped columns 2 and 3 wrap; the short question-number header stays on one line.
    QVERIFY(!sheet.wraps(2, 1));
    QVERIFY(sheet.rowHeight(2).value() > 20.0);

    // Headers bold and black, centred in their row; the counts under them dark blue and bold.
    const Sheet::Style header{QStringLiteral("Arial"), 10, true, 0, Sheet::VCentre, Sheet::General};
    QCOMPARE(sheet.style(2, 1), header);
    Sheet::Style centredHeader = header;
    centredHeader.horizontal = Sheet::HCentre;
    QCOMPARE(sheet.style(2, 3), centredHeader);
    // Question numbers in column 1 are regular, not bold, and keep the general alignment.
    QCOMPARE(sheet.style(3, 1),
             (Sheet::Style{QStringLiteral("Arial"), 10, false, 0, Sheet::Bottom, Sheet::General}));
    QCOMPARE(sheet.style(4, 2),
             (Sheet::Style{QStringLiteral("Arial"), 10, true, 8388608, Sheet::Bottom, Sheet::HCentre}));
    // Row 4 is question 2, answered right twice of twice.
    QCOMPARE(sheet.value(4, 3).toString(), QStringLiteral("100%"));

    // The runs row: black, regular, merged like the title, and selected.
    QCOMPARE(sheet.value(6, 1).toString(), QStringLiteral("Количество тестирований: 2"));
    QCOMPARE(sheet.style(6, 2).color, 0);
    QVERIFY(!sheet.style(6, 2).bold);
    // Both the title row and the runs row span columns 1 to 17.
    QCOMPARE(sheet.merges(), (QList<Sheet::Range>{{1, 1, 1, 17}, {6, 1, 6, 17}}));
    QCOMPARE(sheet.selected(), (Sheet::Range{6, 1, 6, 1}));
    // Each of the three table columns has an explicit width; the column number is printed if one
    // is missing.
    for (const int column : {1, 2, 3})
        QVERIFY2(sheet.columnWidth(column).has_value(), qPrintable(QString::number(column)));
    QVERIFY(*sheet.columnWidth(2) > *sheet.columnWidth(1));
}

void TestAnswerStatistics::chartBesideTheTable()
{
    const int test = m_db->addTest(QStringLiteral("Физика"), 1);
    addAnswers(test, {"1 1 +", "1 1 +", "1 2", "1 2", "3 1 +"});
    // Question 1 has 2 right of 4 (50%), question 2 none (0%), question 3 has 1 of 1 (100%).
    const Sheet sheet = AnswerStatistics::sheet(test, false);

    const QList<Sheet::ColumnChart> expected{
        {QStringLiteral("Процент правильных ответов"), {1, 1, 3, 1}, {1, 2, 3, 2}, 2, 5}};
    QCOMPARE(sheet.charts(), expected);
    // The chart reads question numbers and shares as numbers from the hidden chart data; the
    // sheet keeps its texts and nothing past the table but the chart.
    for (int q = 1; q <= 3; ++q) {
        QCOMPARE(sheet.chartValue(q, 1), QVariant(double(q)));
        // The chart's number and the sheet's text must agree, e.g. 50 gives "50%" in row 3.
        QCOMPARE(QString::number(sheet.chartValue(q, 2).toDouble()) + u'%', sheet.value(q + 2, 3).toString());
    }
    QCOMPARE(sheet.value(3, 3).toString(), QStringLiteral("50%"));
    QCOMPARE(sheet.lastColumn(), 17); // the merged title and runs rows
    // Columns 4 to 17 stay empty in every row, so the chart data never shows on the sheet.
    for (int row = 1; row <= sheet.lastRow(); ++row) {
        for (int column = 4; column <= 17; ++column)
            QVERIFY(!sheet.value(row, column).isValid());
    }
    // Printed one page wide, the headers repeated on every page, the chart on the page.
    QCOMPARE(sheet.pageSetup(), (Sheet::PageSetup{Sheet::PageSetup::Orientation::ByWidth, 1, 2}));
    // The print area stops short of column 17, so the wide merged rows do not widen the printed
    // page.
    QVERIFY(sheet.printArea().lastColumn >= 5);
    QVERIFY(sheet.printArea().lastColumn < 17);
}

void TestAnswerStatistics::testWithoutAnswers()
{
    const int test = m_db->addTest(QStringLiteral("Пустой"), 2);
    // Notes are asked for, yet with no answers there is no row to hang them on.
    const Sheet sheet = AnswerStatistics::sheet(test, true);
    QCOMPARE(sheet.value(2, 1).toString(), QStringLiteral("№ вопроса"));
    // Header row, one blank row, then the runs row: with no questions the table takes no rows.
    QCOMPARE(sheet.lastRow(), 4);
    QCOMPARE(sheet.value(3, 1), QVariant());
    QCOMPARE(sheet.value(4, 1).toString(), QStringLiteral("Количество тестирований: 0"));
    QVERIFY(sheet.charts().isEmpty());
    // The runs cell is selected here too, wherever the table ends.
    QCOMPARE(sheet.selected(), (Sheet::Range{4, 1, 4, 1}));
}

void TestAnswerStatistics::notesWithQuestionAndOptionTexts()
{
    // Question 2 is gone from the test, its answers stay.
    const int exam = m_db->addTest(QStringLiteral("Экзамен"), 1);
    m_db->addQuestion(exam, 1, QStringLiteral("Сколько будет 2+2?"), {{"4", true}, {"5"}});
    m_db->addQuestion(exam, 3, QStringLiteral("Столица Франции?"), {{"Париж", true}});
    addAnswers(exam, {"1 1 +", "2 1", "3 1 +"});
    const Sheet withNotes = AnswerStatistics::sheet(exam, true);
    // Notes hang on the question-number cell, taken from the question's text.
    QCOMPARE(withNotes.comment(3, 1), QStringLiteral("Сколько будет 2+2?"));
    // Question 2 has answers but no question record, so its cell gets no note.
    QCOMPARE(withNotes.comment(4, 1), QString());
    QCOMPARE(withNotes.comment(5, 1), QStringLiteral("Столица Франции?"));
    // An attestation row gets no note on its count cell; only survey and scored rows name an
    // option.
    QCOMPARE(withNotes.comment(3, 2), QString());

    const int survey = m_db->addTest(QStringLiteral("Анкета"), 3);
    m_db->addQuestion(survey, 1, QStringLiteral("Любимый цвет?"), {{"Красный"}, {"Синий"}, {"Зелёный"}});
    m_db->addQuestion(survey, 2, QStringLiteral("Любимое время года?"), {{"Зима"}, {"Лето"}});
    // Question 1: option 3 gets 2 ("3" and "1;3") against 1 for option 1, so it wins; options
    // count from 1 in the order given, so 3 is "Зелёный".
    addAnswers(survey, {"1 3", "1 1;3", "2 2", "2 1", "3 1"});
    const Sheet surveyNotes = AnswerStatistics::sheet(survey, true);
    QCOMPARE(surveyNotes.comment(3, 1), QStringLiteral("Любимый цвет?"));
    QCOMPARE(surveyNotes.comment(3, 2), QStringLiteral("Зелёный"));
    QCOMPARE(surveyNotes.comment(4, 1), QStringLiteral("Любимое время года?"));
    QCOMPARE(surveyNotes.comment(4, 2), QStringLiteral("Зима")); // equal counts: the lower option
    // Question 3 was answered but has no record, so neither of its cells gets a note.
    QCOMPARE(surveyNotes.comment(5, 1), QString());
    QCOMPARE(surveyNotes.comment(5, 2), QString());

    // The same survey without notes leaves every cell of rows 3 to 5 bare.
    const Sheet withoutNotes = AnswerStatistics::sheet(survey, false);
    for (int row = 3; row <= 5; ++row)
        QVERIFY(withoutNotes.comment(row, 1).isEmpty() && withoutNotes.comment(row, 2).isEmpty());
}

void TestAnswerStatistics::shownFileHoldsTheSheetAndIsLogged()
{
    FakeOpener opener;
    const int test = m_db->addTest(QStringLiteral("Физика"), 1);
    m_db->addQuestion(test, 1, QStringLiteral("Что тяжелее?"), {{"Килограмм", true}});
    // Question 1 has 3 right of 4 (75%) and question 2 has 1 of 2 (50%), so the runs count is 4.
    addAnswers(test, {"1 1 +", "1 1 +", "1 1 +", "1 2", "2 1", "2 1 +"});

    // `show` finds the test by title, writes the workbook, hands it to the opener and returns
    // whether that worked; `true` asks for notes.
    QVERIFY(AnswerStatistics::show(QStringLiteral("Физика"), true));
    QVERIFY2(m_messages->shown.isEmpty(), qPrintable(m_messages->texts().join(u'|')));
    QCOMPARE(shownFiles(opener).size(), 1);
    const QString path = shownFiles(opener).first().toLocalFile();
    QCOMPARE(QFileInfo(path).suffix(), QStringLiteral("xlsx"));

    const QStringList lines = FileReader::lines(path);
    // The title's line break comes back from the file as a space.
    QCOMPARE(lines.value(0), QStringLiteral("Статистика ответов Тест \"Физика\""));
    QVERIFY2(lines.value(1).startsWith(
                 QStringLiteral("№ вопроса\tКоличество правильных ответов\tПроцент правильных ответов")),
             qPrintable(lines.value(1)));
    QVERIFY2(lines.value(2).startsWith(QStringLiteral("1\t3\t75%")), qPrintable(lines.value(2)));
    QVERIFY2(lines.value(3).startsWith(QStringLiteral("2\t1\t50%")), qPrintable(lines.value(3)));
    QCOMPARE(lines.value(5).trimmed(), QStringLiteral("Количество тестирований: 4"));

    const ZipArchive archive(path);
    // With notes on, the question text is stored in the workbook's comments part.
    QVERIFY(QString::fromUtf8(archive.read(QStringLiteral("xl/comments1.xml")))
                .contains(QStringLiteral("Что тяжелее?")));
    const QString chart = QString::fromUtf8(archive.read(QStringLiteral("xl/charts/chart1.xml")));
    // The chart reads the hidden data sheet, one row per question: rows 1 to 2 for the two
    // questions here.
    QVERIFY2(chart.contains(QStringLiteral("<c:f>'Данные диаграммы'!$B$1:$B$2</c:f>")) &&
                 chart.contains(QStringLiteral("<c:f>'Данные диаграммы'!$A$1:$A$2</c:f>")),
             qPrintable(chart));

    // A successful show writes exactly one log row, under the login set in `init`, naming the
    // test.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Login='admin' AND Event='Получение "
                                                "статистики ответов по тесту Физика'")),
             1);
}

void TestAnswerStatistics::failureToShowIsReportedAndNotLogged()
{
    // Nothing opens tables here and no viewer stands in.
    FakeOpener opener;
    // With no application and no viewer, the file cannot be shown.
    opener.hasApplication = false;
    DocumentViewing::setViewer(nullptr);
    const int test = m_db->addTest(QStringLiteral("Физика"), 1);
    addAnswers(test, {"1 1 +"});

    // The failed show returns false and reports one error message.
    QVERIFY(!AnswerStatistics::show(QStringLiteral("Физика"), false));
    QCOMPARE(m_messages->shown.size(), 1);
    QCOMPARE(m_messages->last().icon, MessageIcon::Error);
    // A test deleted meanwhile gives nothing to show and nothing to say.
    QVERIFY(!AnswerStatistics::show(QStringLiteral("Химия"), false));
    QCOMPARE(m_messages->shown.size(), 1);
    // Neither failure writes a log row.
    QCOMPARE(TestDatabase::count(QStringLiteral("SELECT * FROM Log")), 0);
}

void TestAnswerStatistics::officeSuitePrintsTheSheet()
{
    // Runs only where the office tools are installed; otherwise the test is skipped and the
    // missing tools are named.
    if (const QString missing = OfficeSuite::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable("not installed: " + missing));
    const int test = m_db->addTest(QStringLiteral("Анкета"), 3);
    m_db->addQuestion(test, 1, QStringLiteral("Любимый цвет?"), {{"Красный"}, {"Синий"}});
    // Question 1: option 2 gets 3 ("2", "2", "1;2") of 4 answers, 75%; question 2: option 1 gets 2
    // of 2, 100%; runs count 4.
    addAnswers(test, {"1 2", "1 2", "1 1", "1 1;2", "2 1", "2 1"});
    const QString path = m_temp->filePath(QStringLiteral("Анкета.xlsx"));
    AnswerStatistics::sheet(test, true).saveAs(path);

    QString error;
    const QString printed = OfficeSuite::printedText(path, m_temp->path(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // One page: the table, then the chart beside it; the chart's numbers print nowhere.
    QCOMPARE(printed.count(u'\f'), 1);
    // The headers wrap, so their words print in pieces; the list must appear in this order within
    // the printed text.
    const QString missing = OfficeSuite::firstMissingInOrder(
        printed, {"Статистика ответов", "Тест \"Анкета\"", "№ популярного", "№ вопроса", "% популярности",
                  "ответа", "1", "2", "75%", "2", "1", "100%", "Количество тестирований: 4"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing + u'\n' + printed));
    QVERIFY2(printed.contains(QStringLiteral("% популярности")), qPrintable(printed)); // the chart's title
    QVERIFY2(!printed.contains(QStringLiteral("Значения")), qPrintable(printed));
}

// A title of 300 characters wraps over the title row, which grows to hold it, and the page
// narrows to fit the whole of it.
void TestAnswerStatistics::officeSuitePrintsALongTitle()
{
    if (const QString missing = OfficeSuite::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable("not installed: " + missing));
    QString title;
    // Numbered words are added until the title reaches 300 characters; the trailing space is then
    // trimmed.
    for (int i = 1; title.size() < 300; ++i)
        title += QStringLiteral("слово%1 ").arg(i);
    title = title.trimmed();
    const int test = m_db->addTest(title, 1);
    addAnswers(test, {"1 1 +", "1 2", "2 1 +"});
    const Sheet sheet = AnswerStatistics::sheet(test, false);
    // The title row must already have grown past its 36 points before printing.
    QVERIFY(sheet.rowHeight(1).value() > 36);
    const QString path = m_temp->filePath(QStringLiteral("Длинный.xlsx"));
    sheet.saveAs(path);

    QString error;
    const QString printed = OfficeSuite::printedText(path, m_temp->path(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(printed.count(u'\f'), 1);
    // The title's last word followed by the closing quote shows the title printed to its end, and
    // it must come before the headers.
    const QString lastWord = title.section(u' ', -1);
    QVERIFY2(printed.contains(lastWord + u'"'), qPrintable(printed));
    QVERIFY2(printed.indexOf(lastWord) < printed.indexOf(QStringLiteral("№ вопроса")), qPrintable(printed));
}

void TestAnswerStatistics::windowListsTestsWithSessionsAndReports()
{
    FakeOpener opener;
    const int user =
        m_db->addUser(QStringLiteral("Иванов И. И."), QStringLiteral("ivanov"), QStringLiteral("1"));
    const int physics = m_db->addTest(QStringLiteral("Физика"), 1);
    const int hidden = m_db->addTest(QStringLiteral("архив"), 3);
    const int noSessions = m_db->addTest(QStringLiteral("Без сессий"), 1);
    // The hidden test has a session, so it is still listed.
    TestDatabase::setTest(hidden, {{QStringLiteral("Hide"), true}});
    m_db->addQuestion(physics, 1, QStringLiteral("Что тяжелее?"), {{"Килограмм", true}});
    ReportFixtures::addSession(user, physics);
    ReportFixtures::addSession(user, hidden);
    addAnswers(physics, {"1 1 +", "1 2"});
    // Answers alone do not list a test: "Без сессий" has no session yet.
    addAnswers(noSessions, {"1 1 +"});

    StatisticForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Статистика ответов"));
    QVERIFY(form.isSizeGripEnabled());
    QVERIFY(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    auto* list = child<QListWidget>(form, "TestListBox");
    auto* comments = child<QCheckBox>(form, "CommentsCheckBox");
    auto* report = child<QPushButton>(form, "GetReportBtn");
    QCOMPARE(comments->text(), QStringLiteral("Включить комментарии с формулировками вопросов и ответов"));
    QVERIFY(!comments->isChecked());
    QVERIFY(report->isDefault());
    QCOMPARE(report->text(), QStringLiteral("Получить отчет"));
    QCOMPARE(child<QPushButton>(form, "CloseBtn")->text(), QStringLiteral("Закрыть"));

    // Tests with sessions, hidden ones too, in alphabetical order; the list has the keyboard.
    QStringList titles;
    for (int i = 0; i < list->count(); ++i)
        titles.append(list->item(i)->text());
    // "Ф" comes before "а" in raw Unicode order, so the expected order shows the list is not
    // sorted by raw code points.
    QCOMPARE(titles, (QStringList{"архив", "Физика"}));
    QVERIFY(list->visualItemRect(list->item(0)).height() >= 16);
    QTRY_COMPARE(QApplication::focusWidget(), list);

    // Nothing is chosen yet: the button does nothing.
    QTest::mouseClick(report, Qt::LeftButton);
    QVERIFY(opener.opened.isEmpty());

    // Enter on a chosen title makes the report, with notes when asked for.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(form.selectedTitle(), QStringLiteral("Физика"));
    comments->setChecked(true);
    // The check box is set in code, and Return is then sent to the list.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(opener.opened.size(), 1);
    const ZipArchive archive(opener.opened.first().toLocalFile());
    QVERIFY(QString::fromUtf8(archive.read(QStringLiteral("xl/comments1.xml")))
                .contains(QStringLiteral("Что тяжелее?")));
    // Making a report leaves the window open.
    QVERIFY(form.isVisible());

    // A double click does the same.
    const QRect first = list->visualItemRect(list->item(0));
    // A widget's double click arrives after the first click of the pair.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(opener.opened.size(), 1);
    // The double click on the first title, "архив", makes a second report.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, first.center());
    QCOMPARE(opener.opened.size(), 2);
    // Each of the two reports wrote one log row.
    QCOMPARE(
        TestDatabase::count(QStringLiteral("SELECT * FROM Log WHERE Event LIKE 'Получение статистики%'")), 2);

    // Esc closes; the next showing reads the list afresh.
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
    // A session makes "Без сессий" eligible; it shows up only because showing the form reloads the
    // list.
    ReportFixtures::addSession(user, noSessions);
    form.show();
    QCOMPARE(list->count(), 3);
    // The reloaded list starts with no title chosen.
    QVERIFY(list->selectedItems().isEmpty());
}

// Creates the application the widget tests need and runs every test slot.
QTEST_MAIN(TestAnswerStatistics)
#include "tst_answerstatistics.moc"
