// Evaluations per second of a scale formula as the protocol hands it over: the points of 100 questions.
#include "scales/formula/formula.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

// Points gained per question on a scored test: mostly small whole numbers, some zero.
QString hundredTermSum()
{
    QStringList terms;
    for (int question = 1; question <= 100; ++question)
        terms << QString::number((question * 37) % 11);
    return terms.join(u'+');
}

void BM_HundredTermSum(benchmark::State& state)
{
    const QString text = hundredTermSum();
    Formula formula;
    for (auto _ : state) {
        formula.setText(text);
        benchmark::DoNotOptimize(formula.floatResult());
    }
    if (formula.mistakeCode() != 0)
        state.SkipWithError("the formula did not evaluate");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HundredTermSum)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
