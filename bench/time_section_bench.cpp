// A new time section with the built-in set-up lines on a file of 21 hours
// (0 to 120 h) and 19 levels (1000 to 100 hPa) on the sample's grid: the
// point, both axes, the window, the four lines run twice over every hour
// and level with their fetches, TIME.BMP kept (ms per section, fetches per
// section).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "kit/paths.h"
#include "pgdwriter/sample.h"
#include "pgdwriter/writer.h"
#include "section_runs.h"

namespace {

// TEMP on 19 levels at hours 0, 6, ..., 120, and the preset level list.
bool write_hourly_file() {
    using namespace nimbo;
    pgdwriter::FileSpec s;
    s.model = pgdwriter::kSampleModel;
    s.kgds = {3, 90, 60, 12190, 226541, 8, 265000, 81271, 81271, 0, 64, 25000, 25000};
    std::string levels = "19";
    for (int p = 1000; p >= 100; p -= 50)
        levels += fmt_i(p, 4);
    for (int hour = 0; hour <= 120; hour += 6)
        for (int p = 1000; p >= 100; p -= 50)
            s.fields.push_back(pgdwriter::formula_field(
                "TEMP", fmt_i(p, 4), static_cast<int16_t>(hour),
                [p, hour](const pgdwriter::Point& q) {
                    return static_cast<float>(3 * q.i + 7 * q.j) + 0.05f * p + 0.5f * hour;
                }));
    std::ofstream preset(resolve("USER\\INITGRID.SPC"), std::ios::trunc);
    // An ascending preset: the file's hours are taken from 0 up.
    std::string hours = " 2   0   6";
    hours.resize(78, ' ');
    preset << " 500 500 300  12   0  12   0   0\n" << levels << "\n" << hours << " 1\n";
    return preset.good() && pgdwriter::write_pgd2(resolve("DATA\\HOURLY.PGD"), s).ok;
}

void BM_NewTimeSection(benchmark::State& state) {
    using namespace nimbo;
    static const bool ready = nimbo::bench::open_sample_session("time") && write_hourly_file() &&
                              nimbo::bench::run_line("OPEN HOURLY.PGD") == kNoFailure;
    if (!ready) {
        state.SkipWithError("the hourly file did not open");
        return;
    }
    // Every hour of the file: 21 at a step of 6.
    nimbo::bench::run_new_sections(
        state, "TSCT 35 97", [] { MODBLK.all_hours = true; },
        [](LineStatus status) { return status == kNoFailure && MODBLK.tsect_size == 21; });
}
BENCHMARK(BM_NewTimeSection)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
