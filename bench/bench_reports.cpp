// The reports on an organisation's data (reportdata.h): the summary table of 500 users × 50 tests,
// the answer statistics and the analysis of one test, and one session's protocol. Each report's
// reading and building is set beside the raw SQL that reads the same rows; writing its file is
// timed on its own. Each figure carries the peak memory it took ("peak_MiB": resident memory above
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
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <array>
#include <malloc.h>

namespace {

constexpr int kSummaryUsers = 500;

class FailingMessages : public MessageService
{
public:
    MessageAnswer show(const QString&, const QString& text, MessageIcon, MessageButtons) override
    {
        std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
        std::exit(1);
    }
};

ReportData g_data;
QString g_folder;

// Runs the work of one iteration and records the memory it took above the start.
class MemoryMeter
{
public:
    explicit MemoryMeter(benchmark::State& state) : m_state(state)
    {
        // Memory freed earlier goes back to the system first, so that reusing it shows as growth.
        malloc_trim(0);
        resetPeakMemory();
        m_base = peakMemoryMiB();
    }
    ~MemoryMeter() { m_state.counters["peak_MiB"] = std::max(0.0, peakMemoryMiB() - m_base); }
    MemoryMeter(const MemoryMeter&) = delete;
    MemoryMeter& operator=(const MemoryMeter&) = delete;

private:
    benchmark::State& m_state;
    double m_base = 0;
};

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

void summaryFile(benchmark::State& state)
{
    Spreadsheet sheet;
    SummaryTable::build(sheet, summaryRequest());
    const QString path = QDir(g_folder).filePath(QStringLiteral("summary.xlsx"));
    MemoryMeter meter(state);
    for (auto _ : state)
        sheet.saveAs(path);
}

void summaryFloor(benchmark::State& state)
{
    FloorConnection floor(g_data.path);
    sqlite3_stmt* sessions = floor.prepare(
        "SELECT ID, User_ID, Test_ID, AttestationDate, QuestionsCount, RightAnswers, Score FROM Attestation");
    MemoryMeter meter(state);
    for (auto _ : state) {
        // The newest session of every user and test, picked while reading.
        QHash<qint64, std::array<std::int64_t, 2>> newest;
        while (floor.step(sessions)) {
            const qint64 key = (sqlite3_column_int64(sessions, 1) << 32) | sqlite3_column_int64(sessions, 2);
            std::array<std::int64_t, 2>& cell = newest[key];
            const std::int64_t id = sqlite3_column_int64(sessions, 0);
            if (id > cell[0])
                cell = {id, touchRow(sessions)};
        }
        benchmark::DoNotOptimize(newest.size());
    }
}

void protocolProgram(benchmark::State& state)
{
    MemoryMeter meter(state);
    for (auto _ : state) {
        TextDocument document;
        SessionProtocol::write(document, g_data.scoredSessionId);
        benchmark::DoNotOptimize(document.document()->characterCount());
    }
}

void protocolFile(benchmark::State& state)
{
    TextDocument document;
    SessionProtocol::write(document, g_data.scoredSessionId);
    const QString path = QDir(g_folder).filePath(QStringLiteral("protocol.docx"));
    MemoryMeter meter(state);
    for (auto _ : state)
        document.saveAs(path);
}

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

void statisticsProgram(benchmark::State& state, int testId)
{
    MemoryMeter meter(state);
    for (auto _ : state) {
        const Spreadsheet sheet = AnswerStatistics::sheet(testId, true);
        benchmark::DoNotOptimize(sheet.value(3, 3));
    }
}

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
