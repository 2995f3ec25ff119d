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
// Last measured at load 10-11 on 8 cores (taskset -c 6), two rounds
// alternated with the program as it was before the bands' rows were
// shared out evenly: kernel_pace 0.28-0.63 on the NAM grid, 0.47-0.85 on
// the GFS run, 0.67-1.00 on the 160 x 120 grid (before: 0.34-0.57,
// 0.37-0.81, 0.81-1.06: the spread of one round to the next is wider than
// the change), the word's peak 33.1-33.4 MiB on the GFS run and 34.4-34.5
// on the 160 x 120 grid (34.5-34.8 and 36.1-36.3 before: its band store
// 5.9 MiB in place of 8.0 and 7.1 in place of 8.0). The NAM grid is one
// band, as before. A profile of the GFS word's process (perf, call graphs
// from the stack): collecting the columns 32 % of the process, of which
// the first writes into the band store 22 % (the huge pages zeroed as the
// process meets them), the analysis 11 %, the program's start 9 %, the
// file's opening and map 14 %, the outlines 11 %. Writing 8 MB of fresh
// memory on huge pages takes about 1 ms here most times and 88 ms at
// times (about one in eight), on small pages 44-64 ms: the share the word
// keeps follows the virtual machine's memory more than the program.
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
    nimbo::Status opened = nimbo::kFileFailed;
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
