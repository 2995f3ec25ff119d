// The CAPE words as a user's command line meets them on model runs the
// converter wrote: each word ("DUMP CPOS", "DUMP CNEG": computed, drawn
// and written to GRIDS.OUT) the first and only word of a fresh process,
// beside the same process dumping a stored field ("DUMP HGHT", its start,
// the file's opening, the map and a picture of the whole grid) and the
// word's kernel (CALCCAPE on the same columns, collected once, in this
// process, warm). Three converted runs of the shared GFS run: argument 0 a
// regional run on NCEP's Lambert grid 211 as the NAM has it (93 x 65, 6,045
// columns, version 3), 1 the GFS run itself (144 x 73, 10,512), 2 a finer
// Lambert grid of 160 x 120 points of 40.635 km (19,200). Argument 1: the
// word, 1 CPOS or -1 CNEG.
//
// The processes run alternately, word and dump, kRuns times each (taskset
// the benchmark onto one core: the children inherit it), the kernel as
// many times after them; medians of CPU seconds. Counters: word_ms,
// dump_ms and kernel_ms, and kernel_pace, the kernel's time over the
// word's own (its process's less the dump's): the share of the kernel's
// pace a command line keeps once the program is started and the file open
// (goal: 0.8 or more on every run), and the word process's peak_MiB.
// Needs the shared data; the runs are converted once per process.
//
// Last measured at load 12-15 on 8 cores (taskset -c 6), five rounds
// alternated with the program as it was before the dew points kept their
// logarithms, the column store took whole huge pages and the fields were
// read at their places: kernel_pace lowest 0.29, median 0.56 on the NAM
// grid (before 0.33, 0.39), 0.39 and 0.50 on the GFS run (0.44, 0.55),
// 0.72 and 0.93 on the 160 x 120 grid (0.68, 0.91). At that load the
// spread of one round to the next is wider than the change; the word's own
// time in its process (GETSTAB, CPU, medians of 15 alternated, load 11) is
// steadier: 71.6 to 61.9 ms on the NAM grid, 105.4 to 101.7 on the GFS
// run, 181.2 to 169.1 on the 160 x 120 grid. Where the NAM word's process
// spends beyond the dump's (perf, ten of each, load 11): the analysis 80 %
// (the kernel's own routines), the contours and labels of the word's
// field and the other drawing 14 %, collecting the columns 4 %, the
// program's start 2 %; at times the huge pages of the band store, zeroed
// as the process first writes them, cost 1 ms and at times 20 (the virtual
// machine's memory, not the program). Before, the first collection of a
// run took 11-35 ms against 9-11 warm: the store's tail on small pages and
// the dew point's logarithm, a seek and a read per field. The word's peak
// is 35.3 MiB on the NAM grid, 33.6 on the GFS run and 36.2 on the 160 x
// 120 grid (33.4, 33.5, 34.6 before): the store's last huge page whole.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "diagnostics/convective/convective_grid.h"
#include "gribconvert.h"
#include "gribmake.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "program_run.h"
#include "sample_folder.h"
#include "setup/user_files.h"
#include "sounding/analysis/column_collector.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRuns = 7;

struct RunKind {
    const char* label;
    bool lambert;
    long nx, ny;
    double km;
};
constexpr std::array<RunKind, 3> kKinds{{{"nam211", true, 93, 65, 81.2705},
                                         {"gfs", false, 144, 73, 0},
                                         {"lambert160", true, 160, 120, 40.63525}}};

// The benchmark's program folder, seeded with the user files and the
// macros of the three lines; empty where it cannot be made.
const fs::path& runs_home() {
    static const fs::path home = [] {
        const fs::path h = nimbo::bench::start_bench_folder("cape-runs", true);
        if (!nimbo::setup::write_sample_folder(h)) return fs::path();
        if (!nimbo::runlog::is_open()) nimbo::runlog::open(h / "BENCH.LOG");
        fs::create_directories(h / "MACROS");
        for (const auto& [name, line] :
             {std::pair{"CPOS", "DUMP CPOS"}, std::pair{"CNEG", "DUMP CNEG"},
              std::pair{"HGHT", "DUMP HGHT"}})
            std::ofstream(h / "MACROS" / (std::string(name) + ".CMD"), std::ios::binary)
                << "EMAC\r\nFULG\r\n"
                << line << "\r\n";
        return h;
    }();
    return home;
}

