/*
 * Reads the level list, works out which routine supplies a field name, fetches that field one
 * level at a time, and blends pairs of levels into an output plane. A caller classifies the name
 * once with source_of and hands the result to fetch_named for each level. interpolate_pairs drives
 * those fetches through a callback, so it knows nothing of names or sources. The theta-e path also
 * goes through shared state, the request's level in SPCBLK.
 */
#include "fields/constlevels_work.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/grid/missing.h"
#include "core/state/request.h"
#include "fields/routes.h"
#include "gridfile/levellists.h"
#include "kit/paths.h"
#include "kit/runlog.h"

namespace nimbo::constlevels {

// Both failures return before codes is assigned, so the caller's list then keeps what it held.
std::string read_level_list_quietly(std::vector<C4>& codes) {
    std::error_code ec;
    const auto path = resolve("CURRLEV.DSP");
    if (!std::filesystem::is_regular_file(path, ec)) return " ****ERROR OPENING CURRLEV.DSP";
    // Codes are four bytes each, so a file of 10 bytes is refused before the read. A file of zero
    // bytes passes this test.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size % 4 != 0) return " ****ERROR READING PARMETERS FROM CURRLEV.DSP";
    codes = read_list_file("CURRLEV.DSP");
    return {};
}

bool read_level_list(std::vector<C4>& codes, bool to_stderr) {
    const std::string failure = read_level_list_quietly(codes);
    if (failure.empty()) return true;
    runlog::line(failure);
    if (to_stderr) std::fprintf(stderr, "%s\n", failure.c_str());
    return false;
}

// Blanks are skipped wherever they stand, and one other non-digit makes the whole code 0, so "
// 2M" gives 0 and not 2. A blank code also gives 0, which callers cannot tell from a real zero.
float level_number(const C4& level) {
    int32_t v = 0;
    bool any = false;
    for (char c : level.view()) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return 0.0f;
        v = v * 10 + (c - '0');
        any = true;
    }
    return any ? static_cast<float>(v) : 0.0f;
}

// The tests run in order and a name found in none of them becomes kStored, so an unknown name only
// fails later, at the reader. With with_thetae false, THTE and its kin end there too.
NamedSource source_of(const C8& name, bool with_thetae) {
    const std::string n = name.trimmed();
    if (n == "PRES") return {Source::kPressure, 0};
    if (n == "THTA") return {Source::kTheta, kThetaPlain};
    if (n == "THTV") return {Source::kTheta, kThetaVirtual};
    if (with_thetae) {
        static constexpr std::array<std::pair<std::string_view, int32_t>, 5> kThetaE = {
            {{"THTE", 1}, {"EPOT", 1}, {"THTS", 2}, {"THTM", 3}, {"THTEWB", 5}}};
        for (const auto& [word, variant] : kThetaE)
            if (n == word) return {Source::kThetaE, variant};
    }
    // Separate from the list behind is_moisture_name: a name added there is not picked up here.
    static constexpr std::array<std::string_view, 12> kMoisture = {
        "RELH", "DWPT", "VAPR", "SVPR", "MIXR", "SMIX",
        "SDEF", "SPFH", "LVAP", "DPDP", "WBPT", "THTAWB"};
    if (std::find(kMoisture.begin(), kMoisture.end(), n) != kMoisture.end())
        return {Source::kMoisture, 0};
    return {Source::kStored, 0};
}

