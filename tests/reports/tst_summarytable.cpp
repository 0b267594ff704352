// The summary table: each user's latest result on each test with its note, the column averages
// and their chart, the choices it is built from, and its window.
#include "foundation/eventlog.h"
#include "platform/database/database.h"
#include "platform/office/documentviewer.h"
#include "platform/office/spreadsheet.h"
#include "platform/office/ziparchive.h"
#include "reports/resulttableform.h"
#include "reports/russiancalendar.h"
#include "reports/summarytable.h"
#include "support/child.h"
#include "support/privatetemp.h"
#include "support/fakeclock.h"
#include "support/fakemessages.h"
#include "support/officesuite.h"
#include "support/testdatabase.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

using Period = SummaryTable::Period;

// A session as the test window leaves it; a null right/score is a session never finished.
struct Session
{
    QDate date;
    int questions = 0;
    QVariant right;
    QVariant score;
};

// Inserts one Attestation row from the session's fields and returns the new row's id. Sessions of
// one user on one test are told apart by the order they are inserted, not by date: the "taken
// last, dated earlier" row expects the later insert to count even though it carries an earlier
// date.
int addSession(int userId, int testId, const Session& s)
{
    Database::instance().execute(
        QStringLiteral(
            "INSERT INTO Attestation (User_ID, Test_ID, AttestationDate, QuestionsCount, RightAnswers, "
            "Score) VALUES (:User_ID, :Test_ID, :AttestationDate, :QuestionsCount, :RightAnswers, :Score)"),
        {{QStringLiteral("User_ID"), userId},
         {QStringLiteral("Test_ID"), testId},
         {QStringLiteral("AttestationDate"), s.date},
         {QStringLiteral("QuestionsCount"), s.questions},
         {QStringLiteral("RightAnswers"), s.right},
         {QStringLiteral("Score"), s.score}});
    return Database::instance().lastInsertId();
}

// Every date in these tests falls in May of the same year as kNow, so `may(6)` is the reporting
// day itself.
QDate may(int day)
{
    return QDate(2026, 5, day);
}

// A percent-type session: only the right-answer count is set and the score stays null; a null
// count marks a session never finished.
Session right(const QDate& date, int questions, const QVariant& rightAnswers)
{
    return {date, questions, rightAnswers, QVariant()};
}

// A points-type session: only the score is set and the right-answer count stays null.
Session points(const QDate& date, int questions, const QVariant& score)
{
    return {date, questions, QVariant(), score};
}

// The fixed "now" passed to every build, so titles and no-result notes are predictable; its date
// and time are the ones written into kNoResultNow.
const QDateTime kNow(QDate(2026, 5, 6), QTime(10, 0, 0));
// The note expected on an empty result cell when no period is chosen. With a period, the note
// names the period's two dates instead.
const QString kNoResultNow = QStringLiteral("Нет результата по состоянию на 06.05.2026 - 10:00:00");

// Builds a sheet in memory from the given choices and the fixed now, without showing anything.
// Leaving the period empty means sessions of every date count.
Spreadsheet table(TestType type, const QStringList& users, const QStringList& tests,
                  const std::optional<Period>& period = std::nullopt)
{
    Spreadsheet sheet;
    SummaryTable::build(sheet, {type, users, tests, period, kNow});
    return sheet;
}

// Counts log entries for this event. The show tests use it to check that only a table actually
// shown is logged.
int loggedTables()
{
    return TestDatabase::count(
        QStringLiteral("SELECT * FROM Log WHERE Event='Получение сводной таблицы результатов'"));
}

// Returns the item texts in row order, for comparing a list's contents with an expected list.
QStringList itemTexts(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

// Registers these types so QTest data columns and QFETCH can carry them.
Q_DECLARE_METATYPE(QList<Session>)
Q_DECLARE_METATYPE(std::optional<Period>)

class TestSummaryTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    // Each *_data slot supplies rows to the slot of the same name without the suffix, which QtTest
    // runs once per row.
    void latestResult_data();
    void latestResult();
    void tableLayout();
    void longTestTitle();
    void scoredTable();
    void averages_data();
    void averages();
    void noResultsNoChart();
    void asManyTestColumnsAsChecked();
    void choicesOffered();
    void validation_data();
    void validation();
    void shownTableIsAWorkbook();
    void failureIsReportedNotLogged();
    void officeSuitePrintsTheTable();
    void window();

private:
    // Three users and three attestation tests; results in percent:
    //              Охрана труда  Пожарная  Электро
    //   Иванов          75          —        50
    //   Петров         100         66         0
    void addThreeByThree();

    // Created afresh in init() for every test function and every data row, so counts such as
    // loggedTables() start from an empty log.
    std::unique_ptr<TestDatabase> m_db;
    // Released in cleanup() before the database.
    std::unique_ptr<PrivateTemp> m_temp;
};

