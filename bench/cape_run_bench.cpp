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
// kRuns rounds, each the word's process, the dump's and the kernel in turn
// (taskset the benchmark onto one core: the children inherit it), so that
// the kernel meets the load the processes meet rather than that of a later
// minute; the kernel warm, as its own benchmark has it; medians of CPU
// seconds. Counters: word_ms,
// dump_ms and kernel_ms, and kernel_pace, the kernel's time over the
// word's own (its process's less the dump's): the share of the kernel's
// pace a command line keeps once the program is started and the file open
// (goal: 0.8 or more on every run); word_columns_per_s, the columns over
// the word's own time, to set beside the kernel of the 400 x 300 test
// soundings (BM_CapeWord/0's points_per_s: run both in one invocation,
// --benchmark_filter='BM_CapeWord/0/|BM_CapeRunWord'), whose columns hold
// more levels than these runs' do; kernel_first_ms, the first analysis
// of a round, its columns and tables no longer in the caches; round_pace
// and round_pace_low, the median and the lowest of the rounds' own
// shares; the word process's peak_MiB. Needs the shared data; the runs
// are converted once per process.
//
// Last measured at load 20-23 on 8 cores (taskset -c 6), two rounds of
// the six alternated with the program as it was before a collection kept
// its field file's size and last reads: kernel_pace 0.43-0.82 on the NAM
// grid (before 0.67-0.93), 0.32-0.42 on the GFS run (0.51-0.54), 0.78-0.92
// on the 160 x 120 grid (0.81-1.05); CNEG alike. At that load one round's
// figure is as far from the next's as the two programs could be, and the
// first analysis of a round (kernel_first_ms) takes 1.6 to 2.3 times the
// warm one on the NAM and GFS grids, 1.3 to 1.5 on the 160 x 120 grid: a
// fresh process analyses its columns at that cold pace. In the word's
// process (CPU of the thread, medians of 15 alternated, load 22) the
// analysis took 52-55 ms on the NAM grid against the warm kernel's 33-49
// and the cold one's 72-91, the collection 12.3 ms (12.7 before) and 26.7
// on the GFS run (27.6): 125 reads of the field file became 90, and the
// size of the file is asked once, not before every read. Beyond the dump,
// the word's process runs the kernel's own routines (the same per-column
// path: CALCCAPE's energy lift, a band at a time), collects the columns
// (about a tenth of its instructions beyond the dump's: reads, the dew
// points from the humidity, the gaps and heights) and draws the word's contours and
// labels (under a tenth). The word's peak is 35.2 MiB on the NAM grid,
// 33.5 on the GFS run and 36.2 on the 160 x 120 grid: the store's last
// huge page whole.
//
// Measured again at load 11-16 (taskset -c 6, the program as it was and as
// it is alternated, three rounds each): kernel_pace 0.30-0.75 on the NAM
// grid (before 0.45-0.52), 0.42-0.62 on the GFS run (0.46-0.62), 0.79-1.09
// on the 160 x 120 grid (0.74-0.89): at that load a round's spread is
// larger than the change. Timed inside the word's process (CPU, medians of
// 15 alternated, load 11), the collection took 13.8 ms on the NAM grid
// (18.0 before), 25.8 on the GFS run (34.1) and 27.9 on the 160 x 120 grid
// (32.7): a band's fetches keep the work grids of the band before, and a
// dew point formed from the relative humidity no longer looks for the
// specific humidity and mixing ratio. The analysis took 51-52 ms on the
// NAM grid against a warm second analysis of the same band in the same
// process of 3-6 ms less; prefetching the next points' levels in
// column_sounding changed neither. What the word's process spends beyond
// the dump's is then the analysis (its time in lift_wide, column_sounding,
// virtual_wide, TSA and the parcel's profile), the collection, and the
// first writes of the band's store: the kernel's zeroing of its huge pages
// (clear_page_erms) took from 1 to 15 ms of a NAM process from one minute
// to the next.
//
// Measured again at load 5-9 (taskset -c 5, the program as it was and as
// it is, three rounds each, alternated): kernel_pace 0.35-0.84 on the NAM
// grid (before) against 0.47-0.74 (now), 0.42-0.74 against 0.54-0.74 on
// the GFS run, 0.66-0.96 against 0.71-1.22 on the 160 x 120 grid: the
// dump's own process varied from 125 to 240 ms between rounds, more than
// the whole change. Timed inside the word's process (CPU of the thread,
// medians of 11 to 15 alternated), the columns of a word that reads no
// winds now hold four values a level, not ten, with the fetches' grids
// after them: the collection (its fresh store included) took 7.0 ms on
// the NAM grid (8.0 before), 12.5 on the GFS run (14.1), whose columns
// now fit one band, not two, and 15.3 on the 160 x 120 grid (18.1), two
// bands, not three; at load 9, 10.1 (10.3), 15.9 (19.4) and 22.1 (25.7).
// The word's peak is 31.4 MiB on the NAM grid (35.4 before) and 34.2 on
// the 160 x 120 grid (36.2). On this host a small page met for the first
// time costs 25 to 40 us, a whole huge page under 1 ms: stores from 512
// KiB are on huge pages. The analysis in the word's process (31-45 ms on
// the NAM grid, 50-63 on the GFS run, 93-131 on the 160 x 120 grid) runs
// at about the warm kernel's pace; beyond it and the dump, what a profile
// of the NAM word shows (perf, 20 processes of each) is the collection,
// 55 % of whose instructions form the dew point of each level from its
// temperature, pressure and relative humidity, read again for it, then
// the drawing of the word's contours and labels.
//
// Measured again at load 2.6-3.8 (taskset -c 5, the program as it was and
// as it is, alternated, two series of five runs of the benchmark each,
// medians of each series):
// kernel_pace 0.75 and 0.71 on the NAM grid (before) against 0.74 and 0.77
// (now), 0.71 and 0.69 against 0.74 and 0.71 on the GFS run, 0.91 and 0.88
// against 0.94 and 0.90 on the 160 x 120 grid: from round to round each
// figure moves by 0.1 and more, the change by less. Timed inside the
// word's process (CPU of the thread, the least of 9, alternated twice, load
// 3-5), the collection took 4.5-5.8 ms on the NAM grid (6.5-7.1 before),
// 8.2-8.8 on the GFS run (10.1-12.8) and 11.6-13.1 on the 160 x 120 grid
// (14.2-18.7). On the GFS run: the dew points of the levels 0.83 ms
// (1.46-1.65), formed in lanes once the logarithms of a block's
// humidities are looked up; the layers' heights 0.55-0.64 (0.80-0.96),
// each layer's level below found in lanes in the store's room after its
// levels, not in three fresh grids; the gaps and the missing heights
// 0.15-0.17 (0.43), a level's grid without a missing value passed over
// whole; the pressure fetches 0.79-0.87 (1.07), their Pa turned to hPa in
// lanes. What the collection still spends there is the fetches' fixed
// costs (each field's read, the temperature read again for the dew point,
// the directory's look-ups and the run log's lines: 30 to 40 us a field),
// the surface's fetches, and the store's first writes (its huge pages
// zeroed, about 0.5 ms).
//
// What the word's process spends beyond its collection, counted at load
// 2-4 (taskset -c 6), the program as it was and as it is alternated. In
// instructions (callgrind, one process of each on the GFS run), the word
// runs 701 M against the dump's 204 M: its analysis 412 M (the warm
// kernel 408 M an analysis: on the same 28 levels, 2 % more in
// column_sounding and 1 % more in the lift, which the parcels' starts or
// the columns' values as this benchmark collects them would explain; not
// looked into), its collection 74 M, the progress dialog's keeping and
// putting back of the picture 3.7 M, and the drawing 11 M more than the
// height's: 360 lines of 13,088 points against 40 of 7,826, whose labels'
// layout takes 3 M more, their drawing 4.7 M and their tracing 3 M. The
// analysis run a second time in the word's process takes 1.5 ms less on
// the GFS run (42.3 against 43.8), 0.7 on the NAM grid and 2.1 on the
// 160 x 120 grid: its first run meets 30 fresh pages, 11 of them the grid
// it writes (as the dump's read writes its own) and 9 the tables of the
// saturated adiabats, the rest is caches and tables read for the first
// time. The drawing (CTOUR, CPU of the thread, medians of 11 alternated)
// took 8.0 ms on the GFS run (9.6 before) against the height's 5.8 (6.4),
// 4.5 on the NAM grid (5.6) against 1.8 (2.0) and 9.6 on the 160 x 120
// grid (10.7) against 14.3 (17.4): a field's lines go to the picture's
// board with the storage the label layout made for them, not as two
// copies, and its index keeps no table of the points' cells, so that the
// drawing meets 115 fresh pages on the GFS run (199 before; the height's
// 39, 100 before). Over the whole process most of those pages are met
// later instead, after the drawing: the word's process meets
// 1,388 on the GFS run (1,436) and the dump's 1,214 (1,254), on the NAM
// grid as many as before, about 175 and 90 more than the dump's either
// way. kernel_pace, three rounds of the three runs alternated at load
// 2.5-3.7 (the host slower than in the morning: the warm kernel took 36 to
// 59 ms on the GFS run): 0.62-0.73 on the NAM grid before, 0.69-0.84 now;
// 0.66-0.77 on the GFS run, 0.63-0.90 now; 0.82-0.99 on the 160 x 120
// grid, 0.90-1.01 now; the spread of a round as wide as the change.
//
// The collection's fixed costs, measured at load 3-5 (taskset -c 5, the
// program as it was and as it is alternated). Timed inside the word's
// process (CPU of the thread, medians of 11 to 15 alternated), the level
// list and the columns took 6.8 ms on the GFS run (8.0 before; 9.9 against
// 10.9 in a slower minute), 3.7 on the NAM grid (4.8) and 11.7 on the
// 160 x 120 grid (12.7), the same fields read and the same run-log lines
// written: the level lists are written again only where they changed (the
// list 0.24 to 0.35 ms, 0.50 to 0.77 before), the directory's parameter
// and level tables are decoded once and the hour's presence records read
// in one piece while reads are kept, the run's file names and hour entries
// are found without copies of paths, a field read again (the temperature of the dew point,
// the column past the seam of the GFS run) is windowed from where it is
// kept and its least and greatest are not sought again, a layer's height
// takes the virtual temperature of the layer below as that layer formed
// it, and where a level holds no humidity the directory's kept records say
// where the file holds it. In instructions (callgrind, GFS) the collection
// went from 55.5 M to 45.8 M. kernel_pace, eight rounds of the three runs
// alternated at load 4-5: 0.77 on the NAM grid before, 0.82 now; 0.72 on
// the GFS run, 0.76 now; 0.97 and 0.95 on the 160 x 120 grid, each round
// 0.1 to 0.3 from the next. What the collection still spends (perf of 15
// GFS processes): the fresh memory it meets, the store's huge pages zeroed
// (from 0.5 to 12 ms of a process from one minute to the next) and some 50
// small pages of the reads' and the run log's buffers (15 to 20 us each on
// this host); each field's second read on the GFS run for the column past
// the seam (its look-up, its lines and the piece's copy, about 0.9 ms);
// the reads themselves (85, 0.6 ms); the dew points (0.75 ms); and the
// look-ups and lines of every fetch, which the run log keeps.
//
// What the word's process pays beyond its collection and its analysis,
// measured at load 3-5 (taskset -c 6), the program as it was and as it is
// alternated. On this host a small page met for the first time costs about
// 12 us of the process's CPU, and asking the system to back a range first
// (madvise) leaves about 7 us of it to the first write: what counts is how
// much fresh memory the word meets beyond the dump's. The word's drawing
// (CPU of the thread, medians of 15 alternated, the least in brackets):
// the label layout of the CAPE field with its lines' pixels 4.9 ms (4.1)
// before against 3.3 (2.7) on the GFS run, 1.6 (1.2) against 1.2 (1.0) on
// the NAM grid, 5.3 (4.3) against 4.3 (3.9) on the 160 x 120 grid: its
// lines go into the layout's index once, not first into shapes and then
// copied, and the labels' boxes sit in cells four times as wide; the
// lines' drawing 2.5 (2.1) against 1.9 (1.5), 1.4 (1.1) against 1.1 (0.9)
// and 3.3 (3.1) against 2.6 (2.4): a segment with both ends beyond a side
// of a gap box is kept whole without the clip. The whole draw stage 15.3
// (13.2) against 12.6 (10.2) ms on the GFS run, the height's 10.4 (9.3)
// against 9.9 (9.3). The progress dialog's opening 1.06 (0.60) against
// 0.65 (0.56) ms on the GFS run, 0.94 (0.80) against 0.51 (0.46) on the
// 160 x 120 grid: its layout built alone, not with every dialog's (0.5 M
// instructions and their fresh pages); its keeping of the picture (0.3 ms)
// and putting it back (0.3 ms) remain, as the order of the work requires.
// Fresh pages (GFS run, means of 5): the word's 1,480 before, 1,440 now,
// the dump's 1,311 and 1,298. Instructions (callgrind, GFS run): the word
// 695.3 M before, 678.4 M now, the dump 217.6 M and 201.3 M (the map's
// outlines kept off the picture's boxes, most segments now without the
// clip: 68.8 M before, 53.9 M now, in both); beyond the dump 477.7 M and
// 477.1 M. Whole processes
// moved by more than the change from one minute to the next at that load
// (the GFS dump from 82 to 131 ms): word minus dump, medians of 30 pairs
// alternated, in four series on the GFS run 55.3, 73.1, 72.8 and 82.0 ms
// before against 51.9, 71.0, 72.5 and 81.4 now; in three on the NAM grid
// 49.2, 36.5 and 51.3 against 46.9, 35.2 and 51.7; in two on the 160 x 120
// grid 89.3 and 124.7 against 89.0 and 137.6. kernel_pace, five rounds
// each alternated: 0.56-0.79 (median 0.73) before against 0.65-0.85 (0.75)
// on the GFS run, 0.71-0.93 (0.84) against 0.75-1.74 (0.81) on the NAM
// grid, 0.87-0.98 (0.95) against 0.84-0.97 (0.91) on the 160 x 120 grid.
// What remains beyond the warm kernel there is the collection, the
// analysis' first run in a cold process (its 29 fresh pages: the grid it
// writes, the saturated adiabats' tables, the sounding profiles' room),
// the drawing of 360 lines against 40 (45 more fresh pages, 24 of them the
// index's points and distances, 16 its cells), and the dialog's 0.6 ms.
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
#include "sounding/statuses.h"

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

