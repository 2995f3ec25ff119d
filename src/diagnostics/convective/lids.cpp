/*
 * Finds, point by point, the warmest level in theta-w at which theta-w rises with height, and
 * turns it into the quantity the word asks for. The word is looked up in a table that gives a
 * quantity and a pressure band; the levels are then read once for the whole grid and each column
 * is cut at the ground before the scan. Within a column kNone marks a value that could not be
 * formed, and it becomes the grid's missing value only at the end.
 */
#include "diagnostics/convective/lids.h"

#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "diagnostics/convective/level_store.h"
#include "diagnostics/dynamic/stack_result.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

// Read with no extra level above it, so the topmost level kept serves only as the upper neighbour
// of the one below.
constexpr int32_t kTopUsed = 400;       // hPa
constexpr float kAllAboveGround = 1000; // hPa
constexpr float kValid = 100.0f;
constexpr float kNone = -9999.0f;

enum class Quantity { kPressure, kDifference, kThetaW, kAboveSurface };
enum class Band { kWhole, kLow, kHigh };

struct LidWord {
    const char* word;
    Quantity quantity;
    Band band;
};

constexpr LidWord kWords[] = {
    {"LIDS", Quantity::kPressure, Band::kWhole},
    {"LIDSDT", Quantity::kDifference, Band::kWhole},
    {"LIDSLOW", Quantity::kPressure, Band::kLow},
    {"LIDSDTLOW", Quantity::kDifference, Band::kLow},
    {"LIDSHIGH", Quantity::kPressure, Band::kHigh},
    {"LIDSDTHIGH", Quantity::kDifference, Band::kHigh},
    {"SWBPTMAX", Quantity::kThetaW, Band::kWhole},
    {"SWBPTMAXLO", Quantity::kThetaW, Band::kLow},
    {"SWBPTMAXHI", Quantity::kThetaW, Band::kHigh},
    {"LIDVALUE", Quantity::kAboveSurface, Band::kWhole},
    {"LIDVALUELO", Quantity::kAboveSurface, Band::kLow},
    {"LIDVALUEHI", Quantity::kAboveSurface, Band::kHigh},
};

const LidWord* lid_word(const std::string& w) {
    for (const LidWord& l : kWords)
        if (w == l.word) return &l;
    return nullptr;
}

// Pressures arrive as whole hPa, so 650 is low and 649 high with nothing between them; kWhole sets
// no limit of its own.
bool in_band(Band band, int32_t p) {
    switch (band) {
    case Band::kLow:
        return p > 649;
    case Band::kHigh:
        return p > 399 && p <= 649;
    case Band::kWhole:
        break;
    }
    return true;
}

// The surface theta-w: the first of the near-surface levels that has one.
std::vector<float> surface_theta_w(int32_t nx, int32_t ny, std::size_t np) {
    std::vector<float> tw(np, GMISS);
    // Each try points the request at another level and leaves it there; the guard in CALCLIDS puts
    // the words back.
    for (const char* level : {"  2M", " 10M", "B015", " SFC"}) {
        request_single_level(C4(level));
        if (fetch_thetae(4, tw.data(), nx, ny) == kNoFailure) break;
    }
    return tw;
}

// The mean of theta-w over levels first..last of the column; kNone when
// one is missing.
float local_mean(const std::vector<float>& tw, std::size_t first, std::size_t last) {
    float sum = 0.0f;
    for (std::size_t k = first; k <= last; ++k) {
        if (is_absent(tw[k])) return kNone;
        sum += tw[k];
    }
    return sum / static_cast<float>(last - first + 1);
}

} // namespace

