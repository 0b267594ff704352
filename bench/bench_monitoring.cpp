// Action monitoring on a log of 200,000 events: the first page of one month, and the first page of
// the whole log as the window opens, beside the floor: the program's statement (newest first, events
// of one second in the program's fixed order) prepared once and its rows read by plain SQLite calls.
#include "benchdata.h"
#include "floor.h"
#include "ratioreporter.h"

#include "platform/database/database.h"
#include "reports/actionlog.h"
#include "reports/actionlogmodel.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

BenchData g_data;
// The last day is the first of the next month minus one day, so a start of 1 March gives 31 March.
const QDate g_monthStart(benchMonthYear, benchMonth, 1);
const QDate g_monthEnd = g_monthStart.addMonths(1).addDays(-1);

// The same model reloads the first page on every iteration; after the runs it must hold exactly
// one whole page.
void pageProgram(benchmark::State& state, const ActionLog& log)
{
    ActionLogModel model;
    for (auto _ : state) {
        model.load(log);
        benchmark::DoNotOptimize(model.loadedRows());
    }
    if (model.loadedRows() != ActionLogModel::pageSize)
        state.SkipWithError("not a whole page");
}

// The text values are bound from ?1 on, then the page size and an offset of 0: with two values
// those go to ?3 and ?4, with none to ?1 and ?2, matching each statement's placeholders.
void pageFloor(benchmark::State& state, const char* sql, const QByteArrayList& values)
{
    FloorConnection floor(g_data.path);
    sqlite3_stmt* select = floor.prepare(sql);
    int rows = 0;
    std::int64_t sum = 0;
    for (auto _ : state) {
        int index = 1;
        for (const QByteArray& value : values)
            bindText(select, index++, value);
        sqlite3_bind_int(select, index++, ActionLogModel::pageSize);
        sqlite3_bind_int(select, index, 0);
        rows = 0;
        while (floor.step(select)) {
            // touchRow's sum is kept so every column of each row is read; rows is recounted on
            // each iteration and checked after the last one.
            sum += touchRow(select);
            ++rows;
        }
    }
    benchmark::DoNotOptimize(sum);
    if (rows != ActionLogModel::pageSize)
        state.SkipWithError("not a whole page");
}

void monthProgram(benchmark::State& state)
{
    ActionLog log;
    log.setFilter(g_monthStart, g_monthEnd, QString());
    pageProgram(state, log);
}

void monthFloor(benchmark::State& state)
{
    pageFloor(state,
              "SELECT * FROM Log WHERE EventTime>=?1 AND EventTime<?2 ORDER BY EventTime DESC, Event DESC, "
              "Login DESC "
              "LIMIT ?3 OFFSET ?4",
              {g_monthStart.toString(Qt::ISODate).toUtf8() + " 00:00:00",
               g_monthEnd.addDays(1).toString(Qt::ISODate).toUtf8() + " 00:00:00"});
}

void wholeLogProgram(benchmark::State& state)
{
    pageProgram(state, ActionLog());
}

void wholeLogFloor(benchmark::State& state)
{
    pageFloor(state, "SELECT * FROM Log ORDER BY EventTime DESC, Event DESC, Login DESC LIMIT ?1 OFFSET ?2",
              {});
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_data = openBenchDatabase(dir.path());

    benchmark::RegisterBenchmark("MonitoringMonth/floor", monthFloor)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("MonitoringMonth/program", monthProgram)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("MonitoringOpen/floor", wholeLogFloor)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("MonitoringOpen/program", wholeLogProgram)->Unit(benchmark::kMicrosecond);
    runWithFloors(argc, argv);
    Database::instance().disconnect();
    return 0;
}