void TestSummaryTable::initTestCase()
{
    // The Russian locale gives the decimal comma expected in averages such as "87,5%".
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestSummaryTable::init()
{
    m_db = std::make_unique<TestDatabase>();
    // Gives the event log a login before anything can be logged.
    EventLog::setLogin(QStringLiteral("admin"));
    // Shown tables go into a temporary folder of this test's own.
    m_temp = std::make_unique<PrivateTemp>();
}

void TestSummaryTable::cleanup()
{
    m_temp.reset();
    // Restores the locale for the next test, because averages() switches it to English for one
    // row.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    m_db.reset();
}

// Worked results: 3 of 4 is 75%, 2 of 4 is 50%, 5 of 5 is 100%, and 2 of 3 is 66% after
// truncation. The first user has no fire-safety session. The second user's last session was never
// finished.
void TestSummaryTable::addThreeByThree()
{
    const int ivanov = m_db->addUser(QStringLiteral("Иванов И. И."), QStringLiteral("ivanov"), QString());
    const int petrov = m_db->addUser(QStringLiteral("Петров П. П."), QStringLiteral("petrov"), QString());
    const int safety = m_db->addTest(QStringLiteral("Охрана труда"), 1);
    const int fire = m_db->addTest(QStringLiteral("Пожарная безопасность"), 1);
    const int power = m_db->addTest(QStringLiteral("Электробезопасность"), 1);
    addSession(ivanov, safety, right(may(4), 4, 3));
    addSession(ivanov, power, right(may(5), 4, 2));
    addSession(petrov, safety, right(may(1), 5, 5));
    addSession(petrov, fire, right(may(2), 3, 2));
    // Expected to show "0%" rather than an empty cell, with its own date 03.05 in the note.
    addSession(petrov, power, right(may(3), 4, QVariant())); // never finished
}

// The value column holds a percent string for type 1, a qint64 for type 2, and an invalid QVariant
// where no result is expected.
void TestSummaryTable::latestResult_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<Session>>("sessions"); // in the order they were taken
    QTest::addColumn<std::optional<Period>>("period");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("note");

    // An empty optional stands for "no period": sessions of every date count.
    const std::optional<Period> always;
    const QString taken = QStringLiteral("Дата тестирования: %1.05.2026");
    QTest::addRow("3 of 4") << 1 << QList<Session>{right(may(4), 4, 3)} << always << QVariant("75%")
                            << taken.arg("04");
    // 2 of 3 is 66.67; the expectation "66%" shows the percentage is truncated, not rounded.
    QTest::addRow("2 of 3 truncated")
        << 1 << QList<Session>{right(may(4), 3, 2)} << always << QVariant("66%") << taken.arg("04");
    // The later session, 1 of 4, gives 25%; the earlier 4 of 4 is ignored.
    QTest::addRow("latest of two") << 1 << QList<Session>{right(may(1), 4, 4), right(may(3), 4, 1)} << always
                                   << QVariant("25%") << taken.arg("03");
    // The session taken last counts, whatever date it carries.
    QTest::addRow("taken last, dated earlier")
        << 1 << QList<Session>{right(may(3), 4, 4), right(may(1), 4, 1)} << always << QVariant("25%")
        << taken.arg("01");
    // A latest session left unfinished still counts, as 0%, and its date goes in the note.
    QTest::addRow("newest never finished is 0")
        << 1 << QList<Session>{right(may(1), 4, 4), right(may(3), 4, QVariant())} << always << QVariant("0%")
        << taken.arg("03");
    // A session that asked no questions is passed over, so the previous one, 3 of 4, gives 75% and
    // its date.
    QTest::addRow("newest asked nothing: the one before counts")
        << 1 << QList<Session>{right(may(1), 4, 3), right(may(3), 0, QVariant())} << always << QVariant("75%")
        << taken.arg("01");
    // When every session asked nothing, the cell stays empty with the no-result note, even though
    // one of them has a right-answer count of 0.
    QTest::addRow("only sessions that asked nothing")
        << 1 << QList<Session>{right(may(3), 0, QVariant()), right(may(4), 0, 0)} << always << QVariant()
        << kNoResultNow;
    QTest::addRow("no session") << 1 << QList<Session>{} << always << QVariant() << kNoResultNow;
    // The period ends on the 6th, so the session on the 7th is left out and the one on the 1st, 2
    // of 4, gives 50%.
    QTest::addRow("period leaves the later one out")
        << 1 << QList<Session>{right(may(1), 4, 2), right(may(7), 4, 4)}
        << std::optional<Period>(Period{may(1), may(6)}) << QVariant("50%") << taken.arg("01");
    // A session one day before the period's start is excluded. The note then names the period
    // instead of the current time.
    QTest::addRow("taken the day before the period")
        << 1 << QList<Session>{right(QDate(2026, 4, 30), 4, 4)}
        << std::optional<Period>(Period{may(1), may(6)}) << QVariant()
        << QStringLiteral("Нет результата в период с 01.05.2026 по 06.05.2026");
    // Both ends of the period are inclusive: a period of just the 6th keeps only that day's
    // session, 2 of 4 = 50%.
    QTest::addRow("one-day period") << 1
                                    << QList<Session>{right(may(5), 4, 1), right(may(6), 4, 2),
                                                      right(may(7), 4, 3)}
                                    << std::optional<Period>(Period{may(6), may(6)}) << QVariant("50%")
                                    << taken.arg("06");
    // Sessions on both sides of the period but none inside it give an empty cell with the period
    // note.
    QTest::addRow("nothing in the period")
        << 1 << QList<Session>{right(may(1), 4, 2), right(may(4), 4, 2)}
        << std::optional<Period>(Period{may(2), may(3)}) << QVariant()
        << QStringLiteral("Нет результата в период с 02.05.2026 по 03.05.2026");
    // For points tests the raw score of the latest session is shown as an integer, here 12.
    QTest::addRow("points of the latest") << 2 << QList<Session>{points(may(1), 5, 7), points(may(2), 5, 12)}
                                          << always << QVariant(qint64(12)) << taken.arg("02");
    QTest::addRow("points never finished are 0")
        << 2 << QList<Session>{points(may(1), 5, 7), points(may(2), 5, QVariant())} << always
        << QVariant(qint64(0)) << taken.arg("02");
    // A points session that asked nothing is skipped like a percent one, so the earlier 7 counts.
    QTest::addRow("points: asked nothing is skipped")
        << 2 << QList<Session>{points(may(1), 5, 7), points(may(2), 0, QVariant())} << always
        << QVariant(qint64(7)) << taken.arg("01");
}

