// GEMPAK grid records: values per second of the GRIB (16 bits) and
// difference unpackers on 1 M points, bytes per second of a 1 M-point record
// read through the record reader from the page cache, and the time to open
// a grid file of 30,000 columns.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "gempak/dm/access.h"
#include "gempak/dm/dp.h"
#include "gempak/dm/record.h"
#include "gempakwriter/gempakwriter.h"

namespace fs = std::filesystem;
using namespace nimbo::gempakwriter;

namespace {

// The points of a 1000 by 1000 grid. The 1000 passed to DP_UDIF and the kx and ky of BM_RecordRead
// have to change together with it.
constexpr int32_t kPoints = 1000 * 1000;

// A sine wave of packed integers between 2768 and 62768, starting at 32768 for k = 0. At 16 bits
// the mask changes nothing and no value has all its bits set; a smaller nbits cuts off the high
// bits and makes the wave wrap. nbits must stay below 32, or the shift is undefined.
std::vector<uint32_t> field(int32_t nbits) {
    std::vector<uint32_t> v(kPoints);
    for (int32_t k = 0; k < kPoints; ++k)
        v[static_cast<std::size_t>(k)] =
            static_cast<uint32_t>(32768 + 30000 * std::sin(k * 0.001)) & ((1u << nbits) - 1);
    return v;
}

// The unpackers take signed integers, so each word's bits are carried over as they are, from word
// `skip` on; a `skip` at or past the end gives an empty vector.
std::vector<int32_t> as_ints(const Words& w, std::size_t skip) {
    std::vector<int32_t> out;
    for (std::size_t k = skip; k < w.size(); ++k)
        out.push_back(static_cast<int32_t>(w[k].bits));
    return out;
}

// The process number in the name keeps two runs at the same time from writing over each other's
// file. The caller removes the file.
fs::path bench_file(const std::string& name, const DmSpec& spec) {
    const fs::path p =
        fs::temp_directory_path() / ("nimbo-bench-dm-" + std::to_string(::getpid()) + "-" + name);
    write(p, spec);
    return p;
}

nimbo::GempakStatus open_file(const fs::path& p) {
    int32_t iflno = 0, a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
    nimbo::GempakStatus iret;
    DM_OPEN(p.string(), false, false, iflno, a, b, c, d, e, f, iret);
    return iret;
}

void BM_DpUgrb16(benchmark::State& state) {
    const auto packed = as_ints(bit_string(field(16), 16), 0);
    std::vector<float> grid(kPoints);
    nimbo::GempakStatus iret;
    for (auto _ : state) {
        // A value is the reference plus the packed integer times the scale: the first point,
        // 32768, becomes 250 + 327.68 = 577.68.
        DP_UGRB(packed, kPoints, 16, 250.0f, 0.01f, true, grid, iret);
        benchmark::DoNotOptimize(grid.data());
    }
    // Tested after the loop, outside the measured time, so it is the status of the last call.
    if (iret != nimbo::kNoFailure) state.SkipWithError("DP_UGRB failed");
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_DpUgrb16)->Unit(benchmark::kMillisecond);

void BM_DpUdif(benchmark::State& state) {
    const auto packed = as_ints(bit_string(field(16), 16), 0);
    std::vector<float> grid(kPoints);
    nimbo::GempakStatus iret;
    for (auto _ : state) {
        // Here the integers are differences between neighbours: 32768 gives -327.68 + 327.68 = 0,
        // and the wave's ends give about -300 and +300.
        DP_UDIF(packed, kPoints, 16, 280.0f, -327.68f, 0.01f, true, 1000, grid, iret);
        benchmark::DoNotOptimize(grid.data());
    }
    if (iret != nimbo::kNoFailure) state.SkipWithError("DP_UDIF failed");
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_DpUdif)->Unit(benchmark::kMillisecond);

// A 1000 x 1000 grid record, unpacked (4 MB) or GRIB-packed at 16 bits (2 MB).
void BM_RecordRead(benchmark::State& state) {
    const bool packed = state.range(0) == 1;
    Grid g;
    g.kx = g.ky = 1000;
    if (packed) {
        g.data = pack_grib(field(16), 16, 250.0f, 0.01f, 0);
    } else {
        std::vector<float> v(kPoints);
        for (int32_t k = 0; k < kPoints; ++k)
            v[static_cast<std::size_t>(k)] = 250.0f + k * 1e-4f;
        g.data = pack_none(v);
    }
    // The size as stored, so bytes per second differ between the two packings for equal speed,
    // while items per second count the same points for both.
    const std::size_t bytes = g.data.size() * 4;
    const fs::path p = bench_file(packed ? "grib.grd" : "none.grd", grid_file({g}));
    if (open_file(p) != nimbo::kNoFailure) state.SkipWithError("DM_OPEN failed");
    std::vector<int32_t> header(128);
    std::vector<float> grid(kPoints);
    int32_t count = 0;
    nimbo::GempakStatus iret;
    for (auto _ : state) {
        DM_RDTR(1, 1, 1, "GRID", header, grid, count, iret);
        benchmark::DoNotOptimize(grid.data());
    }
    // The count catches a read that succeeds but returns a grid of another size.
    if (iret != nimbo::kNoFailure || count != kPoints) state.SkipWithError("DM_RDTR failed");
    fs::remove(p);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_RecordRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_OpenThirtyThousandColumns(benchmark::State& state) {
    std::vector<Grid> grids(30000);
    // Time and level together make each grid distinct: k = 12345 gets time 123 and level 45, over
    // 300 times of 100 levels. The 2 by 2 grids keep the data small beside the headers.
    for (int32_t k = 0; k < 30000; ++k) {
        Grid& g = grids[static_cast<std::size_t>(k)];
        g.kx = g.ky = 2;
        g.time1 = {240304, k / 100};
        g.level1 = k % 100;
        g.data = pack_none(std::vector<float>{1, 2, 3, 4});
    }
    const fs::path p = bench_file("30000.grd", grid_file(grids));
    for (auto _ : state)
        if (open_file(p) != nimbo::kNoFailure) state.SkipWithError("DM_OPEN failed");
    fs::remove(p);
}
BENCHMARK(BM_OpenThirtyThousandColumns)->Unit(benchmark::kMillisecond);

} // namespace
