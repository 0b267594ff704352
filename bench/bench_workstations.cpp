// Eight workstations taking tests at full speed on one database at once, each its own process
// (the load test's worker): the answers per second the eight sustain together, and the time one
// answer takes as one of them sees it. On an SQLite file (WAL) and on a PostgreSQL server, each
// beside its floor: eight processes that run the program's statements, prepared once, by plain
// calls (bench/floorworker.cpp). Five runs of each by default, interleaved; the table at the end
// gives their medians with the lowest and highest.
//
// The server: VESKORA_BENCH_POSTGRESQL, the address of a role that may create databases, or else a
// private one started by scripts/postgresql.sh on a free port, its commits flushed to disk as the
// file's are.
#include "foundation/databasecreation.h"
#include "foundation/passwordhash.h"
#include "platform/database/database.h"
#include "platform/system/messages.h"

#include "loadfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWorkstations = 8;
constexpr int kSessions = 150; // of each workstation: about 1,250 answers
const QString kPassword = QStringLiteral("1");

class SilentMessages : public MessageService
{
public:
    MessageAnswer show(const QString&, const QString&, MessageIcon, MessageButtons) override
    {
        return MessageAnswer::Ok;
    }
};

struct Figures
{
    double answersPerSecond = 0;
    double medianMs = 0;
    double p95Ms = 0;
};

// Every run's figures by engine and part ("program" or "floor"), in the order run, for the table.
std::map<std::string, std::map<std::string, std::vector<Figures>>> g_runs;
QString g_storedPassword;
QString g_serverAddress; // empty when no server could be had

struct Answer
{
    qint64 tookUs = 0;
    qint64 atUs = 0; // monotonic clock, the same for every process
};

/// Starts eight workers of the program (or of the floor) on database, lets them begin their
/// sessions together once all have logged in, waits for them all and returns each one's answers.
std::vector<std::vector<Answer>> runWorkers(const QString& worker, const QString& database)
{
    std::vector<std::unique_ptr<QProcess>> workers;
    std::vector<QByteArray> output(kWorkstations);
    QEventLoop loop;
    int running = kWorkstations;
    int ready = 0;
    bool released = false;
    // A worker that logs in slowly (the password hash takes a moment, and eight of them share two
    // cores) would otherwise start when the others are nearly done, and no time would see all
    // eight at work.
    const auto release = [&] {
        if (released)
            return;
        released = true;
        for (auto& process : workers)
            process->write("go\n");
    };
    for (int w = 0; w < kWorkstations; ++w) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(worker);
        process->setArguments({QStringLiteral("take"), database, QStringLiteral("load%1").arg(w + 1),
                               kPassword, QString::number(kSessions), QStringLiteral("wait")});
        QProcess* p = process.get();
        QObject::connect(p, &QProcess::readyReadStandardOutput, &loop, [&, p, w] {
            const bool wasReady = output[size_t(w)].startsWith("ready\n");
            output[size_t(w)] += p->readAllStandardOutput();
            if (!wasReady && output[size_t(w)].startsWith("ready\n") && ++ready == kWorkstations)
                release();
        });
        QObject::connect(p, &QProcess::finished, &loop, [&] {
            release(); // one that failed must not leave the others waiting
            if (--running == 0)
                loop.quit();
        });
        workers.push_back(std::move(process));
    }
    for (auto& process : workers)
        process->start();
    // The event loop drains the pipes as the workers write, so that none ever waits on its output.
    QTimer::singleShot(30 * 60 * 1000, &loop, &QEventLoop::quit);
    loop.exec();

    std::vector<std::vector<Answer>> answers;
    for (int w = 0; w < kWorkstations; ++w) {
        QProcess& process = *workers[size_t(w)];
        const QByteArray errors = process.readAllStandardError();
        if (process.state() != QProcess::NotRunning || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0 || !errors.isEmpty())
            throw std::runtime_error("a workstation failed: " + errors.toStdString());
        std::vector<Answer> mine;
        output[size_t(w)] += process.readAllStandardOutput();
        for (const QByteArray& line : output[size_t(w)].split('\n')) {
            const QList<QByteArray> fields = line.split(' ');
            if (fields.size() == 4 && fields.at(0) == "answer")
                mine.push_back({fields.at(2).toLongLong(), fields.at(3).toLongLong()});
        }
        if (mine.empty())
            throw std::runtime_error("a workstation answered nothing");
        answers.push_back(std::move(mine));
    }
    return answers;
}