// Puts the data row's sessions among sessions belonging to other users and tests. The expected
// cell can only come out right if both the user and the test are filtered.
void TestSummaryTable::latestResult()
{
    QFETCH(int, type);
    QFETCH(QList<Session>, sessions);
    QFETCH(std::optional<Period>, period);
    QFETCH(QVariant, value);
    QFETCH(QString, note);
    const int user = m_db->addUser(QStringLiteral("Иванов И. И."), QStringLiteral("ivanov"), QString());
    const int other = m_db->addUser(QStringLiteral("Петров П. П."), QStringLiteral("petrov"), QString());
    const int test = m_db->addTest(QStringLiteral("Охрана труда"), type);
    const int otherTest = m_db->addTest(QStringLiteral("Другой"), type);
    // Sessions of the user on another test, and of another user on this test, later than all.
    addSession(other, test, {may(6), 10, 9, 9});
    addSession(user, otherTest, {may(6), 10, 9, 9});
    for (const Session& session : sessions)
        addSession(user, test, session);

    const Spreadsheet sheet =
        table(TestType(type), {QStringLiteral("Иванов И. И.")}, {QStringLiteral("Охрана труда")}, period);
    // Row 1 holds the title and row 2 the headers, so row 3 is the first user. Column 2 holds the
    // name and column 3 the first chosen test.
    QCOMPARE(sheet.value(3, 2), QVariant(QStringLiteral("Иванов И. И.")));
    QCOMPARE(sheet.value(3, 3), value);
    QCOMPARE(sheet.comment(3, 3), note);
}

void TestSummaryTable::tableLayout()
{
    addThreeByThree();
    const QStringList tests{QStringLiteral("Охрана труда"), QStringLiteral("Пожарная безопасность"),
                            QStringLiteral("Электробезопасность")};
    const Spreadsheet sheet =
        table(TestType::Attestation, {QStringLiteral("Иванов И. И."), QStringLiteral("Петров П. П.")}, tests);
    QCOMPARE(sheet.name(), QStringLiteral("Аттестация"));

    // The title: a red bold first line, the second one small, black and plain.
    const QString firstLine = QStringLiteral("Сводная таблица результатов тестирования\n");
    const QString secondLine =
        QStringLiteral("Проценты правильных ответов по состоянию на 06.05.2026 - 10:00:00");
    // The cell value is both title lines joined; fragments() splits them again so each line can be
    // checked with its own style.
    QCOMPARE(sheet.value(1, 1), QVariant(firstLine + secondLine));
    const QList<Spreadsheet::Fragment> title = sheet.fragments(1, 1);
    QCOMPARE(title.size(), 2);
    QCOMPARE(title[0].text, firstLine);
    QCOMPARE(title[0].style, (Spreadsheet::Style{"Arial", 16, true, 255, Spreadsheet::Top, 0}));
    QCOMPARE(title[1].text, secondLine);
    QCOMPARE(title[1].style, (Spreadsheet::Style{"Arial", 10, false, 0, Spreadsheet::Top, 0}));
    QCOMPARE(sheet.rowHeight(1), 36.0);
    // The title cell is merged across row 1 from column 1 to column 26.
    QCOMPARE(sheet.merges(), (QList<Spreadsheet::Range>{{1, 1, 1, 26}}));

    // Headers: bold, centred vertically; the user column dark blue but its header black.
    QCOMPARE(sheet.value(2, 1), QVariant(QStringLiteral("№")));
    QCOMPARE(sheet.value(2, 2), QVariant(QStringLiteral("Пользователь")));
    for (int i = 0; i < tests.size(); ++i)
        QCOMPARE(sheet.value(2, 3 + i), QVariant(tests[i]));
    // A title longer than its column wraps, and its row grows past the 20 points given.
    QVERIFY(sheet.wraps(2, 4));
    QVERIFY(!sheet.wraps(2, 3));
    QVERIFY(sheet.rowHeight(2).value() > 20.0);
    QCOMPARE(sheet.style(2, 4),
             (Spreadsheet::Style{"Arial", 10, true, 0, Spreadsheet::VCentre, Spreadsheet::HCentre}));
    QCOMPARE(sheet.style(2, 2), (Spreadsheet::Style{"Arial", 10, true, 0, Spreadsheet::VCentre, 0}));
    // The name cell in a user row is bold and has a colour different from the header in row 2, and
    // it is not vertically centred.
    QCOMPARE(sheet.style(3, 2), (Spreadsheet::Style{"Arial", 10, true, 8388608, 0, 0}));
    QCOMPARE(sheet.style(3, 1), (Spreadsheet::Style{"Arial", 10, false, 0, 0, 0}));
    // Result cells are centred horizontally.
    QCOMPARE(sheet.style(3, 5).horizontal, int(Spreadsheet::HCentre));

    // Rows: the ordinal as a number, the name, the results; the missing one empty with its note.
    const QList<QVariant> ivanov{qint64(1), "Иванов И. И.", "75%", QVariant(), "50%"};
    const QList<QVariant> petrov{qint64(2), "Петров П. П.", "100%", "66%", "0%"};
    for (int column = 1; column <= 5; ++column) {
        QCOMPARE(sheet.value(3, column), ivanov[column - 1]);
        QCOMPARE(sheet.value(4, column), petrov[column - 1]);
    }
    QCOMPARE(sheet.comment(3, 3), QStringLiteral("Дата тестирования: 04.05.2026"));
    QCOMPARE(sheet.comment(3, 4), kNoResultNow);
    QCOMPARE(sheet.comment(4, 5), QStringLiteral("Дата тестирования: 03.05.2026"));

    // Two empty rows, then the averages of those with a result in each column.
    for (int column = 1; column <= 5; ++column) {
        QVERIFY(!sheet.value(5, column).isValid());
        QVERIFY(!sheet.value(6, column).isValid());
    }
    // Averages count only users with a result in the column. (75+100)/2 = 87.5 shows as "87,5%".
    // Fire safety has only 66. (50+0)/2 = 25, because the unfinished 0% counts.
    const QList<QVariant> averages{QVariant(), "Средний %", "87,5%", "66%", "25%"};
    for (int column = 1; column <= 5; ++column)
        QCOMPARE(sheet.value(7, column), averages[column - 1]);
    QCOMPARE(sheet.style(7, 2).color, 0);
    // The selection lies on the averages row at column 5. scoredTable() expects column 5 too,
    // though it has only one test column.
    QCOMPARE(sheet.selected(), (Spreadsheet::Range{7, 5, 7, 5}));

    // Nothing below the averages but the chart, which reads the tests' names and the averages as
    // numbers from the hidden chart data.
    QCOMPARE(sheet.lastRow(), 7);
    const QList<QVariant> names{"Охрана труда", "Пожарная безопасность", "Электробезопасность"};
    // The chart reads the averages as doubles, while the averages row holds formatted text.
    const QList<QVariant> numbers{87.5, 66.0, 25.0};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(sheet.chartValue(1, i + 1), names[i]);
        QCOMPARE(sheet.chartValue(2, i + 1), numbers[i]);
    }
    const QList<Spreadsheet::ColumnChart> charts = sheet.charts();
    QCOMPARE(charts.size(), 1);
    QCOMPARE(charts[0].title, QStringLiteral("Средний %"));
    // Chart-data row 1, columns 1 to 3, holds the categories; row 2 holds the values.
    // shownTableIsAWorkbook() checks that these appear as A1:C1 and A2:C2 of the hidden sheet.
    QCOMPARE(charts[0].categories, (Spreadsheet::Range{1, 1, 1, 3}));
    QCOMPARE(charts[0].values, (Spreadsheet::Range{2, 1, 2, 3}));
    // The chart is placed at row 9, column 2, two rows below the averages.
    QCOMPARE(charts[0].row, 9);
    QCOMPARE(charts[0].column, 2);

    // Widths are fitted: the long title is wider than a percentage column.
    QVERIFY(sheet.columnWidth(2).has_value());
    // Column widths follow content: the wrapped fire-safety column ends up wider than the ordinal
    // column.
    QVERIFY(sheet.columnWidth(4).value() > sheet.columnWidth(1).value());
    // Printed one page wide with the headers atop every page.
    QCOMPARE(sheet.pageSetup(), (Spreadsheet::PageSetup{Spreadsheet::PageSetup::Orientation::ByWidth, 1, 2}));
}