void CALCLIDS(GrdStk& grid, int16_t nslot, std::string_view word, DiagnosticStatus& iret) {
    trace("CALCLIDS START");
    const RequestWordsGuard words;
    const LidWord* lid = lid_word(C10(word).trimmed());
    const int32_t nx = grid.nx, ny = grid.ny;
    const auto compute = [&](std::vector<float>& out) -> DiagnosticStatus {
        LevelStore store;
        const LevelQuantity wanted[] = {{"THTW", 4}};
        if (const DiagnosticStatus st =
                read_level_store("CALCLIDS", wanted, nx, ny, store, kTopUsed);
            st != kNoFailure)
            return st;
        // Tested after the reading, so an unknown word still reads and logs the levels, then ends
        // without a failure and with out unwritten.
        if (lid == nullptr) return kNoFailure;
        if (!store.delivered(0)) return store.failure(0);
        FieldFetcher fetch(nx, ny);
        std::vector<float> psfc(store.np);
        nimbo::ignore_status(fetch_surface(fetch, "PRES", psfc)); // missing where not fetched
        std::vector<float> tw_sfc;
        if (lid->quantity == Quantity::kAboveSurface) tw_sfc = surface_theta_w(nx, ny, store.np);

        const std::vector<int32_t>& levels = store.levels.values;
        std::vector<float> p, tw;
        for (std::size_t q = 0; q < store.np; ++q) {
            // The column above the ground.
            p.clear();
            tw.clear();
            // An absent surface pressure hides no level. At 1013 hPa the whole column counts; at
            // 950 hPa the levels of 950 and more are left out.
            const bool all = is_absent(psfc[q]) || psfc[q] > kAllAboveGround;
            for (int32_t k = 0; k < store.size(); ++k) {
                const auto pk = static_cast<float>(levels[static_cast<std::size_t>(k)]);
                if (!all && !(pk < psfc[q])) continue;
                p.push_back(pk);
                tw.push_back(store.at(0, k, q));
            }
            const std::size_t x = p.size();
            float value = kNone, highest = -999.0f;
            // A lid needs both neighbours, so the end levels cannot be one and a column of fewer
            // than three levels has none. Written as i + 1 < x because x - 1 would wrap for an
            // empty column.
            for (std::size_t i = 1; i + 1 < x; ++i) {
                if (is_absent(tw[i - 1]) || is_absent(tw[i]) || is_absent(tw[i + 1]) ||
                    p[i + 1] == p[i - 1])
                    continue;
                // Pressure falls with height, so rising theta-w gives a negative slope: 14 at 900
                // hPa and 16 at 800 hPa give 2 / -100 = -0.02.
                const float slope = (tw[i + 1] - tw[i - 1]) / (p[i + 1] - p[i - 1]);
                if (!(slope < 0.0f) || !(tw[i] > highest) ||
                    !in_band(lid->band, static_cast<int32_t>(p[i])))
                    continue;
                // Raised before the value is formed, so a warmer lid whose mean or surface value
                // is missing still displaces the earlier one. Of equal lids the lower stays.
                highest = tw[i];
                switch (lid->quantity) {
                case Quantity::kPressure:
                    value = p[i];
                    break;
                case Quantity::kDifference: {
                    // Next to an end, i - 2 would wrap or i + 2 would pass the top. For 14, 16, 15
                    // around i = 1 the mean is 15 and the difference 1.
                    const bool end = i == 1 || i + 2 == x;
                    const float mean =
                        end ? local_mean(tw, i - 1, i + 1) : local_mean(tw, i - 2, i + 2);
                    value = mean == kNone ? kNone : tw[i] - mean;
                    break;
                }
                case Quantity::kThetaW:
                    value = tw[i];
                    break;
                case Quantity::kAboveSurface:
                    value = is_absent(tw_sfc[q]) ? kNone : tw[i] - tw_sfc[q];
                    break;
                }
            }
            // Lid pressures exceed 100 as a matter of course, so the limit has to spare them.
            if (value == kNone || (lid->quantity != Quantity::kPressure && value > kValid))
                value = GMISS;
            out[q] = value;
        }
        return kNoFailure;
    };
    iret = into_slots(grid, nslot, 1, compute);
    trace("CALCLIDS END");
}
