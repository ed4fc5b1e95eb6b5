// The analysis over a data folder of many meetings: the first read of every race with results
// into the compact table (what the window does as it opens), the first breakdown by course, and
// each regrouping afterwards, which reads nothing.
//
//   zelvanor_analysis_bench DATA_FOLDER [RUNS]
//
// Prints medians of RUNS (default 5) in wall and processor time; the data folder is only read.
// The command line's `analyze --by season --json` is timed from the shell (bench/README.md).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <vector>

#include "core/shell/app_paths.hpp"
#include "core/shell/data_session.hpp"
#include "core/store/store.hpp"
#include "core/views/analysis.hpp"
#include "timing.hpp"

namespace {

using bench_timing::Clock;
using bench_timing::median;
using bench_timing::Timing;

}  // namespace

int main(int argc, char** argv) {
    using namespace zelvanor;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DATA_FOLDER [RUNS]\n", argv[0]);
        return 2;
    }
    const AppPaths paths(argv[1]);
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    if (!std::filesystem::exists(paths.tranPath())) {
        std::fprintf(stderr, "no %s\n", paths.tranPath().c_str());
        return 2;
    }
    // The connection the window uses, its schema read before the clock starts, as the main
    // window reads it while it opens.
    DataSession session(paths);
    Database& tran = session.tran();
    tran.userTables();

    AnalysisTable table;
    const Timing read = median(runs, [&] { table = readAnalysisTable(tran); });
    Breakdown first;
    const Timing firstBreakdown = median(runs, [&] {
        const AnalysisTable t = readAnalysisTable(tran);
        first = breakDown(t, AnalysisDimension::Course, {});
    });

    std::printf("data folder: %s (%zu races with results, %zu bytes a race in the table)\n",
                argv[1], table.races.size(), sizeof(AnalysedRace));
    std::printf("median of %d runs, ms                      wall   processor\n", runs);
    const auto line = [](const std::string& what, const Timing& t) {
        std::printf("  %-36s %9.2f %9.2f\n", what.c_str(), t.wall, t.cpu);
    };
    line("read the table", read);
    line("first breakdown by course (read + group)", firstBreakdown);

    // Regrouping: every dimension over every race, and a narrow filter; 20 runs each at least,
    // the times being small.
    const int regroupRuns = std::max(runs, 20);
    double slowest = 0;
    for (int d = 0; d < kAnalysisDimensions; ++d) {
        Breakdown b;
        const Timing t = median(
            regroupRuns, [&] { b = breakDown(table, static_cast<AnalysisDimension>(d), {}); });
        slowest = std::max(slowest, t.wall);
        line("regroup by " + std::string(kAnalysisDimensionNames[static_cast<std::size_t>(d)]) +
                 " (" + std::to_string(b.groups.size()) + " groups)",
             t);
    }
    AnalysisFilter narrow;
    narrow.conditions.courses = {};
    narrow.conditions.courses[4] = true;
    narrow.conditions.selection = 9;
    line("regroup by date, 東京 graded only",
         median(regroupRuns, [&] { breakDown(table, AnalysisDimension::Date, narrow); }));
    std::printf(
        "  slowest regroup %.2f ms (target 16 ms); 翠嶺 win return rate %.4f over %d races\n",
        slowest, first.total.figures[0][0].returnRate, first.total.races);
    return 0;
}