// A title of 300 characters: its column stops at a printable width and the title wraps in it,
// its row as tall as the lines; the chart names it shortened.
void TestSummaryTable::longTestTitle()
{
    // The title is built by appending numbered words until it reaches at least 300 characters,
    // then the trailing space is trimmed.
    const int user = m_db->addUser(QStringLiteral("Иванов И. И."), QStringLiteral("ivanov"), QString());
    QString title;
    for (int i = 1; title.size() < 300; ++i)
        title += QStringLiteral("слово%1 ").arg(i);
    title = title.trimmed();
    addSession(user, m_db->addTest(title, 1), right(may(1), 4, 3));
    const Spreadsheet sheet = table(TestType::Attestation, {QStringLiteral("Иванов И. И.")}, {title});

    // The failure message prints the actual width so an overshoot can be read directly.
    QVERIFY2(sheet.columnWidth(3).value() <= 20, qPrintable(QString::number(sheet.columnWidth(3).value())));
    QVERIFY(sheet.wraps(2, 3));
    QVERIFY(!sheet.wraps(2, 2));
    // A row more than 100 high shows the wrapped title was given room for all its lines.
    QVERIFY(sheet.rowHeight(2).value() > 100);
    const QString label = sheet.chartValue(1, 1).toString();
    // The chart label is cut to kMaxChartLabelLength characters, ending in an ellipsis (U+2026),
    // with the rest a prefix of the title.
    QCOMPARE(label.size(), Spreadsheet::kMaxChartLabelLength);
    QVERIFY(label.endsWith(QChar(0x2026)));
    QVERIFY(title.startsWith(label.chopped(1)));
    // The printed columns end with the table and its chart.
    QVERIFY(sheet.printArea().lastColumn < 10);
    QVERIFY(!sheet.landscape());

    // The in-memory checks above run even without the office tools. Only the printing part is
    // skipped.
    if (const QString missing = OfficeSuite::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable("not installed: " + missing));
    const QString file = m_db->folder() + QStringLiteral("/Длинный.xlsx");
    sheet.saveAs(file);
    QString error;
    const QString printed = OfficeSuite::printedText(file, m_db->folder(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Expects the same single form feed that officeSuitePrintsTheTable() expects for a table
    // fitting one printed page.
    QCOMPARE(printed.count(u'\f'), 1);
    // Checks the title's first and last words and the 75% result, so the wrapped title must print
    // in full.
    for (const QString& word : {title.section(u' ', 0, 0), title.section(u' ', -1), QStringLiteral("75%")})
        QVERIFY2(printed.contains(word), qPrintable(word + u'\n' + printed));
}

// One user with 17 points: the averages row is 2 + 1 + 3 = 6, and row 7 stays empty.
void TestSummaryTable::scoredTable()
{
    const int user = m_db->addUser(QStringLiteral("Иванов И. И."), QStringLiteral("ivanov"), QString());
    const int test = m_db->addTest(QStringLiteral("Лидерство"), 2);
    addSession(user, test, points(may(2), 10, 17));
    const Spreadsheet sheet =
        table(TestType::Scored, {QStringLiteral("Иванов И. И.")}, {QStringLiteral("Лидерство")});

    QCOMPARE(sheet.name(), QStringLiteral("Начисление баллов"));
    const QString secondLine =
        QStringLiteral("Количественные значения начисленных баллов по состоянию на 06.05.2026 - 10:00:00");
    QCOMPARE(sheet.value(1, 1),
             QVariant(QStringLiteral("Сводная таблица результатов тестирования\n") + secondLine));
    QCOMPARE(sheet.fragments(1, 1).last().text, secondLine);
    QCOMPARE(sheet.fragments(1, 1).last().style.fontSize, 10.0);
    QCOMPARE(sheet.value(3, 3), QVariant(qint64(17)));
    QCOMPARE(sheet.value(6, 2), QVariant(QStringLiteral("Средний балл")));
    // The average of points is an integer like the results, while the chart value below is the
    // double 17.0.
    QCOMPARE(sheet.value(6, 3), QVariant(qint64(17)));
    QVERIFY(!sheet.value(7, 2).isValid());
    QCOMPARE(sheet.charts().size(), 1);
    QCOMPARE(sheet.charts()[0].title, QStringLiteral("Средний балл"));
    QCOMPARE(sheet.charts()[0].values, (Spreadsheet::Range{2, 1, 2, 1}));
    QCOMPARE(sheet.chartValue(2, 1), QVariant(17.0));
    QCOMPARE(sheet.selected(), (Spreadsheet::Range{6, 5, 6, 5}));
}

// Percent rows use 100 questions, so a result of n right answers is exactly n%. Points rows use
// the number as the score.
void TestSummaryTable::averages_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QList<int>>("results"); // percent right of 100 questions, or points
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QVariant>("average");
    QTest::addColumn<double>("charted");
    const auto ru = QLocale::Russian;
    QTest::addRow("66 and 67") << 1 << QList<int>{66, 67} << ru << QVariant("66,5%") << 66.5;
    QTest::addRow("point in an English locale")
        << 1 << QList<int>{66, 67} << QLocale::English << QVariant("66.5%") << 66.5;
    // Exactly 4.6, which binary fractions would truncate to 4.59.
    QTest::addRow("4, 4, 5, 5, 5") << 1 << QList<int>{4, 4, 5, 5, 5} << ru << QVariant("4,6%") << 4.6;
    // 199/3 = 66.333…, truncated to two decimals: "66,33%".
    QTest::addRow("truncated to hundredths")
        << 1 << QList<int>{66, 66, 67} << ru << QVariant("66,33%") << 66.33;
    // Nineteen results of 2 plus one of 1 give 39/20 = 1.95.
    QTest::addRow("hundredths below ten") << 1 << (QList<int>(19, 2) << 1) << ru << QVariant("1,95%") << 1.95;
    // Ninety-nine zeros and one 1 give 1/100 = 0.01, the smallest non-zero average with 100
    // results.
    QTest::addRow("one hundredth") << 1 << (QList<int>(99, 0) << 1) << ru << QVariant("0,01%") << 0.01;
    // A whole average is written with no decimals.
    QTest::addRow("whole") << 1 << QList<int>{75, 25} << ru << QVariant("50%") << 50.0;
    // Points average 7/2 = 3.5, truncated to 3.
    QTest::addRow("points 3 and 4 truncated") << 2 << QList<int>{3, 4} << ru << QVariant(qint64(3)) << 3.0;
    QTest::addRow("points 4, 4, 5, 5, 5")
        << 2 << QList<int>{4, 4, 5, 5, 5} << ru << QVariant(qint64(4)) << 4.0;
    // -7/2 = -3.5 gives -3: truncation toward zero, not rounding down to -4.
    QTest::addRow("negative points toward zero")
        << 2 << QList<int>{-3, -4} << ru << QVariant(qint64(-3)) << -3.0;
}

void TestSummaryTable::averages()
{
    QFETCH(int, type);
    QFETCH(QList<int>, results);
    QFETCH(QLocale::Language, language);
    QFETCH(QVariant, average);
    QFETCH(double, charted);
    const int test = m_db->addTest(QStringLiteral("Тест"), type);
    QStringList users;
    {
        // Groups the many inserts into one transaction, committed before the table is built.
        Transaction transaction(Database::instance());
        for (int i = 0; i < results.size(); ++i) {
            // User names get a three-digit number, e.g. i = 7 gives "Пользователь 007".
            users << QStringLiteral("Пользователь %1").arg(i, 3, 10, QLatin1Char('0'));
            const int user = m_db->addUser(users.last(), QStringLiteral("u%1").arg(i), QString());
            addSession(user, test,
                       type == 1 ? right(may(1), 100, results[i]) : points(may(1), 10, results[i]));
        }
        transaction.commit();
    }
    // The locale is switched only after the data is in place; cleanup() switches it back.
    QLocale::setDefault(QLocale(language));

    const Spreadsheet sheet = table(TestType(type), users, {QStringLiteral("Тест")});
    // E.g. two results: 2 + 2 + 3 = row 7.
    const int averagesRow = 2 + int(results.size()) + 3;
    QCOMPARE(sheet.value(averagesRow, 3), average);
    // The chart values range tells which chart-data cell holds this column's average.
    const Spreadsheet::ColumnChart chart = sheet.charts().value(0);
    QCOMPARE(sheet.chartValue(chart.values.firstRow, chart.values.firstColumn).toDouble(), charted);
}

void TestSummaryTable::noResultsNoChart()
{
    const int user = m_db->addUser(QStringLiteral("Иванов И. И."), QStringLiteral("ivanov"), QString());
    const int test = m_db->addTest(QStringLiteral("Охрана труда"), 1);
    m_db->addTest(QStringLiteral("Пожарная безопасность"), 1);
    addSession(user, test, right(may(1), 4, 4));
    // This period excludes the only session, on the 1st, so both test columns end up without a
    // result.
    const std::optional<Period> period = Period{may(2), may(3)};

    // A column without any result has no average; a table without any has no chart either.
    const Spreadsheet sheet =
        table(TestType::Attestation, {QStringLiteral("Иванов И. И.")},
              {QStringLiteral("Охрана труда"), QStringLiteral("Пожарная безопасность")}, period);
    // The averages label is still written on row 6 even when every average is empty.
    QCOMPARE(sheet.value(6, 2), QVariant(QStringLiteral("Средний %")));
    QVERIFY(!sheet.value(6, 3).isValid());
    QVERIFY(!sheet.value(6, 4).isValid());
    QVERIFY(sheet.charts().isEmpty());
}

void TestSummaryTable::asManyTestColumnsAsChecked()
{
    const int user = m_db->addUser(QStringLiteral("Иванов И. И."), QStringLiteral("ivanov"), QString());
    QStringList tests;
    {
        Transaction transaction(Database::instance());
        // 520 test columns. Results i % 101 stay within 0–100; for i = 520 that is 15, so the last
        // column shows 15%.
        for (int i = 1; i <= 520; ++i) {
            tests << QStringLiteral("Тест %1").arg(i, 3, 10, QLatin1Char('0'));
            addSession(user, m_db->addTest(tests.last(), 1), right(may(1), 100, i % 101));
        }
        transaction.commit();
    }
    const Spreadsheet sheet = table(TestType::Attestation, {QStringLiteral("Иванов И. И.")}, tests);
    // The 520th test sits in column 2 + 520 = 522.
    QCOMPARE(sheet.value(2, 522), QVariant(QStringLiteral("Тест 520")));
    QCOMPARE(sheet.value(3, 522), QVariant(QStringLiteral("15%")));
    // One user puts the averages on row 6, where the single 15% is also the average.
    QCOMPARE(sheet.value(6, 522), QVariant(QStringLiteral("15%")));
    QCOMPARE(sheet.charts().value(0).categories, (Spreadsheet::Range{1, 1, 1, 520}));
    QCOMPARE(sheet.chartValue(1, 520), QVariant(QStringLiteral("Тест 520")));
    // So many columns print on pages turned sideways, still one page wide.
    QVERIFY(sheet.landscape());
}

void TestSummaryTable::choicesOffered()
{
    // With an empty database no users are offered, and the day range is the given date at both
    // ends.
    QCOMPARE(SummaryTable::users(), QStringList());
    QCOMPARE(SummaryTable::sessionDays(may(6)).first, may(6));
    QCOMPARE(SummaryTable::sessionDays(may(6)).last, may(6));

    // Ordinary users with sessions only, in the Russian order (Ё beside Е).
    const int zh = m_db->addUser(QStringLiteral("Жуков"), QStringLiteral("zh"), QString());
    const int yo = m_db->addUser(QStringLiteral("Ёлкин"), QStringLiteral("yo"), QString());
    const int ye = m_db->addUser(QStringLiteral("Егоров"), QStringLiteral("ye"), QString());
    const int admin =
        m_db->addUser(QStringLiteral("Администратор"), QStringLiteral("adm"), QString(), QStringLiteral("A"));
    const int editor =
        m_db->addUser(QStringLiteral("Редактор"), QStringLiteral("ed"), QString(), QStringLiteral("S"));
    m_db->addUser(QStringLiteral("Без сессий"), QStringLiteral("none"), QString());
    const int safety = m_db->addTest(QStringLiteral("Охрана труда"), 1);
    const int fire = m_db->addTest(QStringLiteral("Пожарная безопасность"), 1);
    // A test without sessions, and the type-3 test, are expected in neither list.
    m_db->addTest(QStringLiteral("Не начатый"), 1);
    const int leadership = m_db->addTest(QStringLiteral("Лидерство"), 2);
    const int survey = m_db->addTest(QStringLiteral("Опрос"), 3);
    addSession(zh, fire, right(may(3), 4, 4));
    addSession(yo, safety, right(may(2), 4, 4));
    addSession(ye, leadership, points(may(4), 4, 4));
    addSession(admin, safety, right(QDate(2026, 3, 1), 4, 4));
    addSession(editor, fire, right(may(1), 4, 4));
    addSession(ye, survey, {QDate(2026, 6, 1), 4, QVariant(), QVariant()});

    QCOMPARE(SummaryTable::users(), (QStringList{"Егоров", "Ёлкин", "Жуков"}));
    QCOMPARE(SummaryTable::tests(TestType::Attestation),
             (QStringList{"Охрана труда", "Пожарная безопасность"}));
    QCOMPARE(SummaryTable::tests(TestType::Scored), QStringList{"Лидерство"});
    // The days of every session, of any type and anyone.
    QCOMPARE(SummaryTable::sessionDays(may(6)).first, QDate(2026, 3, 1));
    QCOMPARE(SummaryTable::sessionDays(may(6)).last, QDate(2026, 6, 1));
}

// Counts of chosen users and tests. An empty expected message means the choices pass.
void TestSummaryTable::validation_data()
{
    QTest::addColumn<int>("users");
    QTest::addColumn<int>("tests");
    QTest::addColumn<std::optional<Period>>("period");
    QTest::addColumn<QString>("message");
    const QString nobody = QStringLiteral("Для получения сводной таблицы результатов необходимо\nуказать по "
                                          "крайней мере одного пользователя и один тест.");
    const QString wrongPeriod = QStringLiteral("Временной период тестирования задан неверно.");
    const std::optional<Period> always;
    QTest::addRow("no user") << 0 << 2 << always << nobody;
    QTest::addRow("no test") << 3 << 0 << always << nobody;
    // With nothing chosen, the missing-choice message wins over the wrong period.
    QTest::addRow("neither, with a wrong period")
        << 0 << 0 << std::optional<Period>(Period{may(5), may(4)}) << nobody;
    QTest::addRow("end before begin")
        << 1 << 1 << std::optional<Period>(Period{may(5), may(4)}) << wrongPeriod;
    // A period whose end equals its start is accepted.
    QTest::addRow("one day") << 1 << 1 << std::optional<Period>(Period{may(5), may(5)}) << QString();
    QTest::addRow("no period") << 1 << 1 << always << QString();
}

void TestSummaryTable::validation()
{
    QFETCH(int, users);
    QFETCH(int, tests);
    QFETCH(std::optional<Period>, period);
    QFETCH(QString, message);
    QCOMPARE(SummaryTable::validationMessage(users, tests, period), message);
}

// Shows the table through the fake message box and opener. Success means no message, one log entry
// and one opened file.
void TestSummaryTable::shownTableIsAWorkbook()
{
    addThreeByThree();
    FakeMessages messages;
    FakeOpener opener;
    QVERIFY(SummaryTable::show({TestType::Attestation,
                                {QStringLiteral("Иванов И. И."), QStringLiteral("Петров П. П.")},
                                {QStringLiteral("Охрана труда"), QStringLiteral("Пожарная безопасность"),
                                 QStringLiteral("Электробезопасность")},
                                std::nullopt,
                                kNow}));
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(loggedTables(), 1);
    QCOMPARE(opener.opened.size(), 1);
    const QString file = opener.opened[0].toLocalFile();
    QVERIFY2(file.endsWith(QStringLiteral("/Сводная таблица результатов.xlsx")), qPrintable(file));

    const ZipArchive archive(file);
    QVERIFY(archive.read("xl/workbook.xml").contains("<sheet name=\"Аттестация\""));
    const QString strings = QString::fromUtf8(archive.read("xl/sharedStrings.xml"));
    // A text may start right after "<t>" or after any element opening ending in ">", so both forms
    // are accepted.
    for (const QString& text :
         QStringList{"Пользователь", "Охрана труда", "Электробезопасность", "Петров П. П.", "75%", "66%",
                     "Средний %", "87,5%", "Сводная таблица результатов тестирования"})
        QVERIFY2(strings.contains(QStringLiteral("<t>") + text) ||
                     strings.contains(QStringLiteral(">") + text),
                 qPrintable(text));
    const QString comments = QString::fromUtf8(archive.read("xl/comments1.xml"));
    QVERIFY2(comments.contains(QStringLiteral("Дата тестирования: 04.05.2026")), qPrintable(comments));
    QVERIFY2(comments.contains(kNoResultNow), qPrintable(comments));
    // D3 is row 3, column 4: the first user's missing fire-safety result, which carries the note.
    QVERIFY(comments.contains(QStringLiteral("<comment ref=\"D3\"")));
    const QString chart = QString::fromUtf8(archive.read("xl/charts/chart1.xml"));
    QVERIFY2(chart.contains(QStringLiteral("<c:f>'Данные диаграммы'!$A$1:$C$1</c:f>")), qPrintable(chart));
    QVERIFY2(chart.contains(QStringLiteral("<c:f>'Данные диаграммы'!$A$2:$C$2</c:f>")), qPrintable(chart));
    // The chart data is a second sheet, hidden; the report is the sheet that prints.
    const QString workbook = QString::fromUtf8(archive.read("xl/workbook.xml"));
    QVERIFY2(workbook.contains(QStringLiteral("<sheet name=\"Данные диаграммы\" sheetId=\"2\" state=\"hidden\"")),
             qPrintable(workbook));
}

void TestSummaryTable::failureIsReportedNotLogged()
{
    addThreeByThree();
    FakeMessages messages;
    FakeOpener opener;
    // With no application and no viewer the table cannot be shown. show() must return false,
    // report one error, and log nothing.
    opener.hasApplication = false;
    DocumentViewing::setViewer(nullptr); // nothing to show it with
    QVERIFY(!SummaryTable::show({TestType::Attestation,
                                 {QStringLiteral("Иванов И. И.")},
                                 {QStringLiteral("Охрана труда")},
                                 std::nullopt,
                                 kNow}));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.last().caption, QStringLiteral("Ошибка"));
    QVERIFY2(
        messages.last().text.startsWith(QStringLiteral("Не удалось показать «Сводная таблица результатов»")),
        qPrintable(messages.last().text));
    QCOMPARE(loggedTables(), 0);
}

