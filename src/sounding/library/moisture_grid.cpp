#include "sounding/library/moisture_grid.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/grid/missing.h"
#include "core/io/reads_kept.h"
#include "gridfile/data_hours.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "sounding/library/forms.h"
#include "sounding/library/humidity.h"
#include "sounding/library/ingredients.h"
#include "sounding/library/saturated.h"
#include "sounding/library/units.h"
#include "sounding/library/vapour.h"
#include "sounding/library/wetbulb.h"

using nimbo::C10;
using nimbo::C4;
using nimbo::C8;
using nimbo::GMISS;
using nimbo::is_missing;
using namespace nimbo::thermo;

namespace {

// The grids of the block, from 1.
enum Grid : int16_t { kTemp = 1, kPres, kRelh, kDwpt, kSpfh, kMixr };

enum class Kind {
    kRelh,
    kDwpt,
    kVapr,
    kSvpr,
    kMixr,
    kSmix,
    kSdef,
    kSwpt,
    kSpfh,
    kSsfh,
    kLvap,
    kDepr,
    kWbpt
};

struct Parameter {
    std::string_view name;
    Kind kind;
};

constexpr Parameter kParameters[] = {
    {"RELH", Kind::kRelh}, {"DWPT", Kind::kDwpt}, {"VAPR", Kind::kVapr}, {"SVPR", Kind::kSvpr},
    {"MIXR", Kind::kMixr}, {"SMIX", Kind::kSmix}, {"SDEF", Kind::kSdef}, {"SWPT", Kind::kSwpt},
    {"SPFH", Kind::kSpfh}, {"SSFH", Kind::kSsfh}, {"LVAP", Kind::kLvap}, {"DPDP", Kind::kDepr},
    {"DEPR", Kind::kDepr}, {"DPTD", Kind::kDepr}, {"WBPT", Kind::kWbpt}, {"THTAWB", Kind::kWbpt}};

const Parameter* parameter_of(std::string_view name) {
    for (const Parameter& p : kParameters)
        if (p.name == name) return &p;
    return nullptr;
}

bool needs_relh(Kind k) {
    return k == Kind::kRelh || k == Kind::kMixr;
}
bool needs_dwpt(Kind k) {
    return k == Kind::kDwpt || k == Kind::kVapr || k == Kind::kSdef || k == Kind::kSpfh ||
           k == Kind::kDepr || k == Kind::kWbpt;
}

// Specific humidity (kg/kg) of vapour pressure e at P (hPa).
double specific(double e, double P) {
    return 0.622 * e / (P - 0.378 * e);
}

// The parameter at one point: T and Td in K, P in hPa, RH in %.
float value_of(Kind kind, float T, float P, float rh, float td) {
    switch (kind) {
    case Kind::kRelh:
        return rh;
    case Kind::kDwpt:
        return td;
    case Kind::kVapr:
        return VAPRP(td);
    case Kind::kSvpr:
        return static_cast<float>(es_kelvin(T));
    case Kind::kMixr:
        return rh * 1.0E-5f * AMIXR(T, P);
    case Kind::kSmix: {
        const double e = es_kelvin(T);
        return static_cast<float>(0.622 * e / (P - e));
    }
    case Kind::kSdef:
        return static_cast<float>(es_kelvin(T) - es_kelvin(td));
    case Kind::kSwpt:
        return OW(T, T, P);
    case Kind::kSpfh:
        return static_cast<float>(specific(es_kelvin(td), P));
    case Kind::kSsfh:
        return static_cast<float>(specific(es_kelvin(T), P));
    case Kind::kLvap:
        return (2.5f - 0.00237f * TMKC(T)) * 1.0E6f;
    case Kind::kDepr:
        return T - td;
    case Kind::kWbpt:
        return THW(T, P, td);
    }
    return GMISS;
}

// Where the file holds the relative humidity at `hour` (its levels, else
// its fields), said beside a measure that cannot be formed. Looked up once
// while reads are kept: the directory is not read again for each level a
// collection of columns finds without any humidity.
std::string humidity_held(int16_t hour) {
    const auto look = [hour] {
        const std::string levels = nimbo::levels_held(C8("RELH"), hour);
        return levels.empty() ? nimbo::fields_held(C8("RELH")) : levels;
    };
    // By file and hour, emptied as the scope that keeps reads ends:
    // needs no reset.
    static std::map<std::pair<std::string, int16_t>, std::string> kept;
    if (!nimbo::reads_kept()) return look();
    const auto key = std::make_pair(nimbo::FILBLK.full_path.trimmed(), hour);
    if (const auto it = kept.find(key); it != kept.end()) return it->second;
    if (kept.empty()) nimbo::when_reads_released([] { kept.clear(); });
    return kept[key] = look();
}

} // namespace

