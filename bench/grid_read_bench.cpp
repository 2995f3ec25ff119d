// Reading stored fields: opening the sample data file and reading every
// field of one hour (fields per second), opening a file of 1000 x 750
// points that stores its latitudes and longitudes (their check reads them
// a band of rows at a time), and unpacking one 1000 x 1000 PAK181 field
// (packed bytes per second).
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <vector>

#include <filesystem>

#include "core/io/binio.h"
#include "fields/gridread.h"
#include "gridfile/levellists.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "pgdwriter/pak181.h"
#include "pgdwriter/writer.h"
#include "sample_folder.h"

namespace {

void BM_OpenSampleAndReadOneHour(benchmark::State& state) {
    using namespace nimbo;
    bench::use_sample_folder("grid");
    int64_t fields = 0;
    for (auto _ : state) {
        // A fresh run: no slots in use, nothing opened before.
        int32_t nx = 0, ny = 0;
        if (!bench::open_sample(nx, ny)) {
            state.SkipWithError("the sample did not open");
            return;
        }
        std::vector<C4> levels(2000);
        std::vector<C8> params(2000);
        FileListStatus s;
        GDLVLS(levels, 2000, s);
        GDPRMS(params, 2000, s);
        ignore_status(s); // an empty list reads no field: the count says so
        std::vector<float> grid(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
        for (int32_t l = 0; l < DIRSEL.NBRLVL; ++l)
            for (int32_t p = 0; p < DIRSEL.NBRPRM; ++p) {
                C4 level = levels[static_cast<std::size_t>(l)];
                nimbo::FieldStatus st;
                GETIT1(params[static_cast<std::size_t>(p)], grid, nx, ny, level, 12, st);
                if (st == nimbo::kNoFailure) ++fields;
            }
        benchmark::DoNotOptimize(grid.data());
    }
    state.SetItemsProcessed(fields);
}
BENCHMARK(BM_OpenSampleAndReadOneHour)->Unit(benchmark::kMillisecond);

// The open of a file of 1000 x 750 points over 20-56 N, 122-74 W whose
// latitudes and longitudes are stored beside one field: the grid reader
// reads and the open checks both map fields whole.
void BM_OpenStoredMapFields1000x750(benchmark::State& state) {
    using namespace nimbo;
    bench::use_sample_folder("grid");
    const std::string name = "STORED1000X750.PGD";
    if (!std::filesystem::exists(resolve(name))) {
        pgdwriter::FileSpec s;
        s.model = pgdwriter::kSampleModel;
        s.kgds = {0, 1000, 750, 55952, -122000, 128, 20000, -74048, 48, 48, 64};
        s.fields.push_back(pgdwriter::formula_field(
            "HGHT", " 500", 0, [](const pgdwriter::Point& p) { return 5500 + 2 * p.lat; }));
        if (!pgdwriter::write_pgd2(resolve(name), s).ok) {
            state.SkipWithError("the data file was not written");
            return;
        }
    }
    for (auto _ : state) {
        int32_t nx = 0, ny = 0;
        if (!bench::open_sample(nx, ny, name)) {
            state.SkipWithError("the data file did not open");
            return;
        }
    }
}
BENCHMARK(BM_OpenStoredMapFields1000x750)->Unit(benchmark::kMillisecond);

void BM_Pak181Unpack1000x1000(benchmark::State& state) {
    constexpr int32_t n = 1000;
    std::vector<float> values(static_cast<std::size_t>(n) * n);
    for (int32_t j = 0; j < n; ++j)
        for (int32_t i = 0; i < n; ++i)
            values[static_cast<std::size_t>(j) * n + i] =
                280.0f + 15.0f * std::sin(0.01f * static_cast<float>(i)) *
                             std::cos(0.013f * static_cast<float>(j));
    const auto packed = nimbo::pgdwriter::pak181_encode(values, n, n);
    const int32_t reclen = 12 + 2 * static_cast<int32_t>(packed.words.size());
    std::vector<unsigned char> record(static_cast<std::size_t>(reclen));
    nimbo::pgdwriter::pak181_store(packed, record);
    const nimbo::RecordReader reader = [&](int64_t k, std::span<unsigned char> buf) {
        if (k != 0) return false;
        std::memcpy(buf.data(), record.data(), buf.size());
        return true;
    };
    std::vector<float> out(values.size());
    const nimbo::Pak181Window w{n, n, 1, n, 1, n, 1};
    for (auto _ : state) {
        if (!nimbo::pak181_unpack(reader, reclen, w, false, out, n, n)) {
            state.SkipWithError("unpack failed");
            return;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * reclen);
}
BENCHMARK(BM_Pak181Unpack1000x1000)->Unit(benchmark::kMillisecond);

} // namespace
