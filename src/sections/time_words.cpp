#include "sections/time_words.h"
#include "gridfile/statuses.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <string>
#include <string_view>
#include <vector>

#include "command/words.h"
#include "core/console/followup.h"
#include "core/console/textrows.h"
#include "core/grid/derivs.h"
#include "core/grid/gridops.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "core/grid/winddef.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "diagnostics/convective/stability.h"
#include "diagnostics/dynamic/geostrophic.h"
#include "fields/grdget.h"
#include "fields/wind.h"
#include "gridfile/stepping.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "maps/mapfactors.h"
#include "maps/records.h"
#include "sections/records.h"
#include "sections/thtmpp.h"
#include "sounding/library/grid_fields.h"
#include "sounding/library/misc.h"

namespace nimbo {

namespace {

using Outcome = std::optional<WordOutcome>;
constexpr Outcome kNext = WordOutcome::kNext;
constexpr Outcome kFailed = WordOutcome::kLevelFailed;

// The whole window of the stack, as the operators take it.
struct Extent {
    int16_t i2, j2;
    explicit Extent(const GrdStk& s)
        : i2(static_cast<int16_t>(s.nx)), j2(static_cast<int16_t>(s.ny)) {}
};

// A map field (DMAP, FFFF, EDIR ...) on the stack's window.
bool map_grid(const GrdStk& s, std::string_view name, std::vector<float>& out) {
    out.assign(s.points(), 0.0f);
    MapFieldStatus st;
    MPFLTN(out, C8(name), st);
    return st == kNoFailure;
}

// Room for slots up to n (the top ones as scratch).
bool room(const GrdStk& s, int32_t n) {
    return n <= GrdStk::kMaxCount + 4 && s.has_room(n);
}

// The field `name` at the request's level into the next slot (two slots
// above it serve the fetch as scratch).
bool push_field(GrdStk& s, std::string_view name) {
    const int32_t slot = s.count + 1;
    if (slot > GrdStk::kMaxCount || !s.has_room(slot + 2)) return false;
    C10 word(name);
    int32_t nx = s.nx, ny = s.ny;
    FieldStatus st;
    GRDGET(word, s.slot(slot), nx, ny, st);
    if (st != kNoFailure) return false;
    ++s.count;
    WRKNAM.set(s.count, name.substr(0, 4));
    return true;
}

// A fetch with the request's level and layer words set for it, put back
// afterwards.
bool push_at(GrdStk& s, std::string_view name, const C4& level, int16_t layer) {
    const C4 saved_level = SPCBLK.LVL;
    const int16_t saved_layer = SPCBLK.layer_word;
    SPCBLK.LVL = level;
    SPCBLK.layer_word = layer;
    const bool ok = push_field(s, name);
    SPCBLK.LVL = saved_level;
    SPCBLK.layer_word = saved_layer;
    return ok;
}

// The layer 1000 to 500 hPa as a difference (thickness) for one fetch.
bool push_thickness(GrdStk& s, std::string_view name) {
    const C4 bottom = SPCBLK.LVL1, top = SPCBLK.LVL2;
    SPCBLK.LVL1 = C4("1000");
    SPCBLK.LVL2 = C4(" 500");
    const bool ok = push_at(s, name, SPCBLK.LVL, LDIF);
    SPCBLK.LVL1 = bottom;
    SPCBLK.LVL2 = top;
    return ok;
}

// The geostrophic wind of the top grid: the pair replaces it.
bool geostrophic(GrdStk& s) {
    std::vector<float> dmap, coriolis;
    if (s.count < 1 || !room(s, s.count + 2)) return false;
    if (!map_grid(s, "DMAP", dmap) || !map_grid(s, "FFFF", coriolis)) return false;
    const Extent w(s);
    DiagnosticStatus ierr;
    WGEOSX(s, dmap.data(), coriolis.data(), 1, w.i2, 1, w.j2, ierr);
    return ierr == kNoFailure;
}

// The level steps leave the section's level list alone: the step reads
// the file's levels into it.
void level_step(char direction, int16_t step, C4& level) {
    const std::vector<C4> kept(LVLBLK.PLVL.begin(), LVLBLK.PLVL.begin() + LVLBLK.NPLVL);
    nimbo::StepStatus st;
    SETLVL(direction, step, level, st);
    // A step off the list leaves the level at the list's end.
    nimbo::ignore_status(st);
    std::copy(kept.begin(), kept.end(), LVLBLK.PLVL.begin());
}

// "LV+", "LS-" ...: the level; "LY+", "LY-": the layer around it; "LVL0":
// the section's level again.
Outcome level_word(const CrossLine& line, const C10& w) {
    const C4 own = LVLBLK.PLVL[static_cast<std::size_t>(line.level - 1)];
    if (w == "LVL0") {
        SPCBLK.LVL = own;
        return kNext;
    }
    const bool level = word_starts(w, "LV+") || word_starts(w, "LV-") || word_starts(w, "LS+") ||
                       word_starts(w, "LS-");
    const bool layer = word_starts(w, "LY+") || word_starts(w, "LY-");
    if (!level && !layer) return std::nullopt;
    const char digit = w[3];
    const auto step = static_cast<int16_t>(digit >= '1' && digit <= '9' ? digit - '0' : 1);
    if (layer) {
        C4 bottom = SPCBLK.LVL, top = SPCBLK.LVL;
        level_step('-', step, bottom);
        level_step('+', step, top);
        SPCBLK.LVL1 = bottom;
        SPCBLK.LVL2 = top;
        return kNext;
    }
    if (word_starts(w, "LS")) SPCBLK.LVL = own;
    level_step(w[2], step, SPCBLK.LVL);
    return kNext;
}

// The greatest common divisor of the steps between the section's hours
// (at least 1): contours of the hour grid at that interval fall on every
// hour column.
float hour_step() {
    const FhrBlk& h = FHRBLK;
    const int32_t n = std::clamp<int32_t>(h.NTIM, 0, FhrBlk::kMaxHours);
    int32_t step = 0;
    for (int32_t k = 1; k < n; ++k)
        step = std::gcd(step, std::abs(h.TIM[static_cast<std::size_t>(k)] -
                                       h.TIM[static_cast<std::size_t>(k - 1)]));
    return static_cast<float>(std::max(step, 1));
}

// "HOUR": the forecast hour everywhere, moved just outside at the section's
// first and last hour so that the contours at those hours (which lie
// strictly between the grid's least and greatest value) close the frame:
// by a four-hundredth of the lines' interval, beyond the thousandth of it
// by which the contouring moves its levels in a field spanning less than
// 10 (hours 0 to 6 by 3), and little enough that those lines stay on the
// grid's first and last columns, where the level lines end (by a hundredth
// of a step the line at hour 0 stood a pixel inside them). A line of
// labels ("XLBB", "XLBL") shows the hours as they are. Without an interval
// asked for, the lines come at the hours' own step.
Outcome hour_grid(const CrossLine& line) {
    GrdStk& s = *line.stack;
    const int32_t slot = s.count + 1;
    if (slot > GrdStk::kMaxCount || !s.has_room(slot)) return kFailed;
    float hour = SPCBLK.IFHR;
    const bool labels = line.words[0] == "XLBB" || line.words[0] == "XLBL";
    const float every = WINBLK.interval > 0 ? WINBLK.interval : hour_step();
    const float outside = labels ? 0.0f : every / 400;
    if (line.hour == 1) hour -= outside;
    if (line.hour == FHRBLK.NTIM) hour += outside;
    std::fill_n(s.slot(slot), s.points(), hour);
    ++s.count;
    WRKNAM.set(s.count, "HOUR");
    if (WINBLK.interval == 0) WINBLK.interval = hour_step();
    return kNext;
}

// GCC 12 at -O1 and above takes the copy of a "not mine" (empty)
// outcome, inlined into time_word(), for a read of its unset value
// (-Wmaybe-uninitialized at the "return std::nullopt" lines below); an
// empty optional's value is never read.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// The wind words on the pair at the top.
Outcome wind_word(CrossLine& line, const C10& w) {
    GrdStk& s = *line.stack;
    const Extent win(s);
    if (w == "WIND") {
        int16_t count = s.count;
        WindStatus st;
        WIND(s, s.nx, s.ny, count, 1, s.nx, 1, s.ny, st);
        if (st != kNoFailure) return kFailed;
        s.count = count;
        return kNext;
    }
    if (w == "GEOS") {
        if (!push_field(s, "HGHT") && !push_field(s, "PSYM")) return kFailed;
        return geostrophic(s) ? kNext : kFailed;
    }
    if (w == "WGEO") return geostrophic(s) ? kNext : kFailed;
    if (w == "TWND") {
        if (!push_thickness(s, "HGHT") && !push_thickness(s, "PSYM")) return kFailed;
        return geostrophic(s) ? kNext : kFailed;
    }
    if (word_in(w, {"DDFF", "DRCT", "DDDD"})) {
        std::vector<float> edir;
        if (s.count < 2 || !room(s, s.count + 1) || !map_grid(s, "EDIR", edir)) return kFailed;
        float* u = s.slot(s.count - 1);
        float* v = s.slot(s.count);
        if (w == "DDFF") {
            float* speed = s.slot(s.count + 1);
            GMGNTD(u, v, speed, s.nx, s.ny, 1, win.i2, 1, win.j2);
            GDRCTN(u, v, edir.data(), v, s.nx, s.ny, 1, win.i2, 1, win.j2);
            F2DDFF(speed, v, u, s.nx, s.ny, 1, win.i2, 1, win.j2);
            line.plot = C8("DATB");
        } else {
            GDRCTN(u, v, edir.data(), u, s.nx, s.ny, 1, win.i2, 1, win.j2);
        }
        --s.count;
        WRKNAM.set(s.count, w.view().substr(0, 4));
        return kNext;
    }
    return std::nullopt;
}

// The tendency of a difference: divided by the request's hour range in
// seconds (unless that is next to nothing).
void per_second(GrdStk& s, int32_t grids) {
    const float seconds = static_cast<float>(SPCBLK.HR2 - SPCBLK.HR1) * 3600.0f;
    const float factor = std::fabs(seconds) > 0.001f ? 1.0f / seconds : 1.0f;
    const Extent w(s);
    for (int32_t g = 0; g < grids; ++g) {
        float* a = s.slot(s.count - g);
        GMULTC(a, a, factor, s.nx, s.ny, 1, w.i2, 1, w.j2);
    }
}

// Stack operators with the map factor, and the tendencies.
Outcome stack_word(CrossLine& line, const C10& w) {
    GrdStk& s = *line.stack;
    const Extent win(s);
    nimbo::StackStatus st;
    if (w == "VTND" || w == "STND") {
        const bool vector = w == "VTND";
        if (s.count < (vector ? 4 : 2)) return kFailed;
        if (vector)
            VSUMDF(s, -1, st);
        else
            SSUMDF(s, -1, st);
        if (st != nimbo::kNoFailure) return kFailed;
        per_second(s, vector ? 2 : 1);
        return kNext;
    }
    if (w == "FLUX") {
        if (s.count < 3) return kFailed;
        SVMLDV(s, st);
        return st == nimbo::kNoFailure ? kNext : kFailed;
    }
    const bool advection = w == "ADVT";
    const bool kinematic = word_in(w, {"DVRG", "STDF", "RVRT", "SHDF"});
    const bool gradient = w == "GRAD";
    const bool scalar_derivative = w == "DSDX" || w == "DSDY";
    const bool pair_derivative = w == "DVDX" || w == "DVDY";
    if (!advection && !kinematic && !gradient && !scalar_derivative && !pair_derivative)
        return std::nullopt;
    const int32_t needed = advection ? 3 : kinematic || pair_derivative ? 2 : 1;
    std::vector<float> dmap;
    if (s.count < needed || !room(s, s.count + 1) || !map_grid(s, "DMAP", dmap)) return kFailed;
    if (advection) {
        ADVECT(s, dmap.data(), 1, win.i2, 1, win.j2, st);
    } else if (kinematic) {
        KNMTCS(s, dmap.data(), w.view().substr(0, 4), st);
    } else if (gradient) {
        GRAD(s, dmap.data(), 1, win.i2, 1, win.j2, st);
    } else {
        const bool along_x = w[3] == 'X';
        std::vector<float> copy(s.points());
        for (int32_t g = 0; g < needed; ++g) {
            float* a = s.slot(s.count - g);
            std::copy_n(a, s.points(), copy.begin());
            if (along_x)
                DDX(copy.data(), a, dmap.data(), s.nx, s.ny, 1, win.i2, 1, win.j2);
            else
                DDY(copy.data(), a, dmap.data(), s.nx, s.ny, 1, win.i2, 1, win.j2);
        }
    }
    return st == nimbo::kNoFailure ? kNext : kFailed;
}

// "SADC" and its kin without a number: the constant is asked for, once a
// line.
Outcome constant_word(CrossLine& line, int32_t k, const C10& w) {
    const std::string_view v = w.view().substr(0, 4);
    static constexpr std::array<std::string_view, 8> kWords = {"SADC", "SSBC", "SMLC", "SDVC",
                                                               "VADC", "VSBC", "VMLC", "VDVC"};
    if (std::find(kWords.begin(), kWords.end(), v) == kWords.end() || w[4] != ' ')
        return std::nullopt;
    GrdStk& s = *line.stack;
    const int32_t grids = v[0] == 'V' ? 2 : 1;
    if (s.count < grids) return kFailed;
    const char kind = v[1];
    AskedConstant& asked = line.constants[static_cast<std::size_t>(k - 1)];
    if (!asked.asked) {
        static constexpr std::array<std::string_view, 4> kPrompts = {
            "S/VADC - INPUT CONSTANT TO ADD ->",
            "S/VSBC - INPUT CONSTANT TO                               SUBTRACT ->",
            "S/VMLC - INPUT CONSTANT TO                                 MULTIPLY BY ->",
            "S/VDVC - INPUT CONSTANT TO                                 DIVIDE BY -> "};
        const std::size_t which = kind == 'A' ? 0 : kind == 'S' ? 1 : kind == 'M' ? 2 : 3;
        WTVLMLN(0, kPrompts[which]);
        C80 answer;
        nimbo::FollowupStatus st;
        GETCOMMAND(answer, st);
        nimbo::ignore_status(st); // an answer is always read
        BLVLMLN(0);
        bool ok = false;
        asked.value = IStringToReal(C10(answer.view().substr(0, 10)).trimmed(), &ok);
        asked.asked = true;
        asked.usable = ok && std::isfinite(asked.value);
        if (!asked.usable) {
            C78 message("CONSTANT IS NOT A NUMBER - " + std::string(v));
            WTVLMMSG(message, answer.trimmed(), 0, 0);
        }
    }
    if (!asked.usable) return kFailed;
    float c = asked.value;
    if (kind == 'S') c = -c;
    if (kind == 'D') c = std::fabs(c) > 1.0e-25f ? 1.0f / c : c;
    const Extent win(s);
    for (int32_t g = 0; g < grids; ++g) {
        float* a = s.slot(s.count - g);
        if (kind == 'A' || kind == 'S')
            GADDC(a, a, c, s.nx, s.ny, 1, win.i2, 1, win.j2);
        else
            GMULTC(a, a, c, s.nx, s.ny, 1, win.i2, 1, win.j2);
    }
    return kNext;
}

// The error box of a word, once a line; the log has every one.
void error_box(CrossLine& line, std::string_view text) {
    runlog::line(std::string(text));
    if (line.error_shown) return;
    line.error_shown = true;
    WMessageBox(kButtonsOk, kIconExclamation, 1, std::string(text), "Error");
}

// THTE into the next slot (THETAE uses the three above it).
bool push_thetae(GrdStk& s) {
    const auto slot = static_cast<int16_t>(s.count + 1);
    if (slot > GrdStk::kMaxCount || !s.has_room(slot + 3)) return false;
    DiagnosticStatus status;
    THETAE(s.slot(1), s.nx, s.ny, slot, 1, status);
    if (status != kNoFailure) return false;
    ++s.count;
    WRKNAM.set(s.count, "THTE");
    return true;
}

// The thermodynamic words: theta-e, stability, lifted parcels, dew point
// and condensation level, surface fields and thickness.
Outcome thermo_word(CrossLine& line, const C10& w) {
    GrdStk& s = *line.stack;
    const int16_t layer = SPCBLK.layer_word;
    nimbo::StackStatus st;
    if (w == "THTE") {
        if (SPCBLK.layer_word >= 3 || SPCBLK.time_word >= 3) {
            error_box(line, "CANNOT CALCULATE LAYER/MULTIPLE-TIME THETA-E");
            return WordOutcome::kNothing;
        }
        return push_thetae(s) ? kNext : kFailed;
    }
    if (w == "STAB" || w == "IMAS") {
        SPCBLK.layer_word = LDIF;
        bool ok = push_field(s, "PRES");
        if (ok) {
            const Extent win(s);
            GMULTC(s.slot(s.count), s.slot(s.count), -1.0f, s.nx, s.ny, 1, win.i2, 1, win.j2);
            ok = push_field(s, "THTA");
        }
        // The static stability: the layer's theta difference over its
        // pressure thickness, -d(theta)/dp in K/hPa.
        if (ok) SMLTDV(s, -1, st);
        SPCBLK.layer_word = layer;
        if (!ok || st != nimbo::kNoFailure) return kFailed;
        if (w == "IMAS") {
            // The isentropic mass -dp/d(theta) in hPa/K: the inverse of the
            // stability held at 0.01 K/hPa or more (at most 100 hPa/K where
            // the layer is near neutral or unstable).
            const Extent win(s);
            float* a = s.slot(s.count);
            GADDC(a, a, -0.01f, s.nx, s.ny, 1, win.i2, 1, win.j2);
            ZEROPM(a, s.nx, s.ny, 1, win.i2, 1, win.j2, -1);
            GADDC(a, a, 0.01f, s.nx, s.ny, 1, win.i2, 1, win.j2);
            GMATH(a, a, "INVS    ", s.nx, s.ny, 1, win.i2, 1, win.j2);
        }
        return kNext;
    }
    if (w == "TTHE" || w == "LNDX") {
        SPCBLK.layer_word = LVL2;
        bool ok = push_field(s, "PRES");
        SPCBLK.layer_word = LVL1;
        ok = ok && push_thetae(s);
        if (ok) {
            --s.count; // theta-e and pressure into the parcel's temperature
            TMPTHE(s.slot(s.count + 1), s.slot(s.count), s.nx, s.ny, s.slot(s.count));
            WRKNAM.set(s.count, "TTHE");
        }
        if (ok && w == "LNDX") {
            SPCBLK.layer_word = LVL2;
            ok = push_field(s, "TMPK");
            if (ok) SSUMDF(s, -1, st);
        }
        SPCBLK.layer_word = layer;
        return ok && st == nimbo::kNoFailure ? kNext : kFailed;
    }
    if (word_in(w, {"DWPT", "CNVT", "TLCL", "PLCL"})) {
        const std::string_view name = w.view().substr(0, 4);
        if (push_field(s, name)) return kNext;
        if (!push_field(s, "MIXR")) return kFailed;
        if (!push_field(s, "PRES")) return kFailed;
        // Mixing ratio and pressure (kept) into the dew point below them.
        float* dew = s.slot(s.count - 1);
        float* pres = s.slot(s.count);
        DPTEMP(dew, pres, s.nx, s.ny, dew);
        if (w == "DWPT") {
            --s.count;
            WRKNAM.set(s.count, "DWPT");
            return kNext;
        }
        if (!push_field(s, "TMPK") || !room(s, s.count + 2)) return kFailed;
        float* temp = s.slot(s.count);
        float* tlcl = s.slot(s.count + 1);
        float* plcl = s.slot(s.count + 2);
        TPLCL(temp, dew, pres, s.nx, s.ny, tlcl, plcl);
        s.count = static_cast<int16_t>(s.count - 2);
        float* out = s.slot(s.count);
        if (w == "TLCL" || w == "PLCL") {
            std::copy_n(w == "TLCL" ? tlcl : plcl, s.points(), out);
        } else {
            THTMPP(tlcl, plcl, s.nx, s.ny, out);
            std::vector<float> theta(out, out + s.points());
            --s.count;
            if (!push_at(s, "PRES", C4(" SFC"), LEVL)) return kFailed;
            TMPTHP(theta.data(), s.slot(s.count), s.nx, s.ny, s.slot(s.count));
        }
        WRKNAM.set(s.count, name);
        return kNext;
    }
    const bool lifted = word_in(w, {"LIFT", "LFTX", "LFTB"});
    if (lifted || word_in(w, {"PWAT", "PMSL", "PSFC"}) || word_starts(w, "TPC") ||
        word_starts(w, "CPC") || word_starts(w, "LPC")) {
        // At the surface; a field that is not there is fetched as any other.
        const std::string_view name = w == "PMSL" || w == "PSFC" ? "PRES" : w.view().substr(0, 4);
        if (!push_at(s, name, C4(w == "PMSL" ? " MSL" : " SFC"), LEVL)) return std::nullopt;
        if (lifted)
            for (std::size_t k = 0; k < s.points(); ++k) {
                float& v = s.slot(s.count)[k];
                if (v > 100.0f && !is_missing(v)) v -= 273.16f;
            }
        WRKNAM.set(s.count, w.view().substr(0, 4));
        return kNext;
    }
    if (w == "THCK") {
        if (!push_thickness(s, "HGHT")) return std::nullopt;
        WRKNAM.set(s.count, "THCK");
        return kNext;
    }
    return std::nullopt;
}

// The pair turned along a line: the last cross section's, or the west-east
// line through the time section's point (EREL).
Outcome rotation_word(CrossLine& line, const C10& w) {
    const bool across_words =
        word_in(w, {"XREL", "TANG", "VTNG", "NORM", "VNRM"}) || word_starts(w, "VCR");
    const bool east = w == "EREL";
    if (!across_words && !east) return std::nullopt;
    const ModBlk& m = MODBLK;
    if (east ? m.tsect_size <= 1 : m.xsect_length < 1.0e-25f) return std::nullopt;
    GrdStk& s = *line.stack;
    if (s.count < 2) {
        error_box(line, w == "TANG" || w == "VTNG"   ? "---  TOO FEW ARRAY FOR TANG/VTNG  ---"
                        : w == "NORM" || w == "VNRM" ? "---  TOO FEW ARRAY FOR NORM/VNRM  ---"
                                                     : "---  TOO FEW ARRAY FOR XREL ---");
        return kFailed;
    }
    float* u = s.slot(s.count - 1);
    float* v = s.slot(s.count);
    const std::array<float, 4>& ends = east ? m.tsect_line : m.xsect_grid;
    // The line's direction on the earth at each point.
    std::vector<float> hx(s.points()), hy(s.points());
    const bool spaced = map_intervals(hx, hy);
    ROTATE(u, v, s.nx, s.ny, ends[0], ends[1], ends[2], ends[3], spaced ? hx.data() : nullptr,
           spaced ? hy.data() : nullptr);
    const std::size_t n = s.points();
    if (w == "TANG" || w == "NORM") {
        if (w == "NORM") std::copy_n(v, n, u);
        --s.count;
    } else if (w == "VTNG") {
        std::fill_n(v, n, 0.0f);
    } else if (w == "VNRM") {
        std::fill_n(u, n, 0.0f);
    } else if (word_starts(w, "VCR")) {
        const char digit = w[3];
        const float times = digit >= '1' && digit <= '9' ? static_cast<float>(digit - '0') : 1.0f;
        const float scale = -VV2CMS(line.level) * (m.xsect_length / 1300.0f) * times;
        if (push_field(s, "VVEL")) {
            const float* omega = s.slot(s.count);
            for (std::size_t k = 0; k < n; ++k)
                v[k] = is_missing(omega[k]) ? GMISS : omega[k] * scale;
            --s.count;
        } else {
            std::fill_n(v, n, GMISS);
        }
    }
    WRKNAM.set(s.count, w.view().substr(0, 4));
    return kNext;
}
#pragma GCC diagnostic pop

} // namespace

std::optional<WordOutcome> time_word(CrossLine& line, int32_t k, const C10& w) {
    if (w == "HOUR") return hour_grid(line);
    if (auto o = level_word(line, w)) return o;
    if (auto o = wind_word(line, w)) return o;
    if (auto o = stack_word(line, w)) return o;
    if (auto o = constant_word(line, k, w)) return o;
    if (auto o = thermo_word(line, w)) return o;
    return rotation_word(line, w);
}

} // namespace nimbo
