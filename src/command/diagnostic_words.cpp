#include "command/diagnostic_words.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "command/diagnostic_routines.h"
#include "command/operand_words.h"
#include "command/records.h"
#include "core/console/run_outcome.h"
#include "core/grid/derivs.h"
#include "core/grid/gridops.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "core/grid/winddef.h"
#include "core/nav/map_fields.h"
#include "core/nav/records.h"
#include "diagnostics/dynamic/geostrophic.h"
#include "fields/grdget.h"
#include "fields/wind.h"
#include "kit/messagebox.h"
#include "kit/runlog.h"
#include "maps/mapfactors.h"
#include "maps/records.h"
#include "sounding/library/grid_fields.h"
#include "sounding/library/misc.h"

namespace nimbo {

namespace {

constexpr float kMissing = nimbo::GMISS;
constexpr const char* kValuePlot = "DATB    ";

using Out = DiagOutcome;

// The word and what the table found for it, with the stack it works on.
struct Word {
    DiagnosticCall& call;
    const C10& w;
    std::string_view name; // the word without its trailing blanks
    const DiagLookup& found;
    GrdStk& s;
    int16_t mode() const { return found.mode; }
    int16_t nx16() const { return static_cast<int16_t>(s.nx); }
    int16_t ny16() const { return static_cast<int16_t>(s.ny); }
    // True when `grids` more grids fit on the stack with `scratch` slots
    // above them.
    bool fits(int grids, int scratch = 0) const {
        return s.count + grids <= GrdStk::kMaxCount && s.has_room(s.count + grids + scratch);
    }
    std::span<float> span(int k) { return {s.slot(k), s.points()}; }
};

Out status_out(int32_t st) {
    return st == 0 ? Out::kDone : Out::kFailed;
}

// An error box with its log line.
void error_box(std::string_view box, std::string_view log) {
    runlog::line(std::string(log));
    WMessageBox(kButtonsOk, kIconExclamation, 1, box, "Error");
    std::string said(box);
    std::replace(said.begin(), said.end(), '\r', ' ');
    outcome::reason(said);
}

// A potential-vorticity word refused on the wrong kind of layer: its box,
// nothing pushed, and the walk goes on. The run names the word and the
// levels it takes (`wanted`).
Out refuse_layer(std::string_view kind, std::string_view layers, std::string_view word,
                 std::string_view wanted) {
    const std::string first = "UNABLE TO CALCULATE " + std::string(kind) + " ";
    const std::string second = "POTENTIAL VORTICITY ON ";
    error_box(first + "\r" + second + "\r" + std::string(layers),
              first + second + " " + std::string(layers));
    outcome::reason(std::string(word) + " TAKES " + std::string(wanted));
    return Out::kDone;
}

bool begins(const C4& level, std::string_view letters) {
    return letters.find(level[0]) != std::string_view::npos;
}

// A field fetched into slot k; its status.
int32_t fetch(GrdStk& s, std::string_view name, int k) {
    C10 n(name);
    int32_t nx = s.nx, ny = s.ny, st = 0;
    GRDGET(n, s.slot(k), nx, ny, st);
    return st;
}

// A map field into `grid`; its status.
int32_t map_field(std::span<float> grid, std::string_view name) {
    int32_t st = 0;
    MPFLTN(grid, C8(name), st);
    return st;
}

// The map spacing "DMAP" of the displayed grid.
bool spacing(const GrdStk& s, std::vector<float>& dmap) {
    dmap.assign(s.points(), 0.0f);
    return map_field(dmap, "DMAP") == 0;
}

// The count raised first, the routine's result in the new top slot.
template <class Call> Out raised(Word& x, int scratch, Call call) {
    if (!x.fits(1, scratch)) return Out::kFailed;
    ++x.s.count;
    int32_t st = 0;
    call(x.s.count, st);
    if (st != 0) return Out::kFailed;
    x.s.count = static_cast<int16_t>(x.s.count + (x.found.member ? x.found.member->more : 0));
    return Out::kDone;
}

// The wind pair in slots K-1, K in place: the result in slot K-1.
Out pair_in_place(Word& x, const DiagnosticRoutines::Pair& routine) {
    GrdStk& s = x.s;
    int32_t st = 0;
    routine(s.slot(s.count - 1), s.slot(s.count), s.slot(s.count - 1), s.nx, s.ny, x.mode(), st);
    if (st != 0) return Out::kFailed;
    s.count = static_cast<int16_t>(s.count + x.found.row->after);
    return Out::kDone;
}

// The geostrophic wind of the height on top (WGEOSX), with the map spacing
// and the Coriolis parameter in scratch slots above it.
Out geostrophic(Word& x) {
    GrdStk& s = x.s;
    const int top = s.count;
    if (!x.fits(1, 3)) return Out::kFailed;
    if (map_field(x.span(top + 3), "DMAP") != 0 || map_field(x.span(top + 4), "FFFF") != 0)
        return Out::kFailed;
    int32_t st = 0;
    WGEOSX(s, s.slot(top + 3), s.slot(top + 4), 1, x.nx16(), 1, x.ny16(), st);
    return status_out(st);
}

// "HGHT" into the next slot with the layer flag `layer`, the flag put back.
int32_t height_with_layer(GrdStk& s, int16_t layer) {
    const int16_t saved = SPCBLK.layer_word;
    SPCBLK.layer_word = layer;
    const int32_t st = fetch(s, "HGHT", s.count + 1);
    SPCBLK.layer_word = saved;
    return st;
}

Out geos(Word& x) {
    GrdStk& s = x.s;
    if (!x.fits(1, 4)) return Out::kFailed;
    const int16_t layer = SPCBLK.layer_word;
    if (fetch(s, "HGHT", s.count + 1) != 0) {
        SPCBLK.layer_word = layer;
        // Where the Montgomery stream function cannot stand in either, the
        // heights are what is missing.
        const std::size_t mark = outcome::reason_mark();
        if (fetch(s, "PSYM", s.count + 1) != 0) {
            outcome::forget_reasons(mark);
            return Out::kFailed;
        }
    }
    ++s.count;
    return geostrophic(x);
}

Out twnd(Word& x) {
    GrdStk& s = x.s;
    if (!x.fits(1, 4)) return Out::kFailed;
    if (height_with_layer(s, LDIF) != 0 && fetch(s, "HGHT", s.count + 1) != 0) return Out::kFailed;
    ++s.count;
    return geostrophic(x);
}

Out thck(Word& x) {
    GrdStk& s = x.s;
    if (!x.fits(1, 2)) return Out::kFailed;
    // A thickness the heights cannot give is looked for as a field itself.
    if (height_with_layer(s, LDIF) != 0) return Out::kNotMine;
    ++s.count;
    WRKNAM.set(s.count, "THCK");
    return Out::kDone;
}

// The direction of the pair (with the grid's turn from true north) into
// slot K-1; "DDFF" packs it with the speed.
Out direction(Word& x, bool pack) {
    GrdStk& s = x.s;
    if (!s.has_room(s.count + 1)) return Out::kFailed;
    std::vector<float> edir(s.points());
    if (map_field(edir, "EDIR") != 0) return Out::kFailed;
    float* u = s.slot(s.count - 1);
    float* v = s.slot(s.count);
    const int16_t nx = x.nx16(), ny = x.ny16();
    if (pack) GMGNTD(u, v, s.slot(s.count + 1), s.nx, s.ny, 1, nx, 1, ny);
    GDRCTN(u, v, edir.data(), u, s.nx, s.ny, 1, nx, 1, ny);
    if (pack) F2DDFF(s.slot(s.count + 1), u, u, s.nx, s.ny, 1, nx, 1, ny);
    --s.count;
    WRKNAM.set(s.count, x.name.substr(0, 4));
    if (x.call.dash_option && (pack || x.name == "DDDD")) *x.call.dash_option = C8(kValuePlot);
    return Out::kDone;
}

Out kinematics(Word& x) {
    GrdStk& s = x.s;
    std::vector<float> dmap;
    if (!spacing(s, dmap)) return Out::kFailed;
    int32_t st = 0;
    const DiagRoutine r = x.found.row->routine;
    if (r == DiagRoutine::kAdvect)
        ADVECT(s, dmap.data(), 1, x.nx16(), 1, x.ny16(), st);
    else if (r == DiagRoutine::kGrad)
        GRAD(s, dmap.data(), 1, x.nx16(), 1, x.ny16(), st);
    else
        KNMTCS(s, dmap.data(), x.name.substr(0, 4), st);
    return status_out(st);
}

// The deformation of the pair: as a vector ("DFCP") in place of the pair,
// or its size ("DFRM") in place of u. The stencil halves the difference of
// the two neighbours, so its intervals are the map spacings themselves: the
// columns' "DMAP" and the rows' own (on a latitude/longitude grid the rows
// keep their distance while the columns close up). A point the stencil
// cannot form, the border among them, is missing.
Out deformation(Word& x) {
    GrdStk& s = x.s;
    std::vector<float> dmap;
    if (!spacing(s, dmap)) return Out::kFailed;
    std::vector<float> rows(dmap.size());
    row_intervals(dmap.data(), rows.data(), static_cast<std::ptrdiff_t>(rows.size()));
    float* u = s.slot(s.count - 1);
    float* v = s.slot(s.count);
    std::vector<float> first(s.points(), kMissing), second(s.points(), kMissing);
    const auto missing_out = [](std::vector<float>& g) {
        for (float& q : g)
            if (is_missing(q)) q = kMissing;
    };
    if (x.mode() == 10) {
        G2G10(u, v, second.data(), dmap.data(), rows.data(), s.nx, x.ny16(), first.data());
        missing_out(second);
        std::copy(second.begin(), second.end(), v);
    } else {
        G2G9(u, v, second.data(), dmap.data(), rows.data(), s.nx, x.ny16(), first.data());
        --s.count;
    }
    missing_out(first);
    std::copy(first.begin(), first.end(), u);
    return Out::kDone;
}

// The x (mode 1) or y derivative of the top grid, or of both components.
Out derivative(Word& x, int grids) {
    GrdStk& s = x.s;
    if (!s.has_room(s.count + 1)) return Out::kFailed;
    std::vector<float> dmap;
    if (!spacing(s, dmap)) return Out::kFailed;
    float* work = s.slot(s.count + 1);
    for (int k = s.count - grids + 1; k <= s.count; ++k) {
        if (x.mode() == 1)
            DDX(s.slot(k), work, dmap.data(), s.nx, s.ny, 1, x.nx16(), 1, x.ny16());
        else
            DDY(s.slot(k), work, dmap.data(), s.nx, s.ny, 1, x.nx16(), 1, x.ny16());
        SGRCPY(work, s.slot(k), s.nx, s.ny);
    }
    return Out::kDone;
}

// "STAB": the pressure (Pa) over the height, under the request's own
// layer and time operators; "IMAS" its inverse, kept finite where it is 0.
Out stab(Word& x) {
    GrdStk& s = x.s;
    if (!x.fits(2, 2)) return Out::kFailed;
    const int k = s.count + 1;
    if (fetch(s, "PRES", k) != 0) return Out::kFailed;
    GMULTC(s.slot(k), s.slot(k), 100.0f, s.nx, s.ny, 1, s.nx, 1, s.ny);
    if (fetch(s, "HGHT", k + 1) != 0) return Out::kFailed;
    const int16_t nx = x.nx16(), ny = x.ny16();
    GMLTDV(s.slot(k), s.slot(k + 1), s.slot(k), -1, s.nx, s.ny, 1, nx, 1, ny);
    if (x.mode() == 1) {
        float* a = s.slot(k);
        GADDC(a, a, 0.0f, s.nx, s.ny, 1, nx, 1, ny);
        ZEROPM(a, s.nx, s.ny, 1, nx, 1, ny, -1);
        GADDC(a, a, 0.0f, s.nx, s.ny, 1, nx, 1, ny);
        GMATH(a, a, "INVS    ", s.nx, s.ny, 1, nx, 1, ny);
    }
    s.count = static_cast<int16_t>(k);
    WRKNAM.set(k, x.name.substr(0, 4));
    return Out::kDone;
}

// Virtual temperature from the temperature and dew point at the level.
Out vtmk(Word& x) {
    GrdStk& s = x.s;
    if (!x.fits(3)) return Out::kFailed;
    const int k = s.count + 1;
    if (fetch(s, "TEMP", k) != 0 || fetch(s, "DWPT", k + 1) != 0 || fetch(s, "PRES", k + 2) != 0)
        return Out::kFailed;
    std::vector<float> out(s.points());
    int32_t st = 0;
    CALCVTEMP(out.data(), s.slot(k), s.slot(k + 2), s.slot(k + 1), s.nx, s.ny, st);
    if (st != 0) return Out::kFailed;
    std::copy(out.begin(), out.end(), s.slot(k));
    s.count = static_cast<int16_t>(k);
    WRKNAM.set(k, "VTMK");
    return Out::kDone;
}

// "TTHE": the temperature of the saturated parcel with the level's
// theta-e at the level's pressure.
Out tthe(Word& x) {
    GrdStk& s = x.s;
    if (!x.fits(2, 3)) return Out::kFailed;
    const int k = s.count + 1;
    if (fetch(s, "PRES", k) != 0) return Out::kFailed;
    int16_t st = 0;
    diagnostic_routines().thetae(s.grids.data(), s.nx, s.ny, static_cast<int16_t>(k + 1), 1, st);
    if (st != 0) return Out::kFailed;
    TMPTHE(s.slot(k + 1), s.slot(k), s.nx, s.ny, s.slot(k));
    s.count = static_cast<int16_t>(k);
    WRKNAM.set(k, "TTHE");
    return Out::kDone;
}

// The surface words: fetched at " SFC" ("PSFC" as the surface pressure,
// "PMSL" at the request's level); a field not found there is fetched as
// any other.
Out surface(Word& x) {
    GrdStk& s = x.s;
    if (!x.fits(1, 2)) return Out::kFailed;
    const C4 level = SPCBLK.LVL;
    if (x.name != "PMSL") SPCBLK.LVL = " SFC";
    const int32_t st = fetch(s, x.name == "PSFC" ? "PRES" : x.name, s.count + 1);
    SPCBLK.LVL = level;
    if (st != 0) return Out::kNotMine;
    ++s.count;
    if (x.name == "LFTB")
        for (float *p = s.slot(s.count), *e = p + s.points(); p != e; ++p)
            if (!is_missing(*p)) *p -= 273.16f;
    WRKNAM.set(s.count, x.name.substr(0, 4));
    return Out::kDone;
}

// The section-relative words: the pair turned into the components along
// and across the section line.
Out section_relative(Word& x) {
    GrdStk& s = x.s;
    const DiagRoutine r = x.found.row->routine;
    if (s.count < 2) {
        if (r == DiagRoutine::kSectionRel)
            error_box("---  TOO FEW ARRAY FOR XREL ---",
                      "  ----------  TOO FEW ARRAY FOR XREL ----------");
        else if (r == DiagRoutine::kTangent)
            error_box("---  TOO FEW ARRAY FOR TANG/VTNG  ---",
                      "  ------  TOO FEW ARRAY FOR TANG/VTNG  ------  ");
        else
            error_box("---  TOO FEW ARRAY FOR NORM/VNRM  ---",
                      "  ------   TOO FEW ARRAY FOR NORM/VNRM  ------ ");
        return Out::kFailed;
    }
    float* u = s.slot(s.count - 1);
    float* v = s.slot(s.count);
    const ModBlk& m = MODBLK;
    if (x.name == "EREL") {
        // The west-east line through the time section's point; in a time
        // section itself the pair stays as it is.
        if (!m.tsect) {
            const auto& e = m.tsect_line;
            ROTATE(u, v, s.nx, s.ny, e[0], e[1], e[2], e[3]);
        }
        return Out::kDone;
    }
    const auto& e = m.xsect_grid;
    ROTATE(u, v, s.nx, s.ny, e[0], e[1], e[2], e[3]);
    if (r == DiagRoutine::kNormal) {
        if (x.name == "NORM") {
            SGRCPY(v, u, s.nx, s.ny);
            --s.count;
        } else {
            ACONST(u, s.nx, s.ny, 0.0f);
        }
    } else if (x.name == "VTNG") {
        ACONST(v, s.nx, s.ny, 0.0f);
    } else if (x.name == "TANG") {
        --s.count;
    } else if (r == DiagRoutine::kTangent) {
        // "VCR"/"OCR" words: the vertical motion as the second component,
        // scaled for the section and exaggerated by the word's digit.
        const char digit = x.w[3];
        const float times = digit >= '1' && digit <= '9' ? static_cast<float>(digit - '0') : 1.0f;
        const bool fits = s.has_room(s.count + 3);
        if (!fits || fetch(s, x.name.starts_with("VCR") ? "VVEL" : "OMEG", s.count + 1) != 0) {
            std::fill_n(v, s.points(), kMissing);
        } else {
            // A time section has no line: its scale word -9999 counts as
            // 9999 (the record itself is left alone).
            const float length = m.xsect_length == kNoSectionLength ? 9999.0f : m.xsect_length;
            const float k = -(length / 1300.0f) * VV2CMS(x.call.level_pass) * times;
            GMULTC(s.slot(s.count + 1), v, k, s.nx, s.ny, 1, s.nx, 1, s.ny);
        }
    }
    return Out::kDone;
}

Out map_word(Word& x) {
    GrdStk& s = x.s;
    if (!x.fits(1)) return Out::kFailed;
    if (map_field(x.span(s.count + 1), x.name) != 0) return Out::kFailed;
    // Along a cross section the longitudes run on across 180 degrees.
    if (x.name == "ALON" && MODBLK.xsect_size > 1) fold_section_longitudes(x.span(s.count + 1));
    ++s.count;
    WRKNAM.set(s.count, x.name.substr(0, 4));
    return Out::kDone;
}

Out run(Word& x) {
    GrdStk& s = x.s;
    DiagnosticRoutines& r = diagnostic_routines();
    const std::string_view name = x.name;
    const C8 word8(name.substr(0, std::min<std::size_t>(name.size(), 8)));
    float* base = s.grids.data();
    switch (x.found.row->routine) {
    case DiagRoutine::kIpv:
        if (!begins(SPCBLK.LVL, "I") || !begins(SPCBLK.LVL1, "I") || !begins(SPCBLK.LVL2, "I"))
            return refuse_layer("ISENTROPIC", "NON-ISENTROPIC LAYERS", name,
                                "AN ISENTROPIC LEVEL AND LAYER (\"IPVO I310 SLYR I300 I320\")");
        return raised(x, 3, [&](int16_t t, int32_t& st) {
            r.calcipv(base, s.nx, s.ny, t, SPCBLK.LVL1, SPCBLK.LVL2, C8(name.substr(0, 4)), st);
        });
    case DiagRoutine::kPv:
        if (begins(SPCBLK.LVL, "IH") || begins(SPCBLK.LVL1, "IH") || begins(SPCBLK.LVL2, "IH"))
            return refuse_layer("ISOBARIC", "NON-PRESSURE LAYERS", name,
                                "A PRESSURE LEVEL (\"PVTA 300\")");
        return raised(x, 0, [&](int16_t t, int32_t& st) { r.calcpv(s, t, word8.view(), st); });
    case DiagRoutine::kErpv:
        if (begins(SPCBLK.LVL, "I") || begins(SPCBLK.LVL1, "I") || begins(SPCBLK.LVL2, "I"))
            return refuse_layer("ERTEL", "NON-ISENTROPIC LAYERS", name,
                                "A PRESSURE LEVEL (\"ERPV 500\")");
        // Whatever its status, the walk goes on.
        if (!x.fits(1)) return Out::kFailed;
        ++s.count;
        {
            int32_t st = 0;
            r.calcerpv(base, s.nx, s.ny, s.count, st);
        }
        return Out::kDone;
    case DiagRoutine::kIsal:
    case DiagRoutine::kInad:
    case DiagRoutine::kStrm:
    case DiagRoutine::kFrntWave:
    case DiagRoutine::kFrntSpeed:
    case DiagRoutine::kFrntZone: {
        const auto routine = x.found.row->routine;
        const DiagnosticRoutines::Stack& f = routine == DiagRoutine::kIsal        ? r.calcisal
                                             : routine == DiagRoutine::kInad      ? r.calcinad
                                             : routine == DiagRoutine::kStrm      ? r.calstrm
                                             : routine == DiagRoutine::kFrntWave  ? r.frntwave
                                             : routine == DiagRoutine::kFrntSpeed ? r.frntspeed
                                                                                  : r.frntzone;
        const int extra = routine == DiagRoutine::kIsal || routine == DiagRoutine::kInad ||
                                  routine == DiagRoutine::kFrntSpeed
                              ? 1
                              : 0;
        return raised(x, extra, [&](int16_t, int32_t& st) { f(s, st); });
    }
    case DiagRoutine::kJcbn:
        r.calcjcbn(s);
        return Out::kDone;
    case DiagRoutine::kFrntAdvct:
    case DiagRoutine::kCorfidi:
    case DiagRoutine::kQfVector:
    case DiagRoutine::kBvf: {
        const auto routine = x.found.row->routine;
        return raised(x, 1, [&](int16_t t, int32_t& st) {
            if (routine == DiagRoutine::kFrntAdvct) r.frntadvct(s, x.mode(), st);
            if (routine == DiagRoutine::kCorfidi) r.calccorfidi(s, x.mode(), st);
            if (routine == DiagRoutine::kQfVector) r.qfvector(s, x.mode(), st);
            if (routine == DiagRoutine::kBvf) r.calcbvf(s, x.mode(), t, x.call.level_pass, st);
        });
    }
    case DiagRoutine::kFrtg:
        return pair_in_place(x, r.calcfrtg);
    case DiagRoutine::kVForce:
        return pair_in_place(x, r.calcvforce);
    case DiagRoutine::kRotFrntg:
        return pair_in_place(x, r.rotfrntg);
    case DiagRoutine::kScalarFrntg:
        return pair_in_place(x, r.escalarfrntg);
    case DiagRoutine::kTurb:
        return pair_in_place(x, r.calcturb);
    case DiagRoutine::kHelmholtz: {
        int32_t st = 0;
        r.strmfunc_velpot(s, x.mode(), st);
        return status_out(st);
    }
    case DiagRoutine::kVectorStream: {
        if (!x.fits(2)) return Out::kFailed;
        int16_t count = static_cast<int16_t>(s.count + 1);
        int32_t st = 0;
        r.strmfuncvector(s.slot(count), s.slot(count + 1), x.mode(), count, s.nx, s.ny, st);
        if (st != 0) return Out::kFailed;
        s.count = count;
        return Out::kDone;
    }
    case DiagRoutine::kPsym:
        // Isentropic-type levels store it as a field.
        if (begins(SPCBLK.LVL, "IEW")) return Out::kNotMine;
        return raised(x, 0, [&](int16_t t, int32_t& st) { r.calcpsym(s.slot(t), s.nx, s.ny, st); });
    case DiagRoutine::kGeos:
        return geos(x);
    case DiagRoutine::kWgeo:
        return geostrophic(x);
    case DiagRoutine::kTwnd:
        return twnd(x);
    case DiagRoutine::kThck:
        return thck(x);
    case DiagRoutine::kDdff:
        return direction(x, true);
    case DiagRoutine::kDrct:
        return direction(x, false);
    case DiagRoutine::kShear: {
        // The bulk Richardson shear words take the layer from the ground
        // to 6 km (9 km for the deep form).
        if (name == "BRSH" || name == "DBRSH") SHRBLK = {1, 0, name == "BRSH" ? 6000 : 9000};
        return raised(x, 1, [&](int16_t t, int32_t& st) {
            r.getshear(x.w, base, t, SPCBLK.LVL1, SPCBLK.LVL2, s.nx, s.ny, st);
        });
    }
    case DiagRoutine::kWind: {
        if (!x.fits(2)) return Out::kFailed;
        int16_t count = s.count;
        int32_t st = 0;
        WIND(s, s.nx, s.ny, count, 1, s.nx, 1, s.ny, st);
        if (st == 0) s.count = count;
        return status_out(st);
    }
    case DiagRoutine::kFlux: {
        int32_t st = 0;
        SVMLDV(s, st);
        return status_out(st);
    }
    case DiagRoutine::kAdvect:
    case DiagRoutine::kKinematics:
    case DiagRoutine::kGrad:
        return kinematics(x);
    case DiagRoutine::kDfcp:
    case DiagRoutine::kDfrm:
        return deformation(x);
    case DiagRoutine::kVtcyTrough: {
        int32_t st = 0;
        r.vtcytrough(s.slot(s.count - 1), s.slot(s.count), s.slot(s.count - 1), s.slot(s.count),
                     s.nx, s.ny, x.mode(), st);
        if (st != 0) return Out::kFailed;
        --s.count;
        return Out::kDone;
    }
    case DiagRoutine::kTrvc:
        return status_out(r.trough_ridge(s));
    case DiagRoutine::kDsdxy:
        return derivative(x, 1);
    case DiagRoutine::kDvdxy:
        return derivative(x, 2);
    case DiagRoutine::kThetae:
        return raised(x, 3, [&](int16_t t, int32_t& st) {
            int16_t st16 = 0;
            r.thetae(base, s.nx, s.ny, t, x.mode(), st16);
            st = st16;
        });
    case DiagRoutine::kStab:
        return stab(x);
    case DiagRoutine::kVtmk:
        return vtmk(x);
    case DiagRoutine::kTthe:
        return tthe(x);
    case DiagRoutine::kSurface:
        return surface(x);
    case DiagRoutine::kFrontsAloft:
        return raised(x, 0,
                      [&](int16_t t, int32_t& st) { r.coldfrontsaloft(s, t, word8.view(), st); });
    case DiagRoutine::kSlantwise:
        return raised(x, 0, [&](int16_t t, int32_t& st) {
            int16_t hour = SPCBLK.IFHR;
            r.slantwisecape(s, t, s.nx, s.ny, name, 0, hour, st);
        });
    case DiagRoutine::kCsi:
        return raised(x, 1, [&](int16_t t, int32_t& st) { r.calccsi(s, t, word8.view(), st); });
    case DiagRoutine::kMaul:
        return raised(x, 0, [&](int16_t t, int32_t& st) { r.calcmaul(s, t, name, st); });
    case DiagRoutine::kLids:
        return raised(x, 0, [&](int16_t t, int32_t& st) { r.calclids(s, t, name, st); });
    case DiagRoutine::kMcs:
        return raised(x, 0, [&](int16_t t, int32_t& st) { r.mcsmatprob(s, t, name, st); });
    case DiagRoutine::kSectionRel:
    case DiagRoutine::kTangent:
    case DiagRoutine::kNormal:
        return section_relative(x);
    case DiagRoutine::kMapField:
        return map_word(x);
    case DiagRoutine::kDist:
        return push_distance(s, MODBLK.xsect_left_lat, MODBLK.xsect_left_lon) ? Out::kDone
                                                                              : Out::kFailed;
    }
    return Out::kNotMine;
}

// Whether a routine differentiates its fields along the grid.
bool differentiates(DiagRoutine r) {
    switch (r) {
    case DiagRoutine::kIpv:
    case DiagRoutine::kPv:
    case DiagRoutine::kIsal:
    case DiagRoutine::kInad:
    case DiagRoutine::kJcbn:
    case DiagRoutine::kFrntAdvct:
    case DiagRoutine::kFrntWave:
    case DiagRoutine::kFrntSpeed:
    case DiagRoutine::kFrntZone:
    case DiagRoutine::kFrtg:
    case DiagRoutine::kQfVector:
    case DiagRoutine::kVForce:
    case DiagRoutine::kVectorStream:
    case DiagRoutine::kStrm:
    case DiagRoutine::kRotFrntg:
    case DiagRoutine::kScalarFrntg:
    case DiagRoutine::kTurb:
    case DiagRoutine::kErpv:
    case DiagRoutine::kGeos:
    case DiagRoutine::kWgeo:
    case DiagRoutine::kAdvect:
    case DiagRoutine::kKinematics:
    case DiagRoutine::kDfcp:
    case DiagRoutine::kDfrm:
    case DiagRoutine::kVtcyTrough:
    case DiagRoutine::kTrvc:
    case DiagRoutine::kGrad:
    case DiagRoutine::kDsdxy:
    case DiagRoutine::kDvdxy:
    case DiagRoutine::kTwnd:
    case DiagRoutine::kFrontsAloft:
    case DiagRoutine::kSlantwise:
        return true;
    default:
        return false;
    }
}

// A pole row's points are one (its spacing is under a metre): nothing lies
// across it to differentiate, so every derivative word leaves it missing
// in slots `first` to the top, and the title or the dump says so.
void blank_pole_rows(GrdStk& s, int first) {
    std::vector<float> dmap;
    if (first > s.count || !spacing(s, dmap)) return;
    const auto nx = static_cast<std::size_t>(std::max(s.nx, 0));
    for (int32_t j = 0; j < s.ny; ++j) {
        const auto row = dmap.begin() + static_cast<std::ptrdiff_t>(j * nx);
        if (!std::all_of(row, row + static_cast<std::ptrdiff_t>(nx),
                         [](float d) { return d < 1.0f; }))
            continue;
        for (int k = std::max(first, 1); k <= s.count; ++k)
            std::fill_n(s.slot(k) + j * nx, nx, kMissing);
        WINBLK.pole_rows_missing = true;
    }
}

} // namespace

std::string section_word_outside(const C10& word) {
    if (section_words_apply()) return {};
    const DiagLookup section = find_diagnostic(word, ExecutorKind::kCommand, true);
    if (!section.row || !section.row->section || section.row->match != DiagMatch::kWords) return {};
    return word.trimmed() +
           " IS A WORD OF CROSS SECTIONS - SET ONE UP ON THE LINE BEFORE "
           "(\"XSCT 40 100 35 80\", THEN \"" +
           word.trimmed() + " WIND\")";
}

bool section_words_apply() {
    return MODBLK.tsect || MODBLK.xsect_length > 1.0e-25f;
}

DiagOutcome diagnostic_word(DiagnosticCall& call, const C10& word) {
    const DiagLookup found = find_diagnostic(word, call.kind, section_words_apply());
    if (!found.row) return Out::kNotMine;
    GrdStk& s = call.stack;
    if (s.count < found.row->needs) {
        // The section-relative words say so in a box; the others write no
        // message, as an operator short of operands does: the run names it.
        if (found.row->section) {
            Word x{call, word, std::string_view(word.data(), word.len_trim()), found, s};
            return section_relative(x);
        }
        outcome::reason(word.trimmed() + " NEEDS " + std::to_string(found.row->needs) +
                        " GRID(S) ON THE STACK; IT HAS " + std::to_string(s.count) +
                        " - THE FIELDS IT WORKS ON STAND TO ITS RIGHT" +
                        (found.row->needs == 2 && word != "JCBN"
                             ? ", A WIND AS IN \"" + word.trimmed() + " WIND 500\""
                             : std::string()));
        return Out::kFailed;
    }
    Word x{call, word, std::string_view(word.data(), word.len_trim()), found, s};
    const std::size_t reasons_before = outcome::reason_mark();
    const std::size_t ingredients_before = outcome::ingredient_mark();
    const int first_result = s.count - found.row->needs + 1;
    const Out out = run(x);
    if (out == Out::kDone && differentiates(found.row->routine))
        blank_pole_rows(s, std::max(first_result, 1));
    // ERPV goes on whatever its status; the others take the failure path.
    if (out == Out::kFailed && !found.row->status) return Out::kDone;
    if (out != Out::kFailed) return out;
    // The reason names the word the user typed: an ingredient's own failure
    // ("TEMP NOT FOUND ...") is told as the word's.
    const std::string head = word.trimmed() + " COULD NOT BE FORMED AT LEVEL " +
                             SPCBLK.LVL.left_justified().trimmed() + " HOUR " +
                             std::to_string(SPCBLK.IFHR);
    const std::vector<std::string> said = outcome::reasons();
    if (said.size() == reasons_before)
        outcome::reason(head + outcome::missing_ingredients(ingredients_before));
    else if (std::none_of(said.begin() + static_cast<std::ptrdiff_t>(reasons_before), said.end(),
                          [&](const std::string& r) { return r.starts_with(word.trimmed()); }))
        outcome::gather_reasons(reasons_before, head);
    return out;
}

} // namespace nimbo