void MIXR(float* grid, int32_t nx, int32_t ny, const C4& level, int16_t hour, const C10& name,
          nimbo::FieldStatus& status) {
    const std::size_t n = grid_points(nx, ny);
    auto g = [&](Grid k) { return grid + static_cast<std::size_t>(k - 1) * n; };
    const std::string wanted = C8(name.view().substr(0, 8)).trimmed();

    // A stored field of the name.
    status = fetch_stored(wanted, grid, nx, ny, level, hour);
    if (status == nimbo::kNoFailure) return;

    // Temperature (from near the ground when the level has none) and pressure.
    status = fetch_by_level_kind("TEMP", grid, kTemp, nx, ny, level, hour, kNearSurface);
    if (status != nimbo::kNoFailure) return;
    status = fetch_by_level_kind("PRES", grid, kPres, nx, ny, level, hour);
    if (status != nimbo::kNoFailure) return;

    // The moisture measures the level holds (the surface's also near it).
    const std::span<const char* const> near = level == " SFC"
                                                  ? std::span<const char* const>(kNearSurface)
                                                  : std::span<const char* const>();
    auto held = [&](const char* field, Grid k) {
        return fetch_by_level_kind(field, grid, k, nx, ny, level, hour, near) == nimbo::kNoFailure;
    };
    // The specific humidity and the mixing ratio serve only where neither
    // the relative humidity nor the dew point is held; the dew point stored
    // at the level alone was looked for above when it is the field asked for.
    const bool have_relh = held("RELH", kRelh);
    bool have_dwpt =
        (wanted != "DWPT" || !near.empty() || built_level(level)) && held("DWPT", kDwpt);
    const bool either = have_relh || have_dwpt;
    bool have_spfh = !either && held("SPFH", kSpfh);
    const bool have_mixr = !either && held("MIXR", kMixr);

    const float* T = g(kTemp);
    const float* P = g(kPres);
    float* rh = g(kRelh);
    float* td = g(kDwpt);
    float* q = g(kSpfh);
    const float* w = g(kMixr);

    // Completion: specific humidity from the mixing ratio, then dew point and
    // relative humidity from each other or from the specific humidity.
    if (have_mixr && !have_spfh) {
        for (std::size_t k = 0; k < n; ++k)
            q[k] = is_missing(w[k]) ? GMISS : w[k] / (1.0f + w[k]);
        have_spfh = true;
    }
    if (!have_relh && !have_dwpt && !have_spfh) {
        std::fill_n(grid, n, GMISS);
        status = nimbo::kNotDerived;
        nimbo::runlog::line("MIXR: UNABLE TO CALCULATE MIXING RATIO");
        // What is missing, and where the file holds the humidity instead;
        // said once a line, by the first field that missed it.
        const std::string at = level.left_justified().trimmed();
        const std::string missing = " HOUR " + std::to_string(hour) +
                                    " - THE DATA FILE HOLDS NO RELH, DWPT, SPFH OR MIXR AT " + at;
        const std::vector<std::string> told = nimbo::outcome::reasons();
        if (std::none_of(told.begin(), told.end(), [&](const std::string& r) {
                return r.find(missing) != std::string::npos;
            })) {
            const std::string beside = humidity_held(hour);
            nimbo::outcome::reason(wanted + " COULD NOT BE FORMED AT LEVEL " + at + missing +
                                   (beside.empty() ? "" : " - " + beside));
        }
        return;
    }
    if (have_relh && !have_dwpt) {
        kelvin_dew_points(T, rh, td, n);
    } else if (!have_relh) {
        if (!have_dwpt) {
            for (std::size_t k = 0; k < n; ++k)
                td[k] = is_missing(P[k]) || is_missing(T[k]) || is_missing(q[k])
                            ? GMISS
                            : F_TDEW(P[k], T[k], q[k]);
        }
        for (std::size_t k = 0; k < n; ++k)
            rh[k] = is_missing(T[k]) || is_missing(td[k])
                        ? GMISS
                        : static_cast<float>(
                              std::min(100.0, 100.0 * es_kelvin(td[k]) / es_kelvin(T[k])));
    }

    const Parameter* parameter = parameter_of(wanted);
    if (parameter == nullptr) return; // the temperature stays
    const Kind kind = parameter->kind;
    if (kind == Kind::kDwpt) {
        // The dew point of every column collected for the convective grids:
        // the loop without the choice of parameter at each point.
        for (std::size_t k = 0; k < n; ++k) {
            const bool held = (T[k] <= nimbo::kMissingAbove) & (P[k] <= nimbo::kMissingAbove) &
                              (td[k] <= nimbo::kMissingAbove);
            grid[k] = held ? td[k] : GMISS;
        }
        return;
    }
    const bool with_relh = needs_relh(kind), with_dwpt = needs_dwpt(kind);
    for (std::size_t k = 0; k < n; ++k) {
        const float t = T[k], p = P[k];
        const bool missing = is_missing(t) || is_missing(p) || (with_relh && is_missing(rh[k])) ||
                             (with_dwpt && is_missing(td[k]));
        grid[k] = missing ? GMISS : value_of(kind, t, p, rh[k], td[k]);
    }
}