/// Answers per second while all eight were at work: from the moment the last of them had its
/// first answer to the moment the first of them had its last one.
double sustainedRate(const std::vector<std::vector<Answer>>& answers, double& windowSeconds)
{
    qint64 from = 0;
    qint64 to = std::numeric_limits<qint64>::max();
    for (const auto& mine : answers) {
        from = std::max(from, mine.front().atUs);
        to = std::min(to, mine.back().atUs);
    }
    qint64 count = 0;
    for (const auto& mine : answers)
        count += std::count_if(mine.begin(), mine.end(), [&](const Answer& a) { return a.atUs > from && a.atUs <= to; });
    windowSeconds = double(to - from) / 1e6;
    return windowSeconds > 0 ? double(count) / windowSeconds : 0;
}

double percentile(std::vector<qint64> values, double p)
{
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return double(values[at]) / 1000.0;
}

void measure(benchmark::State& state, const std::string& engine, const std::string& part,
             const std::function<QString()>& freshDatabase)
{
    const QString worker =
        part == "floor" ? QStringLiteral(VESKORA_FLOOR_WORKER) : QStringLiteral(VESKORA_LOAD_WORKER);
    for (auto _ : state) {
        try {
            // A run in which the eight never worked at one moment (one finished before the last
            // began, on a busy machine) measures nothing and is made again. Only a run that keeps
            // failing is reported as an error: the library's statistics of the repetitions break
            // when the first of them failed and others did not.
            std::vector<std::vector<Answer>> answers;
            double window = 0;
            Figures figures;
            for (int attempt = 1; window <= 0; ++attempt) {
                const QString database = freshDatabase();
                // The bench's own connection takes no part.
                LoadFixture::addWorkstations(kWorkstations, kSessions, g_storedPassword);
                Database::instance().disconnect();
                answers = runWorkers(worker, database);
                figures.answersPerSecond = sustainedRate(answers, window);
                if (window <= 0 && attempt == 5)
                    throw std::runtime_error("no moment saw all eight workstations at work");
            }
            std::vector<qint64> seen;
            for (const Answer& a : answers.front())
                seen.push_back(a.tookUs);
            figures.medianMs = percentile(seen, 0.5);
            figures.p95Ms = percentile(seen, 0.95);
            state.SetIterationTime(window);
            state.counters["answers/s"] = figures.answersPerSecond;
            state.counters["median_ms"] = figures.medianMs;
            state.counters["p95_ms"] = figures.p95Ms;
            g_runs[engine][part].push_back(figures);
        } catch (const DatabaseError& e) {
            state.SkipWithError(e.message().toStdString().c_str());
            break;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            break;
        }
    }
}

int freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(s);
    return port;
}

QString runScript(const QStringList& arguments)
{
    QProcess script;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VESKORA_POSTGRESQL_FSYNC"), QStringLiteral("on"));
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral("bash"), QStringList{QStringLiteral(VESKORA_POSTGRESQL_SCRIPT)} + arguments);
    script.waitForFinished(120000);
    if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        std::fprintf(stderr, "scripts/postgresql.sh %s: %s\n", qPrintable(arguments.join(QLatin1Char(' '))),
                     script.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(script.readAllStandardOutput()).trimmed();
}

QString spread(std::vector<double> values, int decimals, const char* unit = "")
{
    if (values.empty())
        return QStringLiteral("—");
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double middle = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    const auto number = [&](double v) {
        return QString(QString::number(v, 'f', decimals) + QLatin1String(unit));
    };
    if (n == 1)
        return number(middle);
    return number(middle) + QStringLiteral(" (") + number(values.front()) + QStringLiteral(" - ") +
           number(values.back()) + u')';
}

std::vector<double> each(const std::vector<Figures>& runs, double Figures::*figure)
{
    std::vector<double> values;
    for (const Figures& f : runs)
        values.push_back(f.*figure);
    return values;
}

// Time per answer of the program over the floor's, run by run: the floor's rate over the program's.
std::vector<double> ratios(const std::vector<Figures>& program, const std::vector<Figures>& floor)
{
    std::vector<double> values;
    for (size_t i = 0; i < std::min(program.size(), floor.size()); ++i) {
        if (program[i].answersPerSecond > 0)
            values.push_back(floor[i].answersPerSecond / program[i].answersPerSecond);
    }
    return values;
}

