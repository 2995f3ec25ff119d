// The shear grids: the layer chosen by word, preset or request, the columns
// collected once for the whole grid, then one profile a point.
#include "diagnostics/convective/shear.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/grid/winddef.h"
#include "core/state/request.h"
#include "diagnostics/convective/convective_grid.h"
#include "diagnostics/convective/shear_motion.h"
#include "diagnostics/convective/shear_profile.h"
#include "diagnostics/dynamic/column.h"
#include "diagnostics/dynamic/isentropic.h"
#include "fields/routes.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/trace.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/params/reuse.h"
#include "sounding/records.h"
#include "sounding/statuses.h"

using nimbo::C10;
using nimbo::C4;

namespace nimbo {

namespace {

constexpr const char* kUnable = "UNABLE TO CALCULATE PARAMETER - ";
constexpr float kKnot = 0.5148f; // m/s
constexpr float kDefaultTop = 6000.0f;
constexpr int32_t kThetaStep = 5;

enum class Family {
    kMean,
    kDifference,
    kBulk,
    kVector, // |du|, |dv|
    kCumulative,
    kMotion,
    kSpeed,
    kDirection,
    kHelicity,
    kRelative,
    kRichardson,
    kUnavailable,
};
enum class Part { kU, kV, kBoth };

struct ShearWord {
    Family family = Family::kUnavailable;
    Part part = Part::kU;
    bool left = false;     // the left mover
    bool positive = false; // the positive terms only
    int32_t flag = 0;      // of the Richardson shear term
    bool storm() const { return family >= Family::kMotion && family <= Family::kRelative; }
};

Part part_of(char c) {
    return c == 'U' ? Part::kU : c == 'V' ? Part::kV : Part::kBoth;
}

ShearWord shear_word(std::string_view w) {
    ShearWord s;
    if (w == "UAVG" || w == "VAVG" || w == "WAVG") return {Family::kMean, part_of(w[0])};
    if (w == "USHR" || w == "VSHR" || w == "TSHR") return {Family::kDifference, part_of(w[0])};
    if (w == "BLKS") return {Family::kBulk};
    if (w == "TCSH") return {Family::kCumulative};
    if (w.starts_with("SHRVCT")) {
        const std::string_view after = w.substr(6);
        const std::string_view layer = after.substr(0, after.starts_with("612") ? 3 : 2);
        const std::string_view rest = after.substr(layer.size());
        if ((layer == "03" || layer == "36" || layer == "612") && rest.size() <= 1)
            return {Family::kVector, rest.empty() ? Part::kBoth : part_of(rest[0])};
        return s;
    }
    if (w.size() == 4 && (w.starts_with("RM") || w.starts_with("LM"))) {
        s.left = w[0] == 'L';
        if (w.substr(2) == "SU" || w.substr(2) == "SV" || w.substr(2) == "SS") {
            s.family = Family::kMotion;
            s.part = w[3] == 'S' ? Part::kBoth : part_of(w[3]);
        } else if (w.substr(2) == "SP") {
            s.family = Family::kSpeed;
        } else if (w.substr(2) == "DR") {
            s.family = Family::kDirection;
        }
        return s;
    }
    if (w == "SHER" || w == "SHEL" || w == "SHOR" || w == "SHOL") {
        s.family = Family::kHelicity;
        s.left = w[3] == 'L';
        s.positive = w[2] == 'O';
        return s;
    }
    if (w == "SRWR" || w == "SRWL") {
        s.family = Family::kRelative;
        s.part = Part::kBoth;
        s.left = w[3] == 'L';
        return s;
    }
    if (w == "BRSH" || w == "DBRSH") {
        s.family = Family::kRichardson;
        s.flag = w == "BRSH" ? 1 : 2;
    }
    return s; // the SMV words among the rest
}

// The number of a layer word's characters `from` on ("H060" from 1 is 60);
// nothing when they are no whole number.
std::optional<int32_t> word_number(const C4& word, std::size_t from) {
    bool ok = false;
    const int32_t n = IStringToInteger(word.view().substr(from), &ok);
    if (!ok) return std::nullopt;
    return n;
}

// The layer of the word; false when the request's layer words are no
// numbers. SHRBLK gets the layer as the word, a preset or the request gives
// it.
bool choose_layer(std::string_view w, const C4& btm, const C4& top, ShearLayer& layer) {
    auto& shr = SHRBLK;
    const auto height = [&](int32_t b, int32_t t) {
        shr.bottom = b, shr.top = t;
        layer = {ShearLayerKind::kHeight, static_cast<float>(b), static_cast<float>(t)};
        return true;
    };
    if (w.starts_with("RM") || w.starts_with("LM") || w.starts_with("SR") || w.starts_with("BL"))
        return shr.mode == 0 ? height(0, static_cast<int32_t>(kDefaultTop))
                             : height(shr.bottom, shr.top);
    if (w.starts_with("SHRVCT")) {
        shr.mode = 3;
        const int32_t b = w[6] == '3' ? 3000 : w[6] == '6' ? 6000 : 0;
        const int32_t t = w[7] == '3' ? 3000 : w[7] == '6' ? 6000 : 12000;
        return height(b, t);
    }
    if (shr.mode != 0) return height(shr.bottom, shr.top);

    const char b0 = btm.view()[0], t0 = top.view()[0];
    if ((b0 == 'I' && t0 == 'I') || (b0 == 'H' && t0 == 'H')) {
        auto b = word_number(btm, 1), t = word_number(top, 1);
        if (!b || !t) return false;
        if (b0 == 'H') return height(10 * *b, 10 * *t);
        // A bottom surface between two of the 5 K steps goes down to the step.
        const int32_t bottom = *b - *b % 10 + (*b % 10 >= 6 ? 5 : 0);
        shr.bottom = bottom, shr.top = *t;
        layer = {ShearLayerKind::kIsentropic, static_cast<float>(bottom), static_cast<float>(*t)};
        return true;
    }
    auto b = word_number(btm, 0), t = word_number(top, 0);
    if (!b || !t) return false;
    shr.bottom = *b, shr.top = *t;
    layer = {ShearLayerKind::kPressure, static_cast<float>(*b), static_cast<float>(*t)};
    return true;
}

// The columns of an isentropic layer: its surfaces every 5 K from the
// bottom up, each with the pressure and wind of one isentropic walk and the
// height of the surface (a quantity refused stays missing). The level
// count.
int32_t isentropic_columns(const ShearLayer& layer, int32_t nx, int32_t ny, ColumnStore& column) {
    const auto bottom = static_cast<int32_t>(layer.bottom), top = static_cast<int32_t>(layer.top);
    const int32_t n =
        bottom >= 0 && top <= 999 && top >= bottom ? (top - bottom) / kThetaStep + 1 : 0;
    const std::size_t points = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    column.assign(points * kColumnSlots * static_cast<std::size_t>(n), GMISS);
    std::vector<float> scratch(3 * points);
    for (int32_t k = 1; k <= n; ++k) {
        char text[4];
        std::snprintf(text, sizeof text, "%03d", bottom + kThetaStep * (k - 1));
        const C3 theta(text);
        float* p = scratch.data();
        float* u = p + points;
        float* v = u + points;
        if (isentropic_winds(theta, SPCBLK.IFHR, nx, ny, p, u, v) == kNoFailure) {
            std::copy_n(p, points, column_slot(column, nx, ny, k, kColPres));
            std::copy_n(u, points, column_slot(column, nx, ny, k, kColUgrd));
            std::copy_n(v, points, column_slot(column, nx, ny, k, kColVgrd));
        }
        IsentropicStatus error;
        MAKTHT(C10("HGHT"), scratch.data(), 1, theta, SPCBLK.IFHR, nx, ny, error);
        if (error == kNoFailure)
            std::copy_n(scratch.begin(), points, column_slot(column, nx, ny, k, kColHght));
    }
    return n;
}

// The helicity depth in metres of a layer: its top's whole kilometres, 8
// for a top of 0 or 99999. A pressure layer (the request's layer words when
// no height layer is named or preset) has no top in metres: the helicity
// then takes its usual 0-3 km.
constexpr float kDefaultHelicityDepth = 3000.0f;
float helicity_depth(const ShearLayer& layer) {
    if (layer.kind == ShearLayerKind::kPressure) return kDefaultHelicityDepth;
    const float top = layer.top;
    return top == 0.0f || top == 99999.0f
               ? 8000.0f
               : 1000.0f * static_cast<float>(static_cast<int32_t>(top / 1000.0f));
}

// Whether a word's value comes from the sounding parameter library (on the
// point's sounding in SNDBLK): the storm motions and helicities, and the
// wind difference across a height layer.
bool from_library(const ShearWord& word, const ShearLayer& layer) {
    if (word.storm()) return true;
    const bool difference = word.family == Family::kDifference || word.family == Family::kBulk ||
                            word.family == Family::kVector;
    return difference && layer.kind == ShearLayerKind::kHeight;
}

// The value pair (u, v, or one value in u) of a library word at one point.
std::array<float, 2> library_value(const ShearWord& word, const ShearLayer& layer) {
    std::array<float, 2> r{GMISS, GMISS};
    if (!word.storm()) {
        float du = 0, dv = 0;
        if (!sounding_wind_difference(layer.bottom, layer.top, du, dv)) return r;
        if (word.family == Family::kDifference) return {du, dv};
        if (word.family == Family::kBulk) return {std::hypot(du, dv), GMISS};
        return {std::fabs(du), std::fabs(dv)};
    }
    // The supercell motions take their own layer, the lowest 6 km.
    const SupercellMotion s = sounding_supercell_motion();
    if (!s.valid) return r;
    const float mu = word.left ? s.left_u : s.right_u;
    const float mv = word.left ? s.left_v : s.right_v;
    switch (word.family) {
    case Family::kMotion:
    case Family::kDirection:
        return {mu, mv};
    case Family::kSpeed:
        return {std::hypot(mu, mv) / kKnot, GMISS};
    case Family::kHelicity: {
        float total = 0, positive = 0;
        if (sounding_helicity(helicity_depth(layer), mu, mv, total, positive))
            r[0] = word.positive ? positive : total;
        return r;
    }
    case Family::kRelative: {
        float lu = 0, lv = 0;
        if (layer.kind == ShearLayerKind::kHeight &&
            sounding_mean_wind(layer.bottom, layer.top, lu, lv))
            r = {lu - mu, lv - mv};
        return r;
    }
    default:
        return r;
    }
}

// The value pair of a word formed from the layer's own levels.
std::array<float, 2> profile_value(const ShearWord& word, const WindProfile& prof, float ground,
                                   const ShearLayer& layer) {
    std::array<float, 2> r{GMISS, GMISS};
    const std::size_t m = prof.size();
    switch (word.family) {
    case Family::kMean:
        if (!layer_mean_wind(prof, m, r[0], r[1])) r = {GMISS, GMISS};
        break;
    case Family::kDifference:
    case Family::kBulk:
    case Family::kVector:
        if (m < 2) break;
        r = {prof.u[m - 1] - prof.u[0], prof.v[m - 1] - prof.v[0]};
        if (word.family == Family::kBulk) r[0] = std::hypot(r[0], r[1]);
        if (word.family == Family::kVector) r = {std::fabs(r[0]), std::fabs(r[1])};
        break;
    case Family::kCumulative:
        r[0] = cumulative_shear(prof, ground, layer.top);
        break;
    default:
        break;
    }
    return r;
}

// Directions of the motion planes (u in `u`, v in `v`) into `u`, turned by
// the map's "EDIR" (none where the map has no such field).
void directions(float* u, float* v, int32_t nx, int32_t ny) {
    const std::size_t points = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    std::vector<float> edir(points, 0.0f);
    FieldStatus status;
    field_routes().mpfltn(edir, C8("EDIR"), status);
    if (status != kNoFailure) std::fill(edir.begin(), edir.end(), 0.0f);
    std::vector<bool> missing(points);
    for (std::size_t q = 0; q < points; ++q)
        missing[q] = is_missing(u[q]) || is_missing(v[q]) || is_missing(edir[q]);
    GDRCTN(u, v, edir.data(), u, nx, ny, 1, static_cast<int16_t>(nx), 1, static_cast<int16_t>(ny));
    for (std::size_t q = 0; q < points; ++q)
        if (missing[q]) u[q] = GMISS;
}

void refuse(DiagnosticStatus& iret, std::string_view why) {
    iret = kShearRefused;
    WTVLMLN(2, std::string(kUnable) + std::string(why));
    outcome::reason(std::string(kUnable) + std::string(why));
}

} // namespace

} // namespace nimbo

