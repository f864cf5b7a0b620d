// tavex-cli plot on a 1 000 000-row CSV file (x;y;dy with a header line and decimal commas, y a noisy
// sine), run as the process a script starts, against a bare lower bound: reading the file and
// converting its numbers with std::from_chars. Goals: the whole command with a line join within three
// times the lower bound, and a peak memory under four times the size of the curve's data table.
// Variants: the sheet's default curve (line and a dot per point), the line alone, the dots alone.
//
// The tool is found next to the build's bench folder (../src/cli/tavex-cli) or through TAVEX_CLI.
#include "model/types.h"
#include "sinecsv.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int Rows = 1000000;

// A private folder that goes away with the program.
struct TTempDir
{
    fs::path Path;
    TTempDir()
    {
        std::string templ = (fs::temp_directory_path() / "plot_bench.XXXXXX").string();
        if (::mkdtemp(templ.data()))
            Path = templ;
    }
    ~TTempDir()
    {
        std::error_code ec;
        if (!Path.empty())
            fs::remove_all(Path, ec);
    }
};

TTempDir &Dir()
{
    static TTempDir dir;
    return dir;
}

const std::string &CsvFile()
{
    static std::string name;
    if (name.empty()) {
        name = (Dir().Path / "sine.csv").string();
        WriteSineCsv(name, Rows);
    }
    return name;
}

std::string CliPath()
{
    if (const char *env = std::getenv("TAVEX_CLI"))
        return env;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return (self.parent_path().parent_path() / "src" / "cli" / "tavex-cli").string();
}

// (a) The whole file read and every field converted after turning its decimal comma into a point:
// the least any import has to do.
void BM_FromCharsLowerBound(benchmark::State &state)
{
    const std::string &path = CsvFile();
    for (auto _ : state) {
        const TSineColumns cols = ParseSineCsv(path);
        benchmark::DoNotOptimize(cols.Cols[0].data());
        if (cols.Cols[1].size() != size_t(Rows))
            state.SkipWithError("wrong row count");
    }
}

// (c) The command as a child process; its wall time is the iteration time, its peak resident memory
// (from wait4, for this child alone) a counter, also as a multiple of the data table's size.
void RunPlot(benchmark::State &state, const std::vector<std::string> &extra)
{
    const std::string cli = CliPath();
    if (::access(cli.c_str(), X_OK) != 0) {
        state.SkipWithError(("tavex-cli not found at " + cli + "; set TAVEX_CLI").c_str());
        return;
    }
    const std::string out = (Dir().Path / "out.eps").string();
    std::vector<std::string> args = {cli, "plot", CsvFile(), "--dec", "comma", "--first-line",
                                     "2", "-o",   out};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char *> argv;
    for (std::string &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    long peakKb = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            state.SkipWithError("tavex-cli plot failed");
            return;
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peakKb = std::max(peakKb, long(usage.ru_maxrss));
    }
    const double tableMb = double(Rows) * sizeof(TData) / (1024.0 * 1024.0);
    state.counters["peak_MB"] = double(peakKb) / 1024.0;
    state.counters["table_MB"] = tableMb;
    state.counters["peak_per_table"] = double(peakKb) / 1024.0 / tableMb;
    std::error_code ec;
    state.counters["eps_MB"] = double(fs::file_size(out, ec)) / (1024.0 * 1024.0);
}

void BM_PlotLine(benchmark::State &state)
{
    RunPlot(state, {});
}

// The line alone: the sheet's default curve also draws a dot at every point.
void BM_PlotLineOnly(benchmark::State &state)
{
    RunPlot(state, {"--symbol", "none"});
}

void BM_PlotDots(benchmark::State &state)
{
    RunPlot(state, {"--symbol", "dot", "--join", "none"});
}

// The machine is shared: the fastest of several runs is the figure that compares.
double Fastest(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

} // namespace

BENCHMARK(BM_FromCharsLowerBound)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Repetitions(3)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_PlotLine)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_PlotLineOnly)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(BM_PlotDots)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ComputeStatistics("min", Fastest);
BENCHMARK_MAIN();
