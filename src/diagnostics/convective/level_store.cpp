/*
 * Loads a column's levels and their fields into one block and derives ground heights and a target
 * spacing from such data; it also parses layer words. read_level_store trims the level list before
 * it sizes the block, then sets the request to each level in turn and fetches the quantities
 * there, so the request's words change as it runs. A failed fetch does not stop the reading: it
 * leaves a missing plane and a status, which callers test through delivered and failure.
 */
#include "diagnostics/convective/level_store.h"

#include <algorithm>
#include <string>

#include "core/console/textrows.h"
#include "core/format/fixed_text.h"
#include "core/grid/missing.h"
#include "core/text/strings.h"
#include "kit/runlog.h"

namespace nimbo {

DiagnosticStatus read_level_store(std::string_view routine,
                                  std::span<const LevelQuantity> quantities, int32_t nx, int32_t ny,
                                  LevelStore& store, int32_t lowest, int32_t extra) {
    store = {};
    if (const DiagnosticStatus st = read_shown_levels(routine, store.levels); st != kNoFailure)
        return st;
    ColumnLevels& lv = store.levels;
    std::size_t kept = 0;
    // The list runs bottom first, so the first level refused ends the scan. extra is spent only on
    // pressures under the limit: with lowest 400 and extra 1, the list 450, 400, 350, 300 keeps
    // 350 and stops at 300.
    for (std::size_t k = 0; k < lv.codes.size(); ++k) {
        if (lv.values[k] < lowest && extra-- <= 0) break;
        lv.codes[kept] = lv.codes[k];
        lv.values[kept] = lv.values[k];
        ++kept;
    }
    lv.codes.resize(kept);
    lv.values.resize(kept);

    store.np =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    // Quantity outermost, then level, then point: the layout plane() indexes through size(), so
    // the list must have its final length by now.
    store.data_.assign(quantities.size() * kept * store.np, GMISS);
    store.delivered_.assign(quantities.size(), 0);
    store.failure_.assign(quantities.size(), kNoFailure);
    FieldFetcher fetch(nx, ny);
    for (int32_t k = 0; k < store.size(); ++k) {
        request_single_level(lv.codes[static_cast<std::size_t>(k)]);
        for (std::size_t q = 0; q < quantities.size(); ++q) {
            float* out = store.data_.data() + (q * kept + static_cast<std::size_t>(k)) * store.np;
            const LevelQuantity& want = quantities[q];
            const DiagnosticStatus st = want.thetae_mode > 0
                                            ? fetch_thetae(want.thetae_mode, out, nx, ny)
                                            : fetch(want.name, out);
            if (st == kNoFailure) {
                store.delivered_[q] = 1;
            } else {
                std::fill_n(out, store.np, GMISS);
                // Kept even when other levels succeed, so the quantity is lost altogether only
                // where delivered() is false as well.
                store.failure_[q] = st;
            }
        }
    }
    return kNoFailure;
}

DiagnosticStatus fetch_at(FieldFetcher& fetch, const C4& level, std::string_view name, float* out) {
    request_single_level(level);
    return fetch(name, out);
}

DiagnosticStatus fetch_surface(FieldFetcher& fetch, std::string_view name,
                               std::vector<float>& out) {
    const DiagnosticStatus st = fetch_at(fetch, C4(" SFC"), name, out.data());
    if (st != kNoFailure) std::fill(out.begin(), out.end(), GMISS);
    return st;
}

std::vector<float> ground_heights(std::string_view routine, FieldFetcher& fetch, std::size_t np) {
    std::vector<float> z(np);
    if (fetch_surface(fetch, "HGHT", z) != kNoFailure)
        runlog::line(std::string(routine) + ": NO SURFACE HEIGHT - 0 M USED");
    for (float& v : z)
        if (is_absent(v)) v = 0.0f;
    return z;
}

bool height_step(const LevelStore& store, std::size_t hght, int32_t nx, int32_t ny, float& dz) {
    // With 20 levels this is index 9, measured against index 8; with a single level it is index 1,
    // beyond the column, and the search fails.
    const int32_t upper = std::max(store.size() / 2, 2) - 1; // 0-based
    if (upper < store.size() && nx >= 1 && ny >= 1) {
        const float* top = store.plane(hght, upper);
        const float* bottom = store.plane(hght, upper - 1);
        const auto step = [&](std::size_t q) {
            // Zero stands in for a missing height, so the test for a positive step rejects both
            // cases at once.
            return is_absent(top[q]) || is_absent(bottom[q]) ? 0.0f : top[q] - bottom[q];
        };
        // The 1-based centre as a row-order index: 5 by 4 points give column 2 of row 2, index 6.
        const auto centre =
            static_cast<std::size_t>(std::max(ny / 2, 1) - 1) * static_cast<std::size_t>(nx) +
            static_cast<std::size_t>(std::max(nx / 2, 1) - 1);
        dz = step(centre);
        for (std::size_t q = 0; q < store.np && !(dz > 0.0f); ++q)
            dz = step(q);
        if (dz > 0.0f) return true;
    }
    WTVLMLN(0, " ****UNABLE TO FIND A HEIGHT STEP");
    return false;
}

bool read_layer_word(std::string_view word, int32_t& bottom, int32_t& top) {
    const std::size_t dash = word.find('-');
    // Not read until both halves are.
    nimbo::TextStatus st1 = nimbo::kNotANumber, st2 = nimbo::kNotANumber;
    // Without a dash both statuses keep their failing start value and the word is refused.
    if (dash != std::string_view::npos) {
        ST_NUMB(word.substr(0, dash), bottom, st1);
        ST_NUMB(word.substr(dash + 1), top, st2);
    }
    if (st1 == nimbo::kNoFailure && st2 == nimbo::kNoFailure) return true;
    WTVLMLN(0, std::string(" ****INVALID LAYER: ") + std::string(word));
    return false;
}

} // namespace nimbo
