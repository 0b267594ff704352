// The reports on an organisation's data (reportdata.h): the summary table of 500 users × 50 tests,
// the answer statistics and the analysis of one test, the analysis wizard's list of tests, and one
// session's protocol. Each report's reading and building is set beside its floor, the same rows
// read by plain SQLite calls; writing its file is timed on its own. Each figure carries the peak memory it took ("peak_MiB": resident memory above
// what the process held before, which must not grow with the rows read).
#include "floor.h"
#include "ratioreporter.h"
#include "reportdata.h"

#include "platform/database/database.h"
#include "platform/office/spreadsheet.h"
#include "platform/office/textdocument.h"
#include "platform/system/messages.h"
#include "reports/answerstatistics.h"
#include "reports/protocol.h"
#include "reports/resultsanalysis.h"
#include "reports/summarytable.h"

#include <QDir>
#include <QGuiApplication>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <array>
#include <malloc.h>

namespace {

// Users taken into the summary's rows; the columns are every attestation test.
constexpr int kSummaryUsers = 500;

// Prints any message the program shows and ends the process with exit code 1, so no report is
// timed when it would report a problem.
class FailingMessages : public MessageService
{
public:
    MessageAnswer show(const QString&, const QString& text, MessageIcon, MessageButtons) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        std::exit(1);
    }
};

// Filled in main by openReportDatabase before registration; its path, test IDs and session ID feed
// every benchmark below.
ReportData g_data;
QString g_folder;

// Runs the work of one iteration and records the memory it took above the start.
class MemoryMeter
{
public:
    // Built before the timed loop and destroyed after it, so one meter spans all the iterations of
    // a benchmark and its counter is the peak over all of them.
    explicit MemoryMeter(benchmark::State& state) : m_state(state)
    {
        // Memory freed earlier goes back to the system first, so that reusing it shows as growth.
        malloc_trim(0);
        resetPeakMemory();
        m_base = peakMemoryMiB();
    }
    // The counter is written on destruction and clamped at zero when the peak ends up below the
    // starting figure.
    ~MemoryMeter() { m_state.counters["peak_MiB"] = std::max(0.0, peakMemoryMiB() - m_base); }
    MemoryMeter(const MemoryMeter&) = delete;
    MemoryMeter& operator=(const MemoryMeter&) = delete;

private:
    benchmark::State& m_state;
    double m_base = 0;
};

// The request shared by the summary benchmarks: the first 500 user names (fewer if the list is
// shorter), every attestation test, and a fixed "now", so each build gives the same notes.
SummaryTable::Request summaryRequest()
{
    SummaryTable::Request request;
    request.type = TestType::Attestation;
    QStringList users = SummaryTable::users();
    request.users = users.mid(0, kSummaryUsers);
    request.tests = SummaryTable::tests(TestType::Attestation);
    request.now = QDateTime(QDate(2026, 1, 1), QTime(12, 0));
    return request;
}

// A new sheet on each iteration, so each one builds the whole table from the database.
void summaryProgram(benchmark::State& state)
{
    const SummaryTable::Request request = summaryRequest();
    MemoryMeter meter(state);
    for (auto _ : state) {
        Spreadsheet sheet;
        SummaryTable::build(sheet, request);
        benchmark::DoNotOptimize(sheet.value(2, 3));
    }
}

// The table is built once outside the meter; only writing it to summary.xlsx is timed and
// measured.
void summaryFile(benchmark::State& state)
{
    Spreadsheet sheet;
    SummaryTable::build(sheet, summaryRequest());
    const QString path = QDir(g_folder).filePath(QStringLiteral("summary.xlsx"));
    MemoryMeter meter(state);
    for (auto _ : state)
        sheet.saveAs(path);
}