// Failure is handled in two ways. Theta-e and stored fields return kFailed, while theta and
// moisture record the status in passed and still deliver their values. A success leaves passed
// alone, so over several calls it holds the last failure.
FetchResult fetch_named(const C8& name, const NamedSource& src, std::span<float> plane, int32_t nx,
                        int32_t ny, const C4& level, int16_t hour, FieldStatus& passed) {
    const std::size_t n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    auto& routes = field_routes();
    switch (src.source) {
    case Source::kPressure:
        std::fill(plane.begin(), plane.end(), level_number(level));
        return {};
    case Source::kThetaE: {
        // THETAE works at the request's level in slot 1 of a block; the
        // slots above hold its ingredients and their fetches.
        std::vector<float> block(12 * n, GMISS);
        // The level reaches the routine through SPCBLK, not as an argument. The request's own
        // level must be put back before the status is tested, or the failing return would leave it
        // changed.
        const C4 kept = SPCBLK.LVL;
        SPCBLK.LVL = level;
        FieldStatus status; // THETAE's, as the fetch's
        routes.thetae(block.data(), nx, ny, 1, static_cast<int16_t>(src.variant), status);
        SPCBLK.LVL = kept;
        if (status != kNoFailure) return {Fetch::kFailed, status};
        std::copy_n(block.begin(), n, plane.begin());
        return {};
    }
    case Source::kTheta:
    case Source::kMoisture: {
        // Derivations work in a block of grids; the first receives the field.
        // Eight hold the virtual potential temperature's dew-point fetch.
        std::vector<float> block(8 * n, GMISS);
        FieldStatus st;
        if (src.source == Source::kTheta) {
            routes.theta(block.data(), 1, nx, ny, level, hour, src.variant, st);
        } else {
            routes.mixr(block.data(), nx, ny, level, hour, C10(name.view()), st);
        }
        if (st != kNoFailure) passed = st;
        std::copy_n(block.begin(), n, plane.begin());
        return {};
    }
    case Source::kStored:
        break;
    }
    C4 lvl = level;
    FieldStatus st;
    routes.getit(name, plane.data(), nx, ny, lvl, hour, st);
    if (st != kNoFailure) return {Fetch::kFailed, st};
    return {};
}

// Works upwards through the levels, so the upper plane of one pair can serve as the lower plane of
// the next. placed needs an entry for each point of out. A failed fetch returns at once, leaving
// out with the pairs finished so far.
FieldStatus
interpolate_pairs(const Placement& placed, int32_t levels, std::span<float> out,
                  const std::function<FetchResult(int32_t level, std::span<float>)>& fetch) {
    std::fill(out.begin(), out.end(), GMISS);
    // Marks the pairs that some point uses. Other levels are not fetched, so a level that no point
    // needs cannot fail the call.
    std::vector<char> used(static_cast<std::size_t>(std::max(levels, 1)), 0);
    for (int32_t k : placed.pair)
        if (k >= 0 && k + 1 < levels) used[static_cast<std::size_t>(k)] = 1;

    const std::size_t n = out.size();
    std::vector<float> lower(n), upper(n);
    bool lower_ok = false, upper_ok = false;
    int32_t upper_level = -1;
    for (int32_t k = 0; k + 1 < levels; ++k) {
        if (!used[static_cast<std::size_t>(k)]) continue;
        // With pairs 2 and 3 in use, levels 2 and 3 are fetched for the first, then level 3 is
        // swapped down and only 4 is fetched. With pairs 0 and 2, upper_level is 1 at k = 2, so
        // both planes are fetched anew.
        if (upper_level == k) {
            std::swap(lower, upper);
            lower_ok = upper_ok;
        } else {
            const FetchResult r = fetch(k, lower);
            if (r.kind == Fetch::kFailed) return r.status;
            lower_ok = r.kind == Fetch::kOk;
        }
        const FetchResult r = fetch(k + 1, upper);
        if (r.kind == Fetch::kFailed) return r.status;
        upper_ok = r.kind == Fetch::kOk;
        upper_level = k + 1;
        // This test comes after upper_level is set, so a level without values is still remembered
        // and not fetched again for the next pair.
        if (!lower_ok || !upper_ok) continue;
        for (std::size_t i = 0; i < n; ++i) {
            if (placed.pair[i] != k) continue;
            const float lo = lower[i], up = upper[i];
            if (is_missing(lo) || is_missing(up)) continue;
            // A weight of 0.25 between 10 and 20 gives 12.5; 0 gives the lower value.
            out[i] = lo + placed.weight[i] * (up - lo);
        }
    }
    return kNoFailure;
}

} // namespace nimbo::constlevels
