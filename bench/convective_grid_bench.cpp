// The convective grids over a display grid of 40-level columns (the test
// soundings in turn): CAPE (code 1, the analysis up to the areas) and the
// full analysis (31 with the library's parcel, 110 with the profile
// analysis), surface parcel, reported as profiles a second. Goals: 200,000
// a second on one core for code 1, 20,000 for the full analysis.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

#include "column_file.h"
#include "command/records.h"
#include "core/grid/missing.h"
#include "core/nav/kgds_words.h"
#include "core/state/request.h"
#include "diagnostics/convective/convective_grid.h"
#include "diagnostics/convective/stability.h"
#include "fields/routes.h"
#include "kit/runlog.h"
#include "panel.h"
#include "pgdwriter/writer.h"
#include "pgdwriter/writer_v3.h"
#include "program_run.h"
#include "sample_folder.h"
#include "setup/user_files.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/records.h"
#include "sounding/statuses.h"
#include "sounding_profiles.h"

namespace kgds = nimbo::kgds;

namespace {

// Columns of nx by ny points as the collector lays them out.
std::vector<float> column_block(int32_t nx, int32_t ny) {
    const auto& profiles = nimbo::bench::sounding_profiles();
    const std::size_t np = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    const int nlev = nimbo::bench::kProfileLevels;
    std::vector<float> block(np * nimbo::kColumnSlots * nlev, nimbo::GMISS);
    if (profiles.empty()) return block;
    const auto grid = [](float v) { return v < -998.0f ? nimbo::GMISS : v; };
    for (std::size_t p = 0; p < np; ++p) {
        const auto& prof = profiles[p % profiles.size()];
        for (std::size_t k = 0; k < prof.size(); ++k) {
            const auto& l = prof[k];
            const auto at = [&](int slot) -> float& {
                return block[(k * nimbo::kColumnSlots + static_cast<std::size_t>(slot - 1)) * np +
                             p];
            };
            at(nimbo::kColPres) = l[0];
            at(nimbo::kColHght) = grid(l[1]);
            at(nimbo::kColTemp) = grid(l[2]);
            at(nimbo::kColDwpt) = grid(l[3]);
            if (l[4] < -998.0f || l[5] < 0.0f) continue;
            const float spd = l[5] / 1.9425f, d = l[4] * 0.017453293f;
            at(nimbo::kColUgrd) = -spd * std::sin(d);
            at(nimbo::kColVgrd) = -spd * std::cos(d);
        }
    }
    return block;
}

void BM_ConvectiveGrid(benchmark::State& state) {
    const auto code = static_cast<int16_t>(state.range(0));
    const auto nx = static_cast<int32_t>(state.range(1)), ny = static_cast<int32_t>(state.range(2));
    if (nimbo::bench::sounding_profiles().empty()) {
        state.SkipWithError("the test soundings are absent");
        return;
    }
    nimbo::bench::use_panel(800, 600); // the progress line goes to a text row
    const std::vector<float> block = column_block(nx, ny);
    std::vector<float> grid(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    nimbo::PCLBLK.parcel = 1;
    nimbo::DiagnosticStatus ierr;
    for (auto _ : state) {
        CALCCAPE(grid.data(), block, nimbo::bench::kProfileLevels, {}, nx, ny, nimbo::C4(" 500"), 0,
                 code, ierr);
        nimbo::ignore_status(ierr); // only its time is measured
        benchmark::DoNotOptimize(grid.data());
        nimbo::runlog::clear_captured();
    }
    state.SetItemsProcessed(state.iterations() * nx * ny);
}
BENCHMARK(BM_ConvectiveGrid)
    ->Args({1, 200, 150})
    ->Args({1, 500, 400})
    ->Args({31, 200, 150})
    ->Args({31, 500, 400})
    ->Args({110, 200, 150})
    ->Args({110, 500, 400})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

namespace {

using nimbo::bench::SoundingProfile;

constexpr int32_t kWordNx = 400, kWordNy = 300, kWordLevels = 40;
constexpr std::size_t kWordPoints = static_cast<std::size_t>(kWordNx) * kWordNy;

// The word's points a second, over every iteration timed.
void count_word_points(benchmark::State& state, std::size_t points = kWordPoints) {
    state.counters["points_per_s"] =
        benchmark::Counter(static_cast<double>(points) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}

// Column c (1 height, 2 temperature, 3 dew point, 4 direction, 5 speed) of
// a profile at p: linear in ln p between the nearest levels with a value;
// beyond them the end's value, heights carried on hypsometrically.
float profile_at(const SoundingProfile& s, float p, int c) {
    int below = -1, above = -1;
    for (int k = 0; k < static_cast<int>(s.size()); ++k) {
        if (s[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)] < -998.0f) continue;
        if (s[static_cast<std::size_t>(k)][0] >= p)
            below = k;
        else if (above < 0)
            above = k;
    }
    const auto at = [&](int k, int col) {
        return s[static_cast<std::size_t>(k)][static_cast<std::size_t>(col)];
    };
    if (below >= 0 && above >= 0) {
        const float f = std::log(at(below, 0) / p) / std::log(at(below, 0) / at(above, 0));
        return at(below, c) + f * (at(above, c) - at(below, c));
    }
    const int end = below >= 0 ? below : above;
    if (end < 0) return nimbo::GMISS;
    if (c != 1) return at(end, c);
    return at(end, 1) + 29.3f * (at(end, 2) + 273.15f) * std::log(at(end, 0) / p);
}

// The file of nx by ny points (400 x 300 unless said, over the same
// 40 x 30 degrees at any size, which the map window shows whole) whose
// point p holds test sounding p % 5: the surface (pressure, height,
// temperature, dew point) and 40 pressure levels of height, temperature,
// dew point and wind. No fields without the test soundings.
nimbo::pgdwriter::FileSpec cape_file_spec(int32_t nx = kWordNx, int32_t ny = kWordNy) {
    const auto& profiles = nimbo::bench::sounding_profiles();
    const std::size_t points = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    nimbo::pgdwriter::FileSpec s = nimbo::bench::latlon_spec(nx, ny, 100 * kWordNx / nx);
    if (profiles.empty()) return s;
    const auto field = [&](const std::string& param, const std::string& level, auto value) {
        std::vector<float> per(profiles.size());
        for (std::size_t k = 0; k < profiles.size(); ++k)
            per[k] = value(profiles[k]);
        std::vector<float> v(points);
        for (std::size_t q = 0; q < points; ++q)
            v[q] = per[q % per.size()];
        nimbo::pgdwriter::Field f;
        f.param = param, f.level = level, f.values = std::move(v);
        s.fields.push_back(std::move(f));
    };
    const auto kelvin = [](float c) { return c < 1.0E30f ? c + 273.15f : c; };
    field("PRES", " SFC", [](const SoundingProfile& p) { return 100.0f * p[0][0]; });
    field("HGHT", " SFC", [](const SoundingProfile& p) { return p[0][1]; });
    field("TEMP", " SFC", [&](const SoundingProfile& p) { return kelvin(p[0][2]); });
    field("DWPT", " SFC", [&](const SoundingProfile& p) { return kelvin(p[0][3]); });
    for (int32_t k = 0; k < kWordLevels; ++k) {
        const float pk = static_cast<float>(1000 - 25 * k);
        const std::string lv = nimbo::bench::level_code(k);
        field("HGHT", lv, [&](const SoundingProfile& p) { return profile_at(p, pk, 1); });
        field("TEMP", lv, [&](const SoundingProfile& p) { return kelvin(profile_at(p, pk, 2)); });
        field("DWPT", lv, [&](const SoundingProfile& p) { return kelvin(profile_at(p, pk, 3)); });
        const auto wind = [&](const SoundingProfile& p, bool u) {
            const float d = profile_at(p, pk, 4), f = profile_at(p, pk, 5) / 1.9425f;
            if (d > 1.0E30f || f > 1.0E30f) return 0.0f;
            return -f * (u ? std::sin(d * 0.017453293f) : std::cos(d * 0.017453293f));
        };
        field("UGRD", lv, [&](const SoundingProfile& p) { return wind(p, true); });
        field("VGRD", lv, [&](const SoundingProfile& p) { return wind(p, false); });
    }
    return s;
}

// Writes and opens cape_file_spec() once per visit of its folder.
bool open_cape_file() {
    static uint64_t opened_in = 0;
    static bool ok = false;
    nimbo::bench::use_sample_folder("cape-word");
    nimbo::field_routes() = nimbo::FieldRoutes::standard();
    if (opened_in == nimbo::bench::bench_folder_visit()) return ok;
    opened_in = nimbo::bench::bench_folder_visit();
    if (nimbo::bench::sounding_profiles().empty()) return ok = false;
    ok = nimbo::bench::write_and_open("SOUNDINGS.PGD", cape_file_spec());
    nimbo::SPCBLK.LVL = nimbo::C4(" 500");
    return ok;
}

// The program's CAPE word, CPOS of the surface parcel, on the 400 x 300
// file of the test soundings: argument 1 the whole word as a command line
// runs it (GETSTAB: the columns collected from the file a band of rows at a
// time, each band analysed as it comes), 3 the same cold, as the first word
// of a process meets it (the kept store of the last collection given back
// and the heap's free memory returned to the system before each), 0 its
// kernel alone (CALCCAPE on the same columns, collected whole once), 2 the
// whole grid's collection alone; points a second of CPU. Run them
// alternated (--benchmark_enable_random_interleaving), each eight times,
// on a core of their own where the machine is busy: the cold word's median
// rate over the kernel's is the share of the kernel's pace a user's command
// line keeps (goal: 0.8 or more).
void BM_CapeWord(benchmark::State& state) {
    const bool cold = state.range(0) == 3;
    const bool whole = state.range(0) == 1 || cold, collect = state.range(0) == 2;
    if (!open_cape_file()) return state.SkipWithError("the data file did not open");
    nimbo::PCLBLK.parcel = 1;
    std::vector<float> grid(2 * kWordPoints);
    nimbo::ColumnStore column;
    std::vector<float> zsfc;
    int32_t nlev = 0;
    nimbo::ColumnStatus ierr;
    nimbo::LevelColumn codes{};
    if (!whole) {
        GETPARCEL(column, nlev, codes, zsfc, kWordNx, kWordNy, 1, ierr, false);
        if (ierr != nimbo::kNoFailure) return state.SkipWithError("the columns were not collected");
    }
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            nimbo::release_kept_column_store();
            malloc_trim(0);
            state.ResumeTiming();
        }
        if (collect) {
            nimbo::ColumnStore fresh;
            nimbo::ColumnStatus collected;
            GETPARCEL(fresh, nlev, codes, zsfc, kWordNx, kWordNy, 1, collected, false);
            // The collection is what is timed: it succeeded once above.
            nimbo::ignore_status(collected);
            benchmark::DoNotOptimize(fresh.data());
            continue;
        }
        nimbo::DiagnosticStatus st;
        if (whole)
            GETSTAB(nimbo::C10("CPOS"), grid.data(), 1, kWordNx, kWordNy, nimbo::C4(" 500"), 0, 0,
                    st);
        else
            CALCCAPE(grid.data(), column, nlev, zsfc, kWordNx, kWordNy, nimbo::C4(" 500"), 0, 1,
                     st);
        if (st != nimbo::kNoFailure || !(grid[kWordPoints / 2] > 0.0f))
            state.SkipWithError("no CAPE");
        benchmark::DoNotOptimize(grid.data());
        nimbo::runlog::clear_captured();
    }
    count_word_points(state);
}
BENCHMARK(BM_CapeWord)
    ->Arg(1)
    ->Arg(3)
    ->Arg(0)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(8)
    ->ReportAggregatesOnly(true);

} // namespace