// The program's statements, prepared once, and the table's texts from their rows: the percentage of
// each user's newest session on each test, with its date in the note, or the note of no result.
void summaryFloor(benchmark::State& state)
{
    const SummaryTable::Request request = summaryRequest();
    FloorConnection floor(g_data.path);
    sqlite3_stmt* users = floor.prepare("SELECT ID, Username FROM Users WHERE Status='U'");
    sqlite3_stmt* tests = floor.prepare("SELECT ID, Title FROM Tests WHERE TestType=?1");
    // The newest session is the highest ID per user and test; sessions with QuestionsCount 0 are
    // left out, so the percentage below never divides by zero.
    sqlite3_stmt* sessions = floor.prepare(
        "SELECT User_ID, Test_ID, AttestationDate, QuestionsCount, RightAnswers, Score FROM Attestation WHERE ID "
        "IN (SELECT max(ID) FROM Attestation WHERE QuestionsCount<>0 GROUP BY User_ID, Test_ID) AND Test_ID IN "
        "(SELECT ID FROM Tests WHERE TestType=?1)");
    const QLocale locale;
    // The default note of every cell, carrying the request's date and time; cells that have a
    // session replace it.
    const QString noResult = QStringLiteral("Нет результата по состоянию на ") +
                             locale.toString(request.now.date(), QLocale::ShortFormat) + QStringLiteral(" - ") +
                             locale.toString(request.now.time(), QStringLiteral("HH:mm:ss"));
    const auto text = [](sqlite3_stmt* statement, int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                 sqlite3_column_bytes(statement, column));
    };
    MemoryMeter meter(state);
    for (auto _ : state) {
        // Rows and columns by name, as the request gives them.
        QHash<QString, qint64> userIds;
        while (floor.step(users))
            userIds.insert(text(users, 1), sqlite3_column_int64(users, 0));
        QHash<QString, qint64> testIds;
        sqlite3_bind_int(tests, 1, 1);
        while (floor.step(tests))
            testIds.insert(text(tests, 1), sqlite3_column_int64(tests, 0));
        QHash<qint64, qsizetype> row;
        for (qsizetype u = 0; u < request.users.size(); ++u)
            row.insert(userIds.value(request.users.at(u)), u);
        QHash<qint64, qsizetype> column;
        for (qsizetype t = 0; t < request.tests.size(); ++t)
            column.insert(testIds.value(request.tests.at(t)), t);

        // The cells: a value and a note each.
        const qsizetype width = request.tests.size();
        std::vector<QString> values(size_t(request.users.size() * width));
        std::vector<QString> notes(values.size(), noResult);
        QHash<QByteArray, QString> days;
        sqlite3_bind_int(sessions, 1, 1);
        while (floor.step(sessions)) {
            const auto r = row.constFind(sqlite3_column_int64(sessions, 0));
            const auto c = column.constFind(sqlite3_column_int64(sessions, 1));
            // Sessions of users or tests outside the request have no cell and are skipped.
            if (r == row.cend() || c == column.cend())
                continue;
            // Cells are row-major: user row 3 and test column 4 with 50 tests give cell 154.
            const qsizetype cell = *r * width + *c;
            // Integer percentage of right answers: 7 of 9 gives 700 / 9 = 77, shown as "77%".
            values[size_t(cell)] = QString::number(sqlite3_column_int64(sessions, 4) * 100 /
                                                   sqlite3_column_int64(sessions, 3)) +
                                   u'%';
            const QByteArray stored(reinterpret_cast<const char*>(sqlite3_column_text(sessions, 2)),
                                    sqlite3_column_bytes(sessions, 2));
            // Each distinct stored date text is formatted only once and then reused; its first 10
            // characters are read as an ISO date.
            auto day = days.find(stored);
            if (day == days.end())
                day = days.insert(stored, locale.toString(QDate::fromString(QString::fromLatin1(stored.left(10)),
                                                                            Qt::ISODate),
                                                          QLocale::ShortFormat));
            notes[size_t(cell)] = QStringLiteral("Дата тестирования: ") + *day;
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::DoNotOptimize(notes.data());
    }
}