void GETSHEAR(const C10& name, float* grid, int16_t nslot, const C4& btm, const C4& top, int32_t nx,
              int32_t ny, nimbo::DiagnosticStatus& iret) {
    using namespace nimbo;
    trace("GETSHEAR start");
    WRKNAM.result_word = 0;
    iret = kNoFailure;
    const RequestWordsGuard words;
    const auto finish = [] {
        WRKNAM.result_word = 1;
        trace("GETSHEAR end");
    };
    const std::string w = name.trimmed();
    const ShearWord word = shear_word(w);
    const std::size_t points =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    if (word.family == Family::kUnavailable || points == 0 || nslot < 1) {
        if (word.family == Family::kUnavailable)
            outcome::reason(w + " IS NOT AVAILABLE IN THIS PROGRAM");
        refuse(iret, "NOT AVAILABLE");
        return finish();
    }
    ShearLayer layer;
    if (!choose_layer(w, btm, top, layer)) {
        refuse(iret, "BAD LAYER");
        return finish();
    }
    if (layer.kind == ShearLayerKind::kIsentropic && word.storm()) {
        WMessageBox(kButtonsOk, kIconExclamation, 1,
                    "UNABLE TO CALCULATE SHEAR \rPARAMETER ON ISENTROPIC LEVELS", "Error");
        iret = kShearRefused;
        return finish();
    }
    if (word.family == Family::kHelicity && helicity_depth(layer) < 1000.0f) {
        refuse(iret, "LAYER IS EMPTY"); // a top below 1 km has no whole kilometre
        return finish();
    }

    // The columns from the ground up, the surface level first (the
    // surface wind is the 10 m wind where the file has no other).
    ColumnStore column;
    std::vector<float> zsfc;
    int32_t nlev = 0;
    if (layer.kind == ShearLayerKind::kIsentropic) {
        nlev = isentropic_columns(layer, nx, ny, column);
        zsfc.assign(points, GMISS);
    } else {
        LevelColumn codes{};
        ColumnStatus collected;
        GETPARCEL(column, nlev, codes, zsfc, nx, ny, 1, collected);
        if (collected != kNoFailure) {
            // The collector's status, handed back as GETSHEAR's.
            iret = handed_on<DiagnosticStatus>(collected);
            runlog::line(std::string(kUnable) + (collected == kColumnLevelsUnreadable
                                                     ? "UNABLE TO OPEN FILE"
                                                     : "NOT ENOUGH LEVELS"));
            return finish();
        }
    }
    if (word.family == Family::kRichardson) {
        CALCBRSH(grid, column, nlev, zsfc, nslot, nx, ny, word.flag);
        return finish();
    }

    float* first = grid + static_cast<std::size_t>(nslot - 1) * points;
    const bool pair = word.part == Part::kBoth || word.family == Family::kDirection;
    std::vector<float> second(pair ? points : 0);
    const bool library = from_library(word, layer);
    const SndBlk kept = library ? SNDBLK : SndBlk{};
    WindProfile all, prof;
    ColumnSounding sounding;
    for (std::size_t q = 0; q < points; ++q) {
        std::array<float, 2> r{GMISS, GMISS};
        float ground = GMISS;
        if (layer.kind == ShearLayerKind::kIsentropic) {
            column_winds(column, nlev, points, q, all);
            if (all.size() > 0) ground = all.z[0];
        } else {
            column_sounding(column, nlev, points, q, PCLBLK.column_levels, SPCBLK.LVL, sounding);
            shear_sounding(sounding.prof);
            sounding_winds(sounding.prof, all);
            ground = sounding_ground(sounding.prof);
        }
        if (library) {
            store_sounding(sounding.prof);
            const snd::SoundingReuse reuse;
            r = library_value(word, layer);
        } else {
            select_profile(all, ground, layer, prof);
            r = profile_value(word, prof, ground, layer);
        }
        for (float& v : r)
            if (!std::isfinite(v)) v = GMISS;
        first[q] = word.part == Part::kV ? r[1] : r[0];
        if (pair) second[q] = r[1];
    }
    if (library) SNDBLK = kept;
    if (word.family == Family::kDirection)
        directions(first, second.data(), nx, ny);
    else if (pair)
        std::copy(second.begin(), second.end(), first + points);
    finish();
}
