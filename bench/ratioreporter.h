#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

/// The console report, followed by a table that sets each figure "Name/program" beside its
/// floor "Name/floor" measured in the same run, as a ratio of wall-clock times. With repetitions
/// the medians are compared.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type != Run::RT_Iteration && !median)
                continue;
            const std::string name = run.run_name.function_name;
            const auto slash = name.rfind('/');
            if (slash == std::string::npos)
                continue;
            Figure& figure = m_figures[name.substr(0, slash)][name.substr(slash + 1)];
            const double perIteration = run.real_accumulated_time / double(run.iterations);
            if (median) {
                figure.median = perIteration;
            } else {
                figure.sum += perIteration;
                ++figure.runs;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-24s %14s %14s %8s\n", "Figure", "program, us", "floor, us", "ratio");
        for (const auto& [name, parts] : m_figures) {
            const auto program = parts.find("program");
            const auto floor = parts.find("floor");
            if (program == parts.end() || floor == parts.end())
                continue;
            const double p = program->second.seconds() * 1e6;
            const double f = floor->second.seconds() * 1e6;
            std::printf("%-24s %14.1f %14.1f %7.2fx\n", name.c_str(), p, f, p / f);
        }
        std::fflush(stdout);
    }

private:
    struct Figure
    {
        double median = -1;
        double sum = 0;
        int runs = 0;
        double seconds() const { return median >= 0 ? median : (runs > 0 ? sum / runs : 0); }
    };
    std::map<std::string, std::map<std::string, Figure>> m_figures;
};

/// Runs the registered benchmarks with the ratio table. By default each runs five times, the
/// repetitions of all interleaved at random, so that a busy moment of the machine does not fall on
/// one side only; flags given on the command line come later and win.
inline void runWithFloors(int argc, char** argv)
{
    std::vector<char*> args{argv[0]};
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_display_aggregates_only=true";
    args.insert(args.end(), {repetitions, interleave, aggregates});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
