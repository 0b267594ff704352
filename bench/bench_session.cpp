// Time per answer in a test session: both inserts and presenting the next question.
#include "benchdata.h"

#include "platform/database/database.h"
#include "platform/system/messages.h"
#include "testtaking/session.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class SilentMessages : public MessageService
{
public:
    MessageAnswer show(const QString&, const QString&, MessageIcon, MessageButtons) override
    {
        return MessageAnswer::Ok;
    }
};

BenchData g_data;

void BM_AnswerOneQuestion(benchmark::State& state)
{
    Session session;
    session.start(g_data.bigTestId, QStringLiteral("Большой тест"), g_data.userId, QStringLiteral("bench"));
    for (auto _ : state) {
        if (!session.isRunning()) {
            state.PauseTiming();
            session.start(g_data.bigTestId, QStringLiteral("Большой тест"), g_data.userId, QStringLiteral("bench"));
            state.ResumeTiming();
        }
        session.toggle(0);
        benchmark::DoNotOptimize(session.answer());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnswerOneQuestion)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SilentMessages messages;
    Messages::setService(&messages);
    QTemporaryDir dir;
    g_data = fillRealisticDatabase(dir.filePath(QStringLiteral("Veskora.mdb")));

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Database::instance().disconnect();
    return 0;
}