// Each iteration writes the scored session's protocol into a new document; the character count
// keeps the result in use.
void protocolProgram(benchmark::State& state)
{
    MemoryMeter meter(state);
    for (auto _ : state) {
        TextDocument document;
        SessionProtocol::write(document, g_data.scoredSessionId);
        benchmark::DoNotOptimize(document.document()->characterCount());
    }
}

// The protocol is written once before timing; only saveAs to protocol.docx is timed and measured.
void protocolFile(benchmark::State& state)
{
    TextDocument document;
    SessionProtocol::write(document, g_data.scoredSessionId);
    const QString path = QDir(g_folder).filePath(QStringLiteral("protocol.docx"));
    MemoryMeter meter(state);
    for (auto _ : state)
        document.saveAs(path);
}

// Reads the session row, then the user's name and the test's title by its IDs, the session's
// answers in Num order, and for each scale of the test the result texts whose range holds a fixed
// value.
void protocolFloor(benchmark::State& state)
{
    FloorConnection floor(g_data.path);
    sqlite3_stmt* session = floor.prepare("SELECT * FROM Attestation WHERE ID=?1");
    sqlite3_stmt* names = floor.prepare(
        "SELECT Users.Username, Tests.Title, Tests.TestType FROM Users, Tests WHERE Users.ID=?1 AND Tests.ID=?2");
    sqlite3_stmt* answers = floor.prepare("SELECT * FROM Protocol WHERE Attestation_ID=?1 ORDER BY Num");
    sqlite3_stmt* scales = floor.prepare("SELECT ID, Name, Formula FROM ScaleList WHERE Test_ID=?1");
    sqlite3_stmt* range =
        floor.prepare("SELECT ResultText FROM Scale WHERE ScaleList_ID=?1 AND ToValue>=?2 AND FromValue<=?2");
    MemoryMeter meter(state);
    for (auto _ : state) {
        std::int64_t sum = 0;
        sqlite3_bind_int(session, 1, g_data.scoredSessionId);
        std::int64_t user = 0, test = 0;
        while (floor.step(session)) {
            // Columns 1 and 2 of the session row are taken as the user's and the test's IDs for
            // the queries that follow.
            user = sqlite3_column_int64(session, 1);
            test = sqlite3_column_int64(session, 2);
            sum += touchRow(session);
        }
        sqlite3_bind_int64(names, 1, user);
        sqlite3_bind_int64(names, 2, test);
        while (floor.step(names))
            sum += touchRow(names);
        sqlite3_bind_int(answers, 1, g_data.scoredSessionId);
        while (floor.step(answers))
            sum += touchRow(answers);
        sqlite3_bind_int64(scales, 1, test);
        // All scale IDs are collected before any range query runs, so the scales statement is read
        // to its end first.
        std::vector<std::int64_t> scaleIds;
        while (floor.step(scales))
            scaleIds.push_back(sqlite3_column_int64(scales, 0));
        for (std::int64_t id : scaleIds) {
            sqlite3_bind_int64(range, 1, id);
            sqlite3_bind_int(range, 2, 15);
            while (floor.step(range))
                sum += touchRow(range);
        }
        benchmark::DoNotOptimize(sum);
    }
}

// A new answer statistics sheet for the given test on each iteration.
void statisticsProgram(benchmark::State& state, int testId)
{
    MemoryMeter meter(state);
    for (auto _ : state) {
        const Spreadsheet sheet = AnswerStatistics::sheet(testId, true);
        benchmark::DoNotOptimize(sheet.value(3, 3));
    }
}

// A new analysis document on each iteration; the unique_ptr frees it before the next one is built.
void analysisProgram(benchmark::State& state, int testId)
{
    MemoryMeter meter(state);
    for (auto _ : state) {
        const std::unique_ptr<TextDocument> document = ResultsAnalysis::document(testId);
        benchmark::DoNotOptimize(document->document()->characterCount());
    }
}

