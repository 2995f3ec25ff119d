// The wet-bulb zero of every column ("PWBZ", "TWBZ", "HWBZ"): the pressure
// levels of at least 100 hPa, bottom first, as a sounding per point, handed
// to WBZERO.
#include <string>
#include <vector>

#include "core/console/textrows.h"
#include "core/format/fixed_text.h"
#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "diagnostics/convective/level_store.h"
#include "diagnostics/convective/stability.h"
#include "kit/trace.h"
#include "sounding/analysis/precip_type.h"
#include "sounding/library/units.h"

using namespace nimbo;

namespace {

constexpr int32_t kLowestPressure = 100; // hPa
const char* const kProgress = " CALCULATING WBZ PARAMETERS - PLEASE WAIT --";
// The order must match the list of wanted quantities in CALCWBZ, since these values index the
// level store.
enum Quantity : std::size_t { kPres, kTemp, kDwpt, kHght };

// The progress line in text row 0, written when the percentage changes.
class Progress {
  public:
    explicit Progress(std::size_t total) : total_(static_cast<double>(total)) {}
    void count() {
        // Starting from -1 lets 0% be shown too. With 200 points the first gives 0.6, cut to 0,
        // and the second 1.1, cut to 1, so the row is written once for each new percentage and not
        // per point.
        const auto pct = static_cast<int32_t>(static_cast<double>(++done_) * 100.0 / total_ + 0.1);
        if (pct == shown_) return;
        shown_ = pct;
        WTVLMLN(0, std::string(kProgress) + fmt_i(pct, 3) + "% COMPLETED");
    }

  private:
    double total_;
    std::size_t done_ = 0;
    int32_t shown_ = -1;
};

} // namespace

void CALCWBZ(float* grid, int32_t slot, int32_t nx, int32_t ny, const C4&, int16_t, int32_t variant,
             DiagnosticStatus& status) {
    trace("CALCWBZ START");
    WTVLMLN(0, kProgress);
    const RequestWordsGuard words;
    LevelStore store;
    const LevelQuantity wanted[] = {{"PRES"}, {"TEMP"}, {"DWPT"}, {"HGHT"}};
    status = read_level_store("CALCWBZ", wanted, nx, ny, store, kLowestPressure);
    // A read without failure can still lack the heights, so they are checked on their own.
    if (status == kNoFailure && !store.delivered(kHght)) status = store.failure(kHght);
    if (status != kNoFailure) {
        trace("CALCWBZ END");
        return;
    }
    const std::size_t np = store.np;
    std::vector<float> zsfc(np, GMISS);
    // Terrain is optional: without it no level is dropped as underground, and the ground height
    // counts as 0.
    const bool terrain =
        fetch_stored_field("HGHT", C4(" SFC"), 0, zsfc.data(), nx, ny) == kNoFailure;

    float* out = grid + static_cast<std::size_t>(slot - 1) * np;
    const auto n = static_cast<std::size_t>(store.size());
    // Sized for the full number of levels and reused from column to column; only the first USED
    // entries belong to the current point.
    std::vector<float> p(n), z(n), t(n), td(n);
    Progress progress(np);
    for (std::size_t q = 0; q < np; ++q) {
        progress.count();
        const bool ground = terrain && !is_absent(zsfc[q]);
        int32_t used = 0;
        for (int32_t k = 0; k < store.size(); ++k) {
            const float pk = store.at(kPres, k, q), zk = store.at(kHght, k, q);
            const float tk = store.at(kTemp, k, q), dk = store.at(kDwpt, k, q);
            // A level lacking one of its four values is left out and the next one takes its place,
            // so the sounding has no gaps: with level 1 of 0 to 3 absent, the others land at 0, 1
            // and 2.
            if (is_absent(pk) || is_absent(zk) || is_absent(tk) || is_absent(dk)) continue;
            if (ground && zk < zsfc[q]) continue;
            const auto u = static_cast<std::size_t>(used++);
            p[u] = pk;
            z[u] = zk;
            t[u] = TMCK(tk);
            td[u] = TMCK(dk);
        }
        // Reset for each column, so a point with fewer than two usable levels, where WBZERO is not
        // called, ends up missing.
        float pw = GMISS, zw = GMISS, tw = GMISS;
        if (used >= 2) WBZERO(ground ? zsfc[q] : 0.0f, p, z, t, td, used, pw, zw, tw);
        float value = GMISS;
        // The pressure decides for all three variants whether a result exists. Variant 3 is a
        // height above the ground where terrain is known, 3200 m over ground at 500 m giving 2700,
        // and otherwise the height as found.
        if (!is_missing(pw)) {
            if (variant == 1) value = pw;
            if (variant == 2) value = TMKC(tw);
            if (variant == 3) value = ground ? zw - zsfc[q] : zw;
        }
        out[q] = value;
    }
    trace("CALCWBZ END");
}
