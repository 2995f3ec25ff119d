// The GRIB converter on a 0.25-degree global field set: eight temperature
// fields of 1440 x 721 points, made from ecCodes' own GRIB2 sample.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "gribconvert.h"
#include "gribmake.h"

namespace fs = std::filesystem;
using namespace nimbo::converters;

namespace {

constexpr int kMessages = 8;

fs::path make_input(const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path file = dir / "global0p25.grib2";
    std::ofstream out(file, std::ios::binary);
    LatLonMessage m;
    m.ni = 1440;
    m.nj = 721;
    m.step = 0.25;
    for (int k = 0; k < kMessages; ++k) {
        m.level = 100000 - k * 10000;
        m.value = [k](double lat, double lon) {
            return 290 - 6.0 * k - 0.5 * std::fabs(lat) + 3 * std::sin(lon * 0.0872665);
        };
        const std::vector<unsigned char> bytes = make_latlon_message(m);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    return file;
}

void BM_ConvertGlobalQuarterDegree(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / "nimbo_converter_bench";
    ConvertOptions o;
    o.inputs = {make_input(dir)};
    o.output_dir = dir / "out";
    o.table = fs::path(NIMBO_RESOURCE_DIR) / "DATA" / "GRIBPARM.DAT";
    o.grid_table = dir / "GRID.DAT";
    for (auto _ : state) {
        const ConvertResult r = convert_grib(o, nullptr);
        if (r.exit_code != 0) {
            state.SkipWithError(r.reason.c_str());
            break;
        }
    }
    state.counters["messages"] =
        benchmark::Counter(static_cast<double>(kMessages) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    fs::remove_all(dir);
}
BENCHMARK(BM_ConvertGlobalQuarterDegree)->Unit(benchmark::kMillisecond);

} // namespace
