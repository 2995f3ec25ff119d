// The front overlay ("FRNT") on the sample's map: a full bulletin (20 fronts
// of each kind with 100 points, 50 highs, 50 lows) read and drawn, in
// bulletins per second.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

// The command processor before the kit's Qt headers (their "slots").
#include "sample_session.h"

#include "gridfile/front_folder.h"
#include "gridfile/records.h"
#include "planview/fronts.h"
#include "planview/records.h"

namespace {

using namespace nimbo;

// A regular bulletin valid 12 December 00Z with every table full.
std::string full_bulletin() {
    std::string b = "VALID 121200\n";
    const auto position = [](int lat, int lon) { return " " + std::to_string(lat * 1000 + lon); };
    for (const char* centres : {"HIGHS", "LOWS"}) {
        b += centres;
        for (int k = 0; k < 50; ++k)
            b += " " + std::to_string(1000 + k) + position(26 + k % 20, 75 + k) +
                 (k % 6 == 5 ? "\n" : "");
        b += "\n";
    }
    for (const char* kind : {"COLD WK", "WARM MDT", "OCFNT STG", "STNRY WK", "TROF"}) {
        for (int f = 0; f < 20; ++f) {
            b += kind;
            for (int i = 0; i < 100; ++i)
                b += position(26 + f + i % 3, 120 - i / 2) + (i % 10 == 9 ? "\n" : "");
            b += "\n";
        }
    }
    return b;
}

bool prepare() {
    static const bool ready = [] {
        if (!bench::open_sample_map("fronts")) return false;
        const std::string folder = front_folder();
        if (folder.empty()) return false;
        std::filesystem::create_directories(resolve(folder));
        std::ofstream(resolve(folder) / "full.txt") << full_bulletin();
        FRNMATCH.matched = true;
        FRNMATCH.name = "full.txt";
        FRNMATCH.month = 12;
        FRNMATCH.day = 12;
        FRNMATCH.hour = 0;
        return true;
    }();
    return ready;
}

void BM_FullBulletin(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("the sample or the bulletin could not be written");
        return;
    }
    for (auto _ : state) {
        nimbo::DrawStatus status;
        PLOTFRONT(status);
        nimbo::ignore_status(status); // the time is measured; the tests check the drawing
    }
    for (int32_t k = 0; k < FrnBlk::kKinds; ++k)
        if (FRNBLK.fronts[k] != 20 || FRNBLK.points[k][19] != 100)
            state.SkipWithError("the bulletin was not read whole");
    if (FRNBLK.highs != 50 || FRNBLK.lows != 50) state.SkipWithError("the centres were not read");
    state.SetItemsProcessed(state.iterations());
    state.counters["bulletins/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullBulletin)->Unit(benchmark::kMillisecond);

} // namespace
