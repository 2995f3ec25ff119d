/*
 * Scans each column upwards for a humid run of levels in which theta-e falls with height fast
 * enough for the word. CALCMAUL reads the levels, forms a centred rate at each level above the
 * ground and hands it with the humidity to a MaulRun, one per point. The run keeps depth and
 * recent humidities between calls, so its levels must be given in order, bottom first.
 */
#include "diagnostics/convective/maul.h"

#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "diagnostics/convective/level_store.h"
#include "diagnostics/dynamic/stack_result.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

constexpr float kMaulRate = -3.0f;   // K/km
constexpr float kWeakRate = -0.001f; // K/km
constexpr int32_t kDepthStep = 25;   // per qualifying level
constexpr int32_t kDepthNeeded = 100;
constexpr float kHumidityNeeded = 50.0f; // %
constexpr int32_t kTopExamined = 400;    // hPa

enum Quantity : std::size_t { kHght, kThetaE, kRelh };

} // namespace

namespace nimbo {

bool MaulRun::step(float rate, float humidity) {
    // Written as a negated test so that a NaN rate also lands here and restarts the run.
    if (!(rate <= threshold_)) {
        reset();
        return false;
    }
    depth_ += kDepthStep;
    // A ring of the four latest humidities. After 40, 45, 50, 55 the mean is 47.5 and fails; a
    // fifth level of 70 replaces the 40 and the mean of 55 passes. Low humidity alone does not
    // restart the run.
    recent_[count_ % 4] = humidity;
    ++count_;
    if (depth_ < kDepthNeeded || count_ < 4) return false;
    return (recent_[0] + recent_[1] + recent_[2] + recent_[3]) / 4.0f >= kHumidityNeeded;
}

} // namespace nimbo

void CALCMAUL(GrdStk& grid, int16_t nslot, std::string_view word, DiagnosticStatus& iret) {
    trace("CALCMAUL START");
    const RequestWordsGuard words;
    const std::string w = C10(word).trimmed();
    const int32_t nx = grid.nx, ny = grid.ny;
    const auto compute = [&](std::vector<float>& out) -> DiagnosticStatus {
        LevelStore store;
        // In the order of Quantity, whose values index the store.
        const LevelQuantity wanted[] = {{"HGHT"}, {"THTE", 1}, {"RELH"}};
        // The one extra level gives a level at 400 hPa its upper neighbour.
        if (const DiagnosticStatus st =
                read_level_store("CALCMAUL", wanted, nx, ny, store, kTopExamined, 1);
            st != kNoFailure)
            return st;
        if (w != "MAUL" && w != "WKMAUL") return kNoFailure;
        for (std::size_t q = 0; q < 3; ++q)
            if (!store.delivered(q)) return store.failure(q);
        FieldFetcher fetch(nx, ny);
        std::vector<float> psfc(store.np);
        nimbo::ignore_status(fetch_surface(fetch, "PRES", psfc)); // missing where not fetched

        const float threshold = w == "MAUL" ? kMaulRate : kWeakRate;
        const std::vector<int32_t>& p = store.levels.values;
        for (std::size_t q = 0; q < store.np; ++q) {
            MaulRun run(threshold);
            for (int32_t k = 1;
                 k + 1 < store.size() && p[static_cast<std::size_t>(k)] >= kTopExamined; ++k) {
                if (!is_absent(psfc[q]) &&
                    static_cast<float>(p[static_cast<std::size_t>(k)]) > psfc[q])
                    continue;
                const float te_up = store.at(kThetaE, k + 1, q),
                            te_down = store.at(kThetaE, k - 1, q);
                const float z_up = store.at(kHght, k + 1, q), z_down = store.at(kHght, k - 1, q);
                const float rh = store.at(kRelh, k, q);
                // Stays NaN when an input is missing or the heights coincide. Theta-e of 330 over
                // 335 across 1000 m gives -5 K/km, enough for either word.
                float rate = NAN;
                if (!is_absent(te_up) && !is_absent(te_down) && !is_absent(z_up) &&
                    !is_absent(z_down) && !is_absent(rh) && z_up != z_down)
                    rate = 1000.0f * (te_up - te_down) / (z_up - z_down);
                if (run.step(rate, rh) && k >= 3) {
                    // The lowest of the four levels just averaged, which lies above the start of a
                    // longer run.
                    out[q] = static_cast<float>(p[static_cast<std::size_t>(k - 3)]);
                    break;
                }
            }
        }
        return kNoFailure;
    };
    iret = into_slots(grid, nslot, 1, compute);
    trace("CALCMAUL END");
}