// Both reports read the test's answers once, then a few rows per question.
void statisticFloor(benchmark::State& state, int testId)
{
    FloorConnection floor(g_data.path);
    sqlite3_stmt* test = floor.prepare("SELECT * FROM Tests WHERE ID=?1");
    sqlite3_stmt* rows =
        floor.prepare("SELECT Question_Num, Answer_Num, Plus, Score, AnswerTime FROM Statistic WHERE Test_ID=?1");
    sqlite3_stmt* questions = floor.prepare("SELECT ID, Question, Num FROM Questions WHERE Test_ID=?1 ORDER BY Num");
    sqlite3_stmt* options = floor.prepare("SELECT Answer, Score FROM Answers WHERE Question_ID=?1");
    MemoryMeter meter(state);
    for (auto _ : state) {
        std::int64_t sum = 0;
        sqlite3_bind_int(test, 1, testId);
        while (floor.step(test))
            sum += touchRow(test);
        sqlite3_bind_int(rows, 1, testId);
        while (floor.step(rows))
            sum += touchRow(rows);
        sqlite3_bind_int(questions, 1, testId);
        std::vector<std::int64_t> ids;
        while (floor.step(questions)) {
            ids.push_back(sqlite3_column_int64(questions, 0));
            sum += touchRow(questions);
        }
        for (std::int64_t id : ids) {
            sqlite3_bind_int64(options, 1, id);
            while (floor.step(options))
                sum += touchRow(options);
        }
        benchmark::DoNotOptimize(sum);
    }
}

// The wizard's list of tests that have answers, read each time its window shows.
void analysisListProgram(benchmark::State& state)
{
    MemoryMeter meter(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(ResultsAnalysis::testTitles());
}

// The statement has no ORDER BY, so the titles are sorted in memory after they are read.
void analysisListFloor(benchmark::State& state)
{
    FloorConnection floor(g_data.path);
    sqlite3_stmt* titles = floor.prepare(
        "SELECT Title FROM Tests WHERE EXISTS (SELECT 1 FROM Statistic WHERE Statistic.Test_ID=Tests.ID)");
    MemoryMeter meter(state);
    for (auto _ : state) {
        QStringList list;
        while (floor.step(titles))
            list.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(titles, 0)),
                                          sqlite3_column_bytes(titles, 0)));
        list.sort();
        benchmark::DoNotOptimize(list.size());
    }
}

// Milliseconds on the wall clock, with at least one second of runs; the two list benchmarks set
// their units without this minimum.
void timed(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    FailingMessages messages;
    Messages::setService(&messages);
    QTemporaryDir dir;
    g_folder = dir.path();
    g_data = openReportDatabase(dir.path());

    timed(benchmark::RegisterBenchmark("Summary 500x50/program", summaryProgram));
    timed(benchmark::RegisterBenchmark("Summary 500x50/floor", summaryFloor));
    timed(benchmark::RegisterBenchmark("Summary 500x50, the .xlsx", summaryFile));
    timed(benchmark::RegisterBenchmark("Protocol/program", protocolProgram));
    timed(benchmark::RegisterBenchmark("Protocol/floor", protocolFloor));
    timed(benchmark::RegisterBenchmark("Protocol, the .docx", protocolFile));
    benchmark::RegisterBenchmark("Analysis, list of tests/program", analysisListProgram)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Analysis, list of tests/floor", analysisListFloor)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    // Each report runs for both the attestation test and the scored test; the analysis floor is
    // the same statisticFloor as the statistics floor.
    for (const auto& [name, testId] : {std::pair{std::string("attestation"), g_data.attestationTestId},
                                        std::pair{std::string("scored"), g_data.scoredTestId}}) {
        timed(benchmark::RegisterBenchmark(("Statistics, " + name + "/program").c_str(), statisticsProgram, testId));
        timed(benchmark::RegisterBenchmark(("Statistics, " + name + "/floor").c_str(), statisticFloor, testId));
        timed(benchmark::RegisterBenchmark(("Analysis, " + name + "/program").c_str(), analysisProgram, testId));
        timed(benchmark::RegisterBenchmark(("Analysis, " + name + "/floor").c_str(), statisticFloor, testId));
    }
    runWithFloors(argc, argv);
    Database::instance().disconnect();
    return 0;
}
