// BUFK: the forecast profiles of one point exported as a BUFKIT file from
// files of 29 forecast hours (0 to 84 every 3 hours) on 40 pressure levels
// (1000 to 25 hPa every 25 hPa), 60 x 40 points one degree apart. One member
// over 10 and over 29 hours, and three members (ENSMBL) over 29 hours:
// time per export, time per exported member hour (flat when the time is
// linear in hours and members) and stored-field reads per hour.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "command/records.h"
#include "command/words.h"
#include "core/console/statuses.h"
#include "core/nav/kgds_words.h"
#include "fields/routes.h"
#include "gridfile/levellists.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "sample_folder.h"
#include "shell/records.h"
#include "soundingviews/point_views.h"

namespace kgds = nimbo::kgds;

namespace {

namespace pw = nimbo::pgdwriter;

constexpr int kHours = 29;
constexpr int kMembers = 3;

pw::FileSpec member_spec(int member) {
    pw::FileSpec s;
    s.model = "GFSA";
    s.kgds = {};
    s.kgds[kgds::kNx] = 60;
    s.kgds[kgds::kNy] = 40;
    s.kgds[kgds::kLat1] = 55000;
    s.kgds[kgds::kLon1] = -130000;
    s.kgds[kgds::kResolution] = 128;
    const auto latlon = kgds::view<kgds::latlon>(s.kgds);
    latlon[kgds::latlon::kLat2] = 16000;
    latlon[kgds::latlon::kLon2] = -71000;
    latlon[kgds::latlon::kDlat] = latlon[kgds::latlon::kDlon] = 1000;
    s.kgds[kgds::kScanMode] = 64;
    const auto z = [](float p) { return 44330.8f * (1.0f - std::pow(p / 1013.25f, 0.1903f)); };
    const auto add = [&s](const char* param, const std::string& level, int16_t hour, float v) {
        s.fields.push_back(pw::formula_field(param, level, hour, [v](const pw::Point& q) {
            return v + 0.001f * static_cast<float>(q.i + q.j);
        }));
    };
    for (int h = 0; h < kHours; ++h) {
        const auto hour = static_cast<int16_t>(3 * h);
        const float warm = 0.1f * static_cast<float>(h + member);
        add("PMSL", " SFC", hour, 101300);
        add("PRES", " SFC", hour, 100500);
        add("HGHT", " SFC", hour, 50);
        add("TEMP", "  2M", hour, 299 + warm);
        add("DWPT", "  2M", hour, 292 + warm);
        add("SPFH", "  2M", hour, 0.014f);
        add("UGRD", " 10M", hour, 3);
        add("VGRD", " 10M", hour, -4);
        add("LCLD", " SFC", hour, 20);
        add("TEMP", "  5U", hour, 288);
        for (int p = 1000; p >= 25; p -= 25) {
            char code[8];
            std::snprintf(code, sizeof code, "%4d", p);
            const float fp = static_cast<float>(p);
            const float t = std::max(300 - 0.0065f * z(fp), 215.0f) + warm;
            add("HGHT", code, hour, z(fp));
            add("TEMP", code, hour, t);
            add("DWPT", code, hour, t - (fp > 300 ? 6.0f : 25.0f));
            add("UGRD", code, hour, 2 + 20 * (1000 - fp) / 975);
            add("VGRD", code, hour, 8 - 4 * (1000 - fp) / 975);
            add("OMGA", code, hour, -0.2f);
        }
    }
    return s;
}

// Writes and opens the three member files once.
bool open_members() {
    nimbo::bench::start_bench_folder("bufkit", true);
    if (!nimbo::runlog::is_open()) nimbo::runlog::open(nimbo::resolve("BENCH.LOG"));
    std::filesystem::create_directories(nimbo::resolve("BUFKIT"));
    nimbo::SETBLK.bufkit_dir = nimbo::C55("BUFKIT\\");
    for (int m = 1; m <= kMembers; ++m) {
        const std::string name = "GFS" + std::to_string(m) + ".PGD";
        if (!pw::write_pgd2(nimbo::resolve(name), member_spec(m)).ok) return false;
        nimbo::CMDLINE = "OPEN " + name;
        int32_t nx = 0, ny = 0;
        nimbo::FileStatus status = nimbo::kFileFailed;
        GRDOPN(true, nx, ny, status);
        if (status != nimbo::kNoFailure) return false;
    }
    return true;
}

// The hour list of the open file cut to its first `hours` hours.
void keep_hours(int hours) {
    std::ofstream out(nimbo::resolve("CURRTIM.DSP"), std::ios::binary | std::ios::trunc);
    for (int h = 0; h < hours; ++h) {
        char rec[16];
        std::snprintf(rec, sizeof rec, "%4d", 3 * h);
        out.write(rec, 4);
    }
}

void BM_Bufkit(benchmark::State& state) {
    static const bool ready = open_members();
    if (!ready) {
        state.SkipWithError("the member files did not open");
        return;
    }
    const auto hours = static_cast<int>(state.range(0));
    const auto members = static_cast<int>(state.range(1));
    const std::string line =
        std::string("BUFK LAT 35.5N LON 97.5W") + (members > 1 ? " ENSMBL" : "");
    int64_t fetches = 0, exported = 0;
    nimbo::FieldRoutes& f = nimbo::field_routes();
    const auto stored = f.getit;
    f.getit = [&fetches, stored](const nimbo::C8& n, float* g, int32_t nx, int32_t ny, nimbo::C4& l,
                                 int16_t h, nimbo::FieldStatus& st) {
        ++fetches;
        stored(n, g, nx, ny, l, h, st);
    };
    for (auto _ : state) {
        state.PauseTiming();
        // File 1 on display with its hour list as the export reads it.
        if (nimbo::FILBLK.current_file != 1) {
            nimbo::FILBLK.current_file = 1;
            int32_t nx = 0, ny = 0;
            nimbo::FileStatus st;
            GRDOPN(false, nx, ny, st);
            nimbo::ignore_status(st); // the file opened before the loop
        }
        nimbo::SPCBLK.IFHR = 0;
        char listed = '0';
        SAVLVTM(listed);
        keep_hours(hours);
        fetches = 0;
        state.ResumeTiming();
        nimbo::CMPLIN = nimbo::C555(line);
        nimbo::C90 message;
        int32_t nx = 60, ny = 40;
        nimbo::BufkitStatus status = nimbo::BufkitStatus::from_number(-1);
        BUFKIT(nullptr, nx, ny, message, status);
        if (status != nimbo::kNoFailure) {
            state.SkipWithError("the export failed");
            break;
        }
        exported += static_cast<int64_t>(hours) * members;
    }
    f = nimbo::FieldRoutes::standard();
    if (exported == 0) return;
    const double per_export = static_cast<double>(hours) * members;
    // Time per export and per exported member hour; reads of stored fields
    // per member hour.
    state.counters["per_export"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["per_member_hour"] = benchmark::Counter(
        static_cast<double>(exported), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["fetches/hour"] = static_cast<double>(fetches) / per_export;
}
BENCHMARK(BM_Bufkit)
    ->Args({10, 1})
    ->Args({kHours, 1})
    ->Args({kHours, kMembers})
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace
