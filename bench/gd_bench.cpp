// GEMPAK grid files as named grids: opening a file of 30,000 grids (100
// times x 300 grids) with its time list and sorted grid list, and reading
// one grid of it by its names (the column lookup, beside a scan of the
// column keys for the same grid).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "gempak/dm/search.h"
#include "gempak/grid/gd_file.h"
#include "gempakwriter/gempakwriter.h"

namespace fs = std::filesystem;
using namespace nimbo::gempakwriter;

namespace {

constexpr int32_t kTimes = 100, kPerTime = 300;

std::string forecast_time(int32_t t) {
    char text[32];
    std::snprintf(text, sizeof text, "230101/0000F%03d", 3 * t);
    return text;
}

std::array<int32_t, 2> folded(const std::string& time) {
    nimbo::Grdtim t{};
    std::array<int32_t, 2> pair{};
    nimbo::GempakStatus st;
    TG_CTOI(time, t, st);
    TG_ITOF(t, pair, st);
    nimbo::ignore_status(st); // the time is measured; the tests check the result
    return pair;
}

// 3 parameters at 100 levels for each of 100 forecast times, the times
// scattered through the file.
struct TempFile {
    fs::path path;
    ~TempFile() {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

const fs::path& thirty_thousand() {
    static const TempFile p{[] {
        std::vector<Grid> grids;
        for (int32_t k = 0; k < kTimes * kPerTime; ++k) {
            Grid g;
            g.kx = g.ky = 2;
            g.time1 = folded(forecast_time(k * 37 % kTimes));
            g.level1 = 1000 - 5 * (k / kTimes % 100);
            g.param = k / kTimes / 100 == 0 ? "TMPK" : (k / kTimes / 100 == 1 ? "HGHT" : "RELH");
            g.data = pack_none(std::vector<float>{1, 2, 3, float(k)});
            grids.push_back(g);
        }
        const fs::path file =
            fs::temp_directory_path() / ("nimbo-bench-gd-" + std::to_string(::getpid()) + ".grd");
        write(file, grid_file(grids));
        return file;
    }()};
    return p.path;
}

int32_t open(const fs::path& p) {
    int32_t access = 0, maxgrd = 0;
    nimbo::GempakStatus iret;
    GD_OPEN(p.string(), false, 0, 0, access, {}, {}, maxgrd, iret);
    return iret == nimbo::kNoFailure ? access : -1;
}

void BM_GridFileOpenAndSort(benchmark::State& state) {
    const fs::path& p = thirty_thousand();
    int32_t access = 0;
    nimbo::GempakStatus iret;
    for (auto _ : state) {
        GD_CLOS(access, iret);
        access = open(p);
        GD_SRTL(access, iret);
        if (access < 0 || iret != nimbo::kNoFailure)
            state.SkipWithError("GD_OPEN or GD_SRTL failed");
    }
    int32_t ngrid = 0;
    std::string first, last;
    GD_NGRD(access, ngrid, first, last, iret);
    if (ngrid != kTimes * kPerTime) state.SkipWithError("grids missing");
    GD_CLOS(access, iret);
    nimbo::ignore_status(iret); // closing after the run: nothing is left to read
}
BENCHMARK(BM_GridFileOpenAndSort)->Unit(benchmark::kMillisecond);

// The grid of the last column.
const nimbo::gd::GridTimes kTimesLast = {forecast_time((kTimes * kPerTime - 1) * 37 % kTimes), ""};
const nimbo::gd::GridLevels kLevelsLast = {1000 - 5 * 99, -1};

void BM_GridReadByName(benchmark::State& state) {
    const int32_t access = open(thirty_thousand());
    std::vector<float> grid(4);
    std::array<int32_t, 1> header{};
    int32_t igx = 0, igy = 0;
    nimbo::GempakStatus iret;
    for (auto _ : state) {
        GD_RDAT(access, kTimesLast, kLevelsLast, 1, "RELH", grid, igx, igy, header, iret);
        benchmark::DoNotOptimize(grid.data());
    }
    if (iret != nimbo::kNoFailure || grid[3] != float(kTimes * kPerTime - 1))
        state.SkipWithError("GD_RDAT failed");
    GD_CLOS(access, iret);
    nimbo::ignore_status(iret); // closing after the run: nothing is left to read
}
BENCHMARK(BM_GridReadByName)->Unit(benchmark::kMicrosecond);

void BM_GridKeyScan(benchmark::State& state) {
    const int32_t access = open(thirty_thousand());
    std::array<int32_t, 10> keys{};
    int32_t col = 0;
    nimbo::GempakStatus iret;
    GD_ITOH(kTimesLast, kLevelsLast, 1, "RELH", keys, iret);
    const int32_t positions[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (auto _ : state) {
        DM_SRCH(1, "COL", std::span<const int32_t>(positions), keys, col, iret);
        benchmark::DoNotOptimize(col);
    }
    if (col != kTimes * kPerTime) state.SkipWithError("DM_SRCH failed");
    GD_CLOS(access, iret);
    nimbo::ignore_status(iret); // the time is measured; the tests check the result
}
BENCHMARK(BM_GridKeyScan)->Unit(benchmark::kMicrosecond);

} // namespace