void printTable()
{
    const char* engines[] = {"sqlite-wal", "postgresql"};
    size_t most = 0;
    for (const char* engine : engines)
        for (const auto& [part, runs] : g_runs[engine])
            most = std::max(most, runs.size());
    std::printf("\n%d workstations at once, %d sessions each%s\n", kWorkstations, kSessions,
                most > 1 ? ": medians of the runs (lowest - highest)" : "");
    std::printf("%-40s %28s %28s\n", "", "SQLite (WAL)", "PostgreSQL");
    const auto row = [&](const char* label, const std::function<QString(const char*)>& cell) {
        std::printf("%-40s %28s %28s\n", label, qPrintable(cell(engines[0])), qPrintable(cell(engines[1])));
    };
    const auto figure = [&](const char* part, double Figures::*f, int decimals) {
        return [=](const char* engine) { return spread(each(g_runs[engine][part], f), decimals); };
    };
    row("answers per second, the eight", figure("program", &Figures::answersPerSecond, 0));
    row("  the floor's", figure("floor", &Figures::answersPerSecond, 0));
    row("time per answer, program / floor", [](const char* engine) {
        return spread(ratios(g_runs[engine]["program"], g_runs[engine]["floor"]), 2, "x");
    });
    row("one answer, median, ms", figure("program", &Figures::medianMs, 2));
    row("  the floor's", figure("floor", &Figures::medianMs, 2));
    row("one answer, 95th percentile, ms", figure("program", &Figures::p95Ms, 2));
    row("  the floor's", figure("floor", &Figures::p95Ms, 2));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SilentMessages messages;
    Messages::setService(&messages);
    g_storedPassword = PasswordHash::hash(kPassword);

    QTemporaryDir files;
    int fileRun = 0;
    auto freshFile = [&] {
        const QString path = QDir(files.path()).filePath(QStringLiteral("Veskora-%1.mdb").arg(++fileRun));
        createDatabase(path, true);
        return path;
    };

    // The server: given, or a private one for this run.
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("workstations-postgresql"));
    bool ownServer = false;
    g_serverAddress = qEnvironmentVariable("VESKORA_BENCH_POSTGRESQL");
    if (g_serverAddress.isEmpty()) {
        const int port = freePort();
        g_serverAddress = port ? runScript({QStringLiteral("fresh"), folder, QString::number(port)}) : QString();
        ownServer = !g_serverAddress.isEmpty();
    }
    auto stopServer = qScopeGuard([&] {
        if (ownServer)
            runScript({QStringLiteral("stop"), folder});
    });
    const QString databaseName = QStringLiteral("veskora_bench_%1").arg(QCoreApplication::applicationPid());
    auto freshServerDatabase = [&] {
        if (g_serverAddress.isEmpty())
            throw std::runtime_error("no PostgreSQL server (scripts/postgresql.sh failed)");
        Database& db = Database::instance();
        db.connect(g_serverAddress);
        db.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(databaseName));
        db.execute(QStringLiteral("CREATE DATABASE %1").arg(databaseName));
        db.disconnect();
        QUrl url(g_serverAddress);
        url.setPath(QLatin1Char('/') + databaseName);
        createDatabase(url.toString(), true);
        return url.toString();
    };

    for (const std::string part : {"program", "floor"}) {
        benchmark::RegisterBenchmark(
            ("Workstations8/sqlite-wal/" + part).c_str(),
            [&, part](benchmark::State& state) { measure(state, "sqlite-wal", part, freshFile); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
        benchmark::RegisterBenchmark(
            ("Workstations8/postgresql/" + part).c_str(),
            [&, part](benchmark::State& state) { measure(state, "postgresql", part, freshServerDatabase); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
    }
    // Five runs of each by default, interleaved, so that a busy spell of the machine does not fall on
    // one engine or part only; flags given on the command line come later and win.
    std::vector<char*> args{argv[0]};
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.end(), {repetitions, interleave});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();

    if (!g_serverAddress.isEmpty()) {
        try {
            Database& db = Database::instance();
            db.connect(g_serverAddress);
            db.execute(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(databaseName));
            db.disconnect();
        } catch (const DatabaseError&) {
            // Left for the next run's DROP; it names this process.
        }
    }
    return 0;
}
