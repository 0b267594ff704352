// A scale formula as the protocol hands it over, the points of each question summed: 100, 1,000 and
// 10,000 terms, beside the floor, a plain parse-and-sum of the same text. The evaluator must stay
// linear in the length of the text.
#include "ratioreporter.h"

#include "scales/formula/formula.h"

#include <QStringList>
#include <benchmark/benchmark.h>

#include <string>

namespace {

// Points gained per question on a scored test: mostly small whole numbers, some zero.
QString sumOf(int terms, long double* sum)
{
    QStringList parts;
    *sum = 0;
    for (int question = 1; question <= terms; ++question) {
        const int points = (question * 37) % 11;
        parts << QString::number(points);
        *sum += points;
    }
    return parts.join(u'+');
}

void sumProgram(benchmark::State& state, int terms)
{
    long double sum = 0;
    const QString text = sumOf(terms, &sum);
    Formula formula;
    for (auto _ : state) {
        formula.setText(text);
        benchmark::DoNotOptimize(formula.floatResult());
    }
    if (formula.mistakeCode() != 0 || formula.floatResult() != sum)
        state.SkipWithError("the formula did not give its sum");
    state.SetItemsProcessed(state.iterations() * terms);
}

// The text read once, each number taken as it comes and added.
void sumFloor(benchmark::State& state, int terms)
{
    long double expected = 0;
    const QString text = sumOf(terms, &expected);
    long double sum = 0;
    for (auto _ : state) {
        sum = 0;
        long double number = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= u'0' && u <= u'9') {
                number = number * 10 + (u - u'0');
            } else {
                sum += number;
                number = 0;
            }
        }
        sum += number;
        benchmark::DoNotOptimize(sum);
    }
    if (sum != expected)
        state.SkipWithError("the floor did not give the sum");
    state.SetItemsProcessed(state.iterations() * terms);
}

} // namespace

int main(int argc, char** argv)
{
    for (const int terms : {100, 1000, 10000}) {
        const std::string name = "Sum of " + std::to_string(terms) + " terms";
        benchmark::RegisterBenchmark((name + "/program").c_str(), sumProgram, terms)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((name + "/floor").c_str(), sumFloor, terms)
            ->Unit(benchmark::kMicrosecond);
    }
    runWithFloors(argc, argv);
    return 0;
}
