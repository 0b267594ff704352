// One answer in a test session — both inserts in their transaction and reading the next question
// with its options — beside the same rows written and read by plain SQLite calls.
#include "benchdata.h"
#include "floor.h"
#include "ratioreporter.h"

#include "platform/database/database.h"
#include "platform/system/messages.h"
#include "testtaking/session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Answers every message with Ok and shows nothing; main installs it before the database is opened,
// so no message can wait for a reply during a run.
class SilentMessages : public MessageService
{
public:
    MessageAnswer show(const QString&, const QString&, MessageIcon, MessageButtons) override
    {
        return MessageAnswer::Ok;
    }
};

BenchData g_data;
// The same text as the big test's title in the generated data, passed to Session::start as the
// test's title.
const QString g_title = QStringLiteral("Большой тест");

// A session starts from an open task of its user, as at a workstation.
bool startSession(Session& session)
{
    // Each call adds one more Tasks row, so every restart of the session in answerProgram leaves
    // another task behind; the result is whatever Session::start returns.
    Database::instance().execute(QStringLiteral("INSERT INTO Tasks (User_ID, Test_ID) VALUES (:User_ID, :Test_ID)"),
                                 {{QStringLiteral("User_ID"), g_data.userId}, {QStringLiteral("Test_ID"), g_data.bigTestId}});
    return session.start(g_data.bigTestId, g_title, g_data.userId, g_data.userLogin);
}

void answerProgram(benchmark::State& state)
{
    // One session lives across all iterations; when it stops running (its questions ran out) it is
    // started again with timing paused, so only answering is measured.
    Session session;
    if (!startSession(session)) {
        state.SkipWithError("the session did not start");
        return;
    }
    for (auto _ : state) {
        if (!session.isRunning()) {
            state.PauseTiming();
            const bool started = startSession(session);
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError("the session did not start");
                break;
            }
        }
        // Each iteration selects option 0 and records the answer; a false from answer() ends the
        // benchmark with an error instead of timing a stalled session.
        session.toggle(0);
        if (!session.answer()) {
            state.SkipWithError("the answer was not recorded");
            break;
        }
    }
}

void answerFloor(benchmark::State& state)
{
    // The floor: the same work by plain SQLite calls on the same file, with every statement
    // prepared once before timing starts.
    FloorConnection floor(g_data.path);
    sqlite3_stmt* begin = floor.prepare("BEGIN IMMEDIATE");
    sqlite3_stmt* commit = floor.prepare("COMMIT");
    sqlite3_stmt* protocol =
        floor.prepare("INSERT INTO Protocol (Attestation_ID, Num, Question, Answer, Plus, "
                      "AnswerTime) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    sqlite3_stmt* statistic = floor.prepare("INSERT INTO Statistic (Test_ID, Question_Num, Answer_Num, Plus, "
                                            "AnswerTime) VALUES (?1, ?2, ?3, ?4, ?5)");
    sqlite3_stmt* question = floor.prepare("SELECT ID, Question FROM Questions WHERE Test_ID=?1 and Num=?2");
    sqlite3_stmt* options = floor.prepare("SELECT ID, Answer, Plus, Score, Num FROM Answers WHERE Test_ID=?1 "
                                          "and Question_ID=?2 ORDER BY Num");
    // Always the first option, the one the generated data marks right (its Plus is true only for
    // Num 1), hence Plus is bound as 1 below.
    const QByteArray answerNum("1"), answerTime("00:00:03");
    const int sessionId = 1'000'000; // a session of its own, after every generated one
    QByteArray questionText, answerText;
    // Sum of touchRow over every option row read, handed to DoNotOptimize at the end so the reads
    // cannot be dropped.
    std::int64_t sum = 0;
    int num = 0;

    // Shows question num: what the session does after each answer.
    const auto readQuestion = [&] {
        sqlite3_bind_int(question, 1, g_data.bigTestId);
        sqlite3_bind_int(question, 2, num);
        // If the question is not found, questionId stays 0 and questionText keeps the previous
        // question's text.
        int questionId = 0;
        while (floor.step(question)) {
            questionId = sqlite3_column_int(question, 0);
            questionText = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(question, 1)),
                                      sqlite3_column_bytes(question, 1));
        }
        sqlite3_bind_int(options, 1, g_data.bigTestId);
        sqlite3_bind_int(options, 2, questionId);
        bool first = true;
        while (floor.step(options)) {
            sum += touchRow(options);
            // Only the first option's text is kept, with "\r\n" appended, the form the generated
            // Protocol rows store their answers in.
            if (first)
                answerText =
                    QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(options, 1))) + "\r\n";
            first = false;
        }
    };
    // The first question is read before timing, so each iteration records the answer to the
    // question already shown and then reads the next, in the session's order.
    num = 1;
    readQuestion();

    for (auto _ : state) {
        floor.exec(begin);
        sqlite3_bind_int(protocol, 1, sessionId);
        sqlite3_bind_int(protocol, 2, num);
        bindText(protocol, 3, questionText);
        bindText(protocol, 4, answerText);
        sqlite3_bind_int(protocol, 5, 1);
        bindText(protocol, 6, answerTime);
        floor.exec(protocol);
        sqlite3_bind_int(statistic, 1, g_data.bigTestId);
        sqlite3_bind_int(statistic, 2, num);
        bindText(statistic, 3, answerNum);
        sqlite3_bind_int(statistic, 4, 1);
        bindText(statistic, 5, answerTime);
        floor.exec(statistic);
        floor.exec(commit);
        // Wraps after the last question: with 5000 questions, num 5000 gives 5000 % 5000 + 1 = 1,
        // and num 3 gives 4.
        num = num % g_data.bigTestQuestions + 1;
        readQuestion();
    }
    benchmark::DoNotOptimize(sum);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SilentMessages messages;
    Messages::setService(&messages);
    QTemporaryDir dir;
    // The database must be open before either benchmark is registered, since both read g_data; dir
    // outlives the runs and is removed only when main returns.
    g_data = openBenchDatabase(dir.path());

    benchmark::RegisterBenchmark("Answer/floor", answerFloor)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(1);
    benchmark::RegisterBenchmark("Answer/program", answerProgram)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->MinTime(1);
    // Runs both benchmarks and reports them; the shared connection is closed afterwards, before
    // dir is removed.
    runWithFloors(argc, argv);
    Database::instance().disconnect();
    return 0;
}