// The kernel on the run's columns, collected once in this process and
// analysed once to warm it; each analysis after that timed alone, so that
// it runs between the processes of a round and meets the load they meet.
class Kernel {
  public:
    // False where the file does not open or gives no columns.
    bool collect(const std::string& data, int16_t code) {
        using namespace nimbo;
        code_ = code;
        bench::start_bench_folder("cape-runs", true);
        DIRBUILD = {};
        OPNSTA = {};
        DIRBLK.data_dir.assign("DATA\\"); // as the user files set it
        CMDLINE = "OPEN " + data;
        nimbo::FileStatus opened = nimbo::kFileFailed;
        GRDOPN(true, nx_, ny_, opened);
        if (opened != nimbo::kNoFailure) return false;
        SUBWIN = {1, nx_, 1, ny_, 1};
        SPCBLK.IFHR = 72;
        SPCBLK.layer_word = LEVL;
        SPCBLK.time_word = TNONE;
        nimbo::PCLBLK.parcel = 1;
        nimbo::LevelColumn codes{};
        nimbo::ColumnStatus collected;
        GETPARCEL(column_, nlev_, codes, zsfc_, nx_, ny_, 1, collected, false);
        if (collected != nimbo::kNoFailure) return false;
        grid_.resize(static_cast<std::size_t>(columns()));
        seconds();
        return true;
    }
    int32_t columns() const { return nx_ * ny_; }
    // The CPU seconds of one analysis of every column.
    double seconds() {
        nimbo::DiagnosticStatus st;
        const double start = cpu_seconds();
        CALCCAPE(grid_.data(), column_, nlev_, zsfc_, nx_, ny_, nimbo::SPCBLK.LVL, 0, code_, st);
        const double took = cpu_seconds() - start;
        nimbo::ignore_status(st); // only its time is measured
        benchmark::DoNotOptimize(grid_.data());
        nimbo::runlog::clear_captured();
        return took;
    }