// The data file of run `k` in the program folder, converted the first time
// it is asked for; "" where it cannot be.
std::string converted_run(std::size_t k) {
    static std::array<std::string, kKinds.size()> names;
    if (!names[k].empty()) return names[k];
    const fs::path source = fs::path(NIMBO_SHARED_DATA) / "grib2" / "pygrib" / "gfs.grb";
    const fs::path& home = runs_home();
    if (home.empty() || !fs::exists(source)) return {};
    fs::path grib = source;
    const RunKind& kind = kKinds[k];
    if (kind.lambert) {
        grib = home / (std::string(kind.label) + ".grib2");
        nimbo::converters::LambertMessage m;
        m.nx = kind.nx;
        m.ny = kind.ny;
        m.dx = 1000.0 * kind.km;
        if (!nimbo::converters::write_lambert_run(source.string(), grib.string(), m)) return {};
    }
    // The three are of one model run, each on a grid of its own letter.
    nimbo::converters::ConvertOptions o;
    o.inputs = {grib};
    o.output_dir = home / "DATA";
    o.table = home / "DATA" / "GRIBPARM.DAT";
    o.grid_table = home / "GRIB" / "GRID.DAT";
    const nimbo::converters::ConvertResult r = nimbo::converters::convert_grib(o, nullptr);
    if (r.exit_code != 0 || r.written.size() != 1) return {};
    return names[k] = r.written[0].filename().string();
}

double cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The kernel's CPU seconds on the run's columns, collected once: the
// median of kRuns analyses after one that warms it. -1 where the file
// does not open or gives no columns.
double kernel_seconds(const std::string& data, int16_t code, int32_t& columns) {
    using namespace nimbo;
    bench::start_bench_folder("cape-runs", true);
    DIRBUILD = {};
    OPNSTA = {};
    DIRBLK.data_dir.assign("DATA\\"); // as the user files set it
    CMDLINE = "OPEN " + data;
    int32_t nx = 0, ny = 0;
    nimbo::FileStatus opened = nimbo::kFileFailed;
    GRDOPN(true, nx, ny, opened);
    if (opened != nimbo::kNoFailure) return -1;
    SUBWIN = {1, nx, 1, ny, 1};
    SPCBLK.IFHR = 72;
    SPCBLK.layer_word = LEVL;
    SPCBLK.time_word = TNONE;
    nimbo::PCLBLK.parcel = 1;
    nimbo::ColumnStore column;
    std::vector<float> zsfc;
    nimbo::LevelColumn codes{};
    int32_t nlev = 0;
    nimbo::ColumnStatus collected;
    GETPARCEL(column, nlev, codes, zsfc, nx, ny, 1, collected, false);
    if (collected != nimbo::kNoFailure) return -1;
    columns = nx * ny;
    std::vector<float> grid(static_cast<std::size_t>(columns));
    std::vector<double> took;
    for (int k = 0; k <= kRuns; ++k) {
        nimbo::Status st;
        const double start = cpu_seconds();
        CALCCAPE(grid.data(), column, nlev, zsfc, nx, ny, SPCBLK.LVL, 0, code, st);
        if (k > 0) took.push_back(cpu_seconds() - start);
        benchmark::DoNotOptimize(grid.data());
        nimbo::runlog::clear_captured();
    }
    return median(took);
}

void BM_CapeRunWord(benchmark::State& state) {
    const auto k = static_cast<std::size_t>(state.range(0));
    const auto code = static_cast<int16_t>(state.range(1));
    const fs::path program = nimbo::bench::built_program();
    if (program.empty() || !fs::exists(program))
        return state.SkipWithError("nimboscan is not built beside the benchmarks");
    const std::string data = converted_run(k);
    if (data.empty()) return state.SkipWithError("the shared GFS run is absent or did not convert");
    const std::string word = code == 1 ? "CPOS." : "CNEG.";
    std::vector<double> words, dumps;
    double peak = 0;
    for (auto _ : state) {
        for (int r = 0; r < kRuns; ++r) {
            fs::remove(runs_home() / "GRIDS.OUT");
            nimbo::bench::ProgramRun w =
                nimbo::bench::program_run(program, runs_home(), data, word);
            if (!fs::exists(runs_home() / "GRIDS.OUT")) w.cpu = -1;
            const nimbo::bench::ProgramRun d =
                nimbo::bench::program_run(program, runs_home(), data, "HGHT.");
            if (w.cpu < 0 || d.cpu < 0) return state.SkipWithError("the program failed");
            words.push_back(w.cpu);
            dumps.push_back(d.cpu);
            peak = std::max(peak, w.peak_mib);
        }
        const double word_s = median(words), dump_s = median(dumps);
        int32_t columns = 0;
        const double kernel_s = kernel_seconds(data, code, columns);
        if (kernel_s < 0) return state.SkipWithError("the run's columns were not collected");
        state.SetIterationTime(word_s - dump_s);
        state.counters["word_ms"] = 1e3 * word_s;
        state.counters["dump_ms"] = 1e3 * dump_s;
        state.counters["kernel_ms"] = 1e3 * kernel_s;
        state.counters["columns"] = columns;
        state.counters["kernel_pace"] = kernel_s / (word_s - dump_s);
        if (peak > 0) state.counters["peak_MiB"] = peak;
    }
    state.SetLabel(kKinds[k].label + std::string(code == 1 ? " CPOS" : " CNEG"));
}
BENCHMARK(BM_CapeRunWord)
    ->ArgNames({"run", "code"})
    ->ArgsProduct({{0, 1, 2}, {1, -1}})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
