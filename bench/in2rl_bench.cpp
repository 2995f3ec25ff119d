// Typed positions read by IN2RL, a million per iteration: points with
// hemisphere letters, section end points, a position with a third value and
// plain numbers, each conversion logged as in a run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/nav/coordtext.h"
#include "core/text/textconv.h"
#include "kit/runlog.h"
#include "planview/label_files.h"

namespace {

// Builds the list of position texts once, outside the timed loop, then passes each one through the
// shared TXTBUF to IN2RL. The run log stays open on /dev/null throughout, so what is logged is
// discarded.
constexpr int kPositions = 1000000;

struct Typed {
    nimbo::C90 text;
    // Count of numbers in the text, handed to IN2RL; it must not exceed the 4 places of values in
    // BM_In2rl.
    int32_t n;
};

std::vector<Typed> typed_positions() {
    std::vector<Typed> v;
    v.reserve(kPositions);
    for (int k = 0; k < kPositions; ++k) {
        const int lat = k % 90, lon = (k * 7) % 180;
        const std::string la = std::to_string(lat), lo = std::to_string(lon);
        // The four forms alternate: k = 4 gives "4N 28.5W", k = 5 "5N 35W 2S 35E", k = 6 "6.25n
        // 42w 50" and k = 7 "7 -49.75".
        switch (k % 4) {
        case 0:
            v.push_back({la + (k % 3 ? "N " : "S ") + lo + ".5W", 2});
            break;
        case 1:
            v.push_back({la + "N " + lo + "W " + std::to_string(lat / 2) + "S " + lo + "E", 4});
            break;
        case 2:
            v.push_back({la + ".25n " + lo + "w 50", 3});
            break;
        default:
            v.push_back({la + " -" + lo + ".75", 2});
            break;
        }
    }
    return v;
}

void BM_In2rl(benchmark::State& state) {
    LBINIT();
    nimbo::runlog::open("/dev/null");
    const std::vector<Typed> positions = typed_positions();
    float values[4];
    char status = ' ';
    int64_t failures = 0;
    for (auto _ : state) {
        for (const Typed& t : positions) {
            nimbo::TXTBUF = t.text;
            IN2RL(nimbo::TXTBUF, t.n, values, status);
            // Any status but '0' counts; the total runs over all iterations, not per pass.
            failures += status != '0';
            benchmark::DoNotOptimize(values);
        }
    }
    nimbo::runlog::close();
    state.counters["failures"] = static_cast<double>(failures);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kPositions);
}
BENCHMARK(BM_In2rl)->Unit(benchmark::kMillisecond);

} // namespace