  private:
    int16_t code_ = 1;
    int32_t nx_ = 0, ny_ = 0, nlev_ = 0;
    nimbo::ColumnStore column_;
    std::vector<float> zsfc_, grid_;
};

void BM_CapeRunWord(benchmark::State& state) {
    const auto k = static_cast<std::size_t>(state.range(0));
    const auto code = static_cast<int16_t>(state.range(1));
    const fs::path program = nimbo::bench::built_program();
    if (program.empty() || !fs::exists(program))
        return state.SkipWithError("nimboscan is not built beside the benchmarks");
    const std::string data = converted_run(k);
    if (data.empty()) return state.SkipWithError("the shared GFS run is absent or did not convert");
    const std::string word = code == 1 ? "CPOS." : "CNEG.";
    Kernel kernel;
    if (!kernel.collect(data, code))
        return state.SkipWithError("the run's columns were not collected");
    std::vector<double> words, dumps, kernels, firsts, paces;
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
            // The kernel warm, as its own benchmark times it: the second
            // of two analyses, the first bringing its columns back into
            // the caches the processes took.
            firsts.push_back(kernel.seconds());
            kernels.push_back(kernel.seconds());
            if (w.cpu > d.cpu) paces.push_back(kernels.back() / (w.cpu - d.cpu));
            peak = std::max(peak, w.peak_mib);
        }
        const double word_s = median(words), dump_s = median(dumps), kernel_s = median(kernels);
        state.SetIterationTime(word_s - dump_s);
        state.counters["word_ms"] = 1e3 * word_s;
        state.counters["dump_ms"] = 1e3 * dump_s;
        state.counters["kernel_ms"] = 1e3 * kernel_s;
        state.counters["kernel_first_ms"] = 1e3 * median(firsts);
        state.counters["columns"] = kernel.columns();
        state.counters["kernel_pace"] = kernel_s / (word_s - dump_s);
        state.counters["word_columns_per_s"] = kernel.columns() / (word_s - dump_s);
        // A round's own pace (its word, its dump, its kernel): the lowest
        // and the median of the rounds.
        if (!paces.empty()) {
            state.counters["round_pace_low"] = *std::min_element(paces.begin(), paces.end());
            state.counters["round_pace"] = median(paces);
        }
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
