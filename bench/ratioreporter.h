#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

/// The console report, followed by a table that sets each figure "Name/program" beside its
/// floor "Name/floor" measured in the same run, as a ratio of wall-clock times. With repetitions
/// each run of the program is set beside the run of the floor of the same number: the table gives
/// the median of those ratios and their lowest and highest, so that a ratio comes with its spread.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Every run is kept for the table; the console shows the aggregates of repeated ones.
        std::vector<Run> shown;
        for (const Run& run : runs) {
            const bool iteration = run.run_type == Run::RT_Iteration;
            if (iteration)
                record(run);
            if (!iteration || run.repetitions <= 1)
                shown.push_back(run);
        }
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-28s %13s %13s %8s %17s %5s\n", "Figure", "program, us", "floor, us", "ratio",
                    "lowest - highest", "runs");
        for (const auto& [name, parts] : m_figures) {
            const auto program = parts.find("program");
            const auto floor = parts.find("floor");
            if (program == parts.end() || floor == parts.end())
                continue;
            std::vector<double> ratios;
            for (const auto& [repetition, seconds] : program->second) {
                const auto beside = floor->second.find(repetition);
                if (beside != floor->second.end() && beside->second > 0)
                    ratios.push_back(seconds / beside->second);
            }
            if (ratios.empty())
                continue;
            std::sort(ratios.begin(), ratios.end());
            std::printf("%-28s %13.1f %13.1f %7.2fx %7.2fx - %6.2fx %5zu\n", name.c_str(),
                        median(program->second) * 1e6, median(floor->second) * 1e6, middle(ratios),
                        ratios.front(), ratios.back(), ratios.size());
        }
        std::fflush(stdout);
    }

private:
    void record(const Run& run)
    {
        if (run.error_occurred || run.iterations == 0)
            return;
        const std::string name = run.run_name.function_name;
        const auto slash = name.rfind('/');
        if (slash == std::string::npos)
            return;
        m_figures[name.substr(0, slash)][name.substr(slash + 1)][run.repetition_index] =
            run.real_accumulated_time / double(run.iterations);
    }

    static double middle(const std::vector<double>& sorted)
    {
        const size_t n = sorted.size();
        return n % 2 == 1 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    }

    static double median(const std::map<long long, double>& runs)
    {
        std::vector<double> values;
        for (const auto& [repetition, seconds] : runs)
            values.push_back(seconds);
        std::sort(values.begin(), values.end());
        return values.empty() ? 0 : middle(values);
    }

    // Seconds per iteration of each run, by figure, part ("program" or "floor") and run number.
    std::map<std::string, std::map<std::string, std::map<long long, double>>> m_figures;
};

/// Runs the registered benchmarks with the ratio table. By default each runs five times, the
/// repetitions of all interleaved at random, so that a busy moment of the machine does not fall on
/// one side only, and each warms up for half a second first (caches, the engine's pages, lazy
/// set-up) unmeasured; flags given on the command line come later and win.
inline void runWithFloors(int argc, char** argv)
{
    std::vector<char*> args{argv[0]};
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char warmUp[] = "--benchmark_min_warmup_time=0.5";
    args.insert(args.end(), {repetitions, interleave, warmUp});
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}