namespace {

using nimbo::bench::ProgramRun;

// The data file of the test soundings at nx by ny points in the data
// folder of `home`, written the first time it is asked for: version 2 as
// the packing writer leaves it, or version 3, a run as the GRIB converters
// write one (the same writer: a header file, an inventory and a field file
// of 4-byte reals); its name, or "" where it could not be written.
std::string cape_data_file(const std::filesystem::path& home, int version, int32_t nx, int32_t ny) {
    const std::string name =
        version == 3 ? "CAPE.RUN" + std::to_string(nx) : "SOUNDINGS" + std::to_string(nx) + ".PGD";
    if (std::filesystem::exists(home / "DATA" / name)) return name;
    nimbo::pgdwriter::FileSpec spec = cape_file_spec(nx, ny);
    if (version == 3) {
        spec.kgds[kgds::kSubKind] = 3; // a model run's sub-kind
        return nimbo::pgdwriter::write_pgd3(home / "DATA", name, spec, 3).ok ? name : "";
    }
    return nimbo::pgdwriter::write_pgd2(home / "DATA" / name, spec).ok ? name : "";
}

// "DUMP CPOS" as a user's command line meets it: the program started
// afresh for each repetition on a file of the test soundings (argument 2:
// version 2 or 3, a converted run's; argument 3: nx, with 3/4 as many
// rows), the macro CAPEWORD ("FULG", the whole grid, then "DUMP CPOS": the
// word computed, drawn and written to GRIDS.OUT) as its command line, the
// CPU of the whole child process timed (argument 1); argument 0 the same
// process with "LIST" in place of the word (its start, the file's opening
// and the whole grid). Points a second of CPU, and the process's peak
// memory (peak_MiB); run beside BM_CapeWord/0 (the kernel, 400 x 300),
// medians of eight: the whole process's median over the kernel's is the
// pace a command line keeps, the difference of the two medians the cold
// word's own cost. The peaks at two sizes show what the word's memory
// grows with. Every point holds one of five test soundings in turn, so
// that the picture is one of the dearest to contour.
// Last measured at load 9-11 on 8 cores, the benchmark pinned to one core
// (taskset -c 5), version 3 at 400 x 300, three runs alternated with the
// program as it was before: the word's process 894-954 ms against the
// kernel's 743-761 ms, 0.80-0.84 of its pace (1037-1111 ms, 0.66-0.71,
// before the widened contour interval kept the lines of the levels it keeps
// and smoothed only what the ends' distances could not settle, and the
// reads went straight into the grid with their log lines made without
// printf); 52.2 MiB peak (43.3 MiB at 200 x 150). Beyond the kernel's work,
// about 17 % of the process: collecting the columns about 7.5 % (reading
// the fields 5 %), tracing the contours of the first interval and
// labelling those drawn 4.5 %, writing GRIDS.OUT 1.5 %, opening the file
// 1.5 %, start and exit the rest.
void BM_CapeWordProcess(benchmark::State& state) {
    const std::filesystem::path program = nimbo::bench::built_program();
    if (program.empty() || !std::filesystem::exists(program))
        return state.SkipWithError("nimboscan is not built beside the benchmarks");
    if (nimbo::bench::sounding_profiles().empty())
        return state.SkipWithError("the test soundings are absent");
    // A folder of its own, seeded with the user files as a user's is.
    static std::filesystem::path home;
    if (home.empty()) {
        const std::filesystem::path h = nimbo::bench::start_bench_folder("cape-process", true);
        if (!nimbo::setup::write_sample_folder(h))
            return state.SkipWithError("the user files were not written");
        std::filesystem::create_directories(h / "MACROS");
        std::ofstream(h / "MACROS" / "CAPEWORD.CMD", std::ios::binary)
            << "EMAC\r\nFULG\r\nDUMP CPOS\r\n";
        std::ofstream(h / "MACROS" / "OPENONLY.CMD", std::ios::binary)
            << "EMAC\r\nFULG\r\nLIST\r\n";
        home = h;
    }
    const auto nx = static_cast<int32_t>(state.range(2)), ny = nx * 3 / 4;
    const std::string data = cape_data_file(home, static_cast<int>(state.range(1)), nx, ny);
    if (data.empty()) return state.SkipWithError("the data file was not written");
    const std::string line = state.range(0) == 1 ? "CAPEWORD." : "OPENONLY.";
    double peak = 0;
    for (auto _ : state) {
        std::filesystem::remove(home / "GRIDS.OUT");
        const ProgramRun run = nimbo::bench::program_run(program, home, data, line);
        if (run.cpu < 0) return state.SkipWithError("the program failed");
        state.SetIterationTime(run.cpu);
        peak = std::max(peak, run.peak_mib);
    }
    if (state.range(0) == 1 && !std::filesystem::exists(home / "GRIDS.OUT"))
        state.SkipWithError("no grid dumped");
    count_word_points(state, static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    if (peak > 0) state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_CapeWordProcess)
    ->ArgNames({"word", "version", "nx"})
    ->Args({1, 2, kWordNx})
    ->Args({0, 2, kWordNx})
    ->Args({1, 3, kWordNx})
    ->Args({0, 3, kWordNx})
    ->Args({1, 3, kWordNx / 2})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(8)
    ->ReportAggregatesOnly(true);

} // namespace