void TestSummaryTable::officeSuitePrintsTheTable()
{
    if (const QString missing = OfficeSuite::missingTools(); !missing.isEmpty())
        QSKIP(qPrintable("not installed: " + missing));
    addThreeByThree();
    // Two columns, so that the table fits on one printed page.
    const Spreadsheet sheet =
        table(TestType::Attestation, {QStringLiteral("Иванов И. И."), QStringLiteral("Петров П. П.")},
              {QStringLiteral("Охрана труда"), QStringLiteral("Пожарная безопасность")});
    const QString file = m_db->folder() + QStringLiteral("/Сводная.xlsx");
    sheet.saveAs(file);
    QString error;
    const QString printed = OfficeSuite::printedText(file, m_db->folder(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(printed.count(u'\f'), 1);
    // Returns the first expected text not found in order. "Пожарная" before "Пользователь" and
    // "безопасность" after "Охрана труда" match a heading wrapped over two lines.
    const QString missing = OfficeSuite::firstMissingInOrder(
        printed,
        {"Сводная таблица результатов тестирования", "Проценты правильных ответов по состоянию на 06.05.2026",
         "Пожарная", "Пользователь", "Охрана труда", "безопасность", "Иванов И. И.", "75%", "Петров П. П.",
         "100%", "66%", "Средний %", "87,5%", "66%",
         // The chart of the averages, its columns named after the tests.
         "Средний %", "Охрана труда", "Пожарная безопас"});
    QVERIFY2(missing.isEmpty(), qPrintable(missing + u'\n' + printed));
    // Its numbers are on the hidden sheet, not printed.
    QVERIFY2(!printed.contains(QStringLiteral("диаграмм")), qPrintable(printed));
    QVERIFY2(!printed.contains(QStringLiteral("87.5")), qPrintable(printed));
}

void TestSummaryTable::window()
{
    addThreeByThree();
    const int admin =
        m_db->addUser(QStringLiteral("Администратор"), QStringLiteral("adm"), QString(), QStringLiteral("A"));
    const int leadership = m_db->addTest(QStringLiteral("Лидерство"), 2);
    // An administrator's points session on 20 April: the administrator and the points test stay
    // out of the lists, but the begin calendar still starts at that date.
    addSession(admin, leadership, points(QDate(2026, 4, 20), 4, 4));
    FakeClock clock;
    FakeMessages messages;
    FakeOpener opener;
    ResultTableForm form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.windowTitle(), QStringLiteral("Формирование сводной таблицы результатов"));
    QCOMPARE(form.minimumSize(), QSize(603, 398));
    auto* pages = child<QTabWidget>(form, "PageControl");
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->tabText(0), QStringLiteral("Тесты "));
    QCOMPARE(pages->tabText(1), QStringLiteral("Пользователи "));
    QCOMPARE(pages->tabText(2), QStringLiteral("Прочее "));
    auto* getTable = child<QPushButton>(form, "GetTableBtn");
    // Being the default button, it is the one activated by the Return key later on.
    QVERIFY(getTable->isDefault());
    QCOMPARE(form.focusWidget(), getTable);

    // Everything with sessions is listed and ticked; the calendars span every session.
    auto* tests = child<QListWidget>(form, "TestCheckList");
    auto* users = child<QListWidget>(form, "UserCheckList");
    QCOMPARE(itemTexts(tests), (QStringList{"Охрана труда", "Пожарная безопасность", "Электробезопасность"}));
    QCOMPARE(ResultTableForm::checkedItems(tests), itemTexts(tests));
    QCOMPARE(itemTexts(users), (QStringList{"Иванов И. И.", "Петров П. П."}));
    QCOMPARE(ResultTableForm::checkedItems(users), itemTexts(users));
    auto* begin = child<RussianCalendar>(form, "BeginDate");
    auto* end = child<RussianCalendar>(form, "EndDate");
    QCOMPARE(begin->selectedDate(), QDate(2026, 4, 20));
    // The end is the 5th, the date of the last session.
    QCOMPARE(end->selectedDate(), may(5));

    // The type lists its own tests; going back ticks every test again.
    tests->item(1)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(child<QRadioButton>(form, "TestType2"), Qt::LeftButton);
    QCOMPARE(itemTexts(tests), QStringList{"Лидерство"});
    QTest::mouseClick(child<QRadioButton>(form, "TestType1"), Qt::LeftButton);
    QCOMPARE(ResultTableForm::checkedItems(tests).size(), 3);

    // The context menu acts on the list it was opened on.
    auto* menu = child<QMenu>(form, "CheckListMenu");
    // Brings the list's tab forward, sends a context-menu event at the first item, checks the two
    // commands, triggers the chosen one, then hides the menu.
    auto useMenu = [&](QListWidget* list, const QString& command) {
        pages->setCurrentWidget(list->parentWidget());
        const QPoint at = list->visualItemRect(list->item(0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list->viewport(), &event);
        QTRY_VERIFY(menu->isVisible());
        QStringList commands;
        for (QAction* action : menu->actions())
            commands << action->text();
        QCOMPARE(commands, (QStringList{"Отметить все", "Снять отметки"}));
        menu->actions().at(commands.indexOf(command))->trigger();
        menu->hide();
    };
    useMenu(users, QStringLiteral("Снять отметки"));
    // Clearing one list leaves the other untouched.
    QCOMPARE(ResultTableForm::checkedItems(users), QStringList());
    QCOMPARE(ResultTableForm::checkedItems(tests).size(), 3);

    // No user: Enter asks for one and nothing is shown.
    QTest::keyClick(&form, Qt::Key_Return);
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.last().caption, QStringLiteral("Ошибка"));
    QCOMPARE(messages.last().icon, MessageIcon::Warning);
    QVERIFY(messages.last().text.startsWith(
        QStringLiteral("Для получения сводной таблицы результатов необходимо\n")));
    QVERIFY(opener.opened.isEmpty());
    QVERIFY(form.isVisible());

    useMenu(users, QStringLiteral("Отметить все"));
    QCOMPARE(ResultTableForm::checkedItems(users).size(), 2);
    useMenu(tests, QStringLiteral("Снять отметки"));
    QCOMPARE(ResultTableForm::checkedItems(tests), QStringList());
    QCOMPARE(ResultTableForm::checkedItems(users).size(), 2);
    useMenu(tests, QStringLiteral("Отметить все"));
    // Only the third test, electrical safety, stays ticked.
    tests->item(0)->setCheckState(Qt::Unchecked);
    tests->item(1)->setCheckState(Qt::Unchecked);

    // The calendars show while the period is to be used; an end before the beginning is refused.
    pages->setCurrentIndex(2);
    auto* periodUse = child<QCheckBox>(form, "PeriodUse");
    QVERIFY(!child<QWidget>(form, "PeriodPanel")->isVisible());
    QTest::mouseClick(periodUse, Qt::LeftButton);
    QVERIFY(periodUse->isChecked());
    QVERIFY(child<QWidget>(form, "PeriodPanel")->isVisible());
    QVERIFY(begin->isVisible() && end->isVisible());
    begin->setSelectedDate(may(5));
    end->setSelectedDate(may(4));
    // The end is before the begin, so the period message appears as the second message and nothing
    // opens.
    QTest::mouseClick(getTable, Qt::LeftButton);
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(messages.last().text, QStringLiteral("Временной период тестирования задан неверно."));
    QVERIFY(opener.opened.isEmpty());

    // A one-day period: the ticked test and users, with the period in the notes.
    end->setSelectedDate(may(5));
    QTest::mouseClick(getTable, Qt::LeftButton);
    // Still two messages: the table shown successfully added none, and it is logged once.
    QCOMPARE(messages.shown.size(), 2);
    QCOMPARE(opener.opened.size(), 1);
    QCOMPARE(loggedTables(), 1);
    const ZipArchive archive(opener.opened[0].toLocalFile());
    const QString strings = QString::fromUtf8(archive.read("xl/sharedStrings.xml"));
    QVERIFY(strings.contains(QStringLiteral("Электробезопасность")));
    // The unticked tests do not appear anywhere in the workbook's strings.
    QVERIFY(!strings.contains(QStringLiteral("Охрана труда")));
    QVERIFY(strings.contains(QStringLiteral("50%"))); // Иванов's of the 5th
    QVERIFY(QString::fromUtf8(archive.read("xl/comments1.xml"))
                .contains(QStringLiteral("Нет результата в период с 05.05.2026 по 05.05.2026")));

    // Unticking hides the period panel again, and Escape closes the form.
    QTest::mouseClick(periodUse, Qt::LeftButton);
    QVERIFY(!child<QWidget>(form, "PeriodPanel")->isVisible());
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

// Runs every private slot as a test. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestSummaryTable)
#include "tst_summarytable.moc"
