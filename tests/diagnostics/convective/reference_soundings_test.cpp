// The analyses of the test soundings against the values published with
// them and against two independent libraries run on the same tables
// (soundings/reference_values.csv): the sounding parameter library, the
// profile analysis of the sounding views (the one-column analysis and the
// profile parameters of code 31) and the convective grid words on a
// one-column grid each give every value they have within its tolerance.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/grid/missing.h"
#include "diagnostics/convective/convect.h"
#include "diagnostics/convective/convective_grid.h"
#include "kit/runlog.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/analysis/sounding_parms.h"
#include "sounding/analysis/stability_indices.h"
#include "sounding/column_profile.h"
#include "sounding/library/wobus.h"
#include "sounding/params/access.h"
#include "sounding/params/composites.h"
#include "sounding/params/dcape.h"
#include "sounding/params/define.h"
#include "sounding/params/indices.h"
#include "sounding/params/layer_stats.h"
#include "sounding/params/parcel.h"
#include "sounding/params/pclrec.h"
#include "sounding/params/storm.h"
#include "sounding/params/thermo.h"
#include "sounding/params/winds.h"
#include "sounding/records.h"
#include "support/fixtures.h"
#include "support/reference_values.h"

using namespace nimbo;

namespace {

constexpr float M = -9999.0f;

// A result: not a missing marker (a CIN may lie below -998 J/kg).
bool ok(float v) {
    return std::isfinite(v) && v > -9998.0f && v < 1.0E25f;
}

// One sounding held in SNDBLK and as the analyses' arrays.
class Sounding {
  public:
    explicit Sounding(const std::string& file) : prof_(nimbo::testing::test_profile(file)) {
        restore();
    }
    bool empty() const { return prof_.n == 0; }
    const SndProf& prof() const { return prof_; }
    // SNDBLK holds the levels with a temperature, as the views store them.
    void restore() const {
        SNDBLK.count = prof_.n;
        for (int32_t k = 0; k < prof_.n; ++k)
            SNDBLK.levels[static_cast<std::size_t>(k)] = {prof_.pres[k],
                                                          prof_.hght[k],
                                                          prof_.temp[k],
                                                          prof_.dwpt[k],
                                                          prof_.drct[k],
                                                          prof_.sped[k],
                                                          0,
                                                          0};
    }
    float agl(float p) const {
        restore();
        return ok(p) && p > 0 ? AGL(I_HGHT(p, 0)) : M;
    }

  private:
    SndProf prof_;
};

// Parcel codes of the library and settings of the analyses by the file's
// parcel names.
struct ParcelKind {
    int16_t library_code;
    float library_arg;
    int32_t setting;
};
const std::map<std::string, ParcelKind> kParcels = {
    {"sb", {1, 0, 1}}, {"ml", {2, 100, 2}}, {"mu", {0, 300, 0}}};

// ---- The sounding parameter library -----------------------------------

std::optional<float> library_parcel(const Sounding& s, const std::string& parcel,
                                    const std::string& q) {
    const ParcelKind k = kParcels.at(parcel);
    s.restore();
    DEFINE_PARCEL(k.library_code, float(k.library_arg));
    LplVals& l = SNDBLK.lplvals;
    const float start = l.pres;
    float b = -1, t = -1;
    PARCEL(b, t, l.pres, l.temp, l.dwpt, SNDBLK.pclrec);
    const PclRec r = SNDBLK.pclrec;
    const std::map<std::string, float> v = {{"CAPE J/kg", r[snd::kPclCape]},
                                            {"CIN J/kg", r[snd::kPclCin]},
                                            {"LCL p hPa", r[snd::kPclLclPres]},
                                            {"LCL m AGL", s.agl(r[snd::kPclLclPres])},
                                            {"LFC p hPa (lowest LFC)", r[snd::kPclLfcPres]},
                                            {"LFC m AGL", s.agl(r[snd::kPclLfcPres])},
                                            {"EL p hPa", r[snd::kPclElPres]},
                                            {"EL m AGL", s.agl(r[snd::kPclElPres])},
                                            {"LI 500 hPa", r[snd::kPclLi500]},
                                            {"CAPE 0-3 km", r[snd::kPclCape3km]},
                                            {"start p hPa", start}};
    const auto it = v.find(q);
    if (it == v.end()) return std::nullopt;
    return it->second;
}

// The right mover's direction and speed (knots).
void right_mover(float& dir, float& spd) {
    float u, v;
    BUNKERS_STORM_MOTION(u, v, dir, spd);
}

// A storm motion (eastward, northward knots) as the library takes one: the
// direction it comes from and its speed.
void motion_of(const std::array<float, 2>& m, float& dir, float& spd) {
    dir = std::fmod(std::atan2(-m[0], -m[1]) * 57.29578f + 360.0f, 360.0f);
    spd = std::hypot(m[0], m[1]);
}

// `peer` is the second library's own right mover, which its effective
// helicity and the composites of it take (its effective-layer motion).
std::optional<float> library_index(const Sounding& s, const std::string& q,
                                   const std::array<float, 2>& peer = {}) {
    s.restore();
    DEFINE_PARCEL(1, 0.0f);
    float out = M, a = -1, b = -1;
    float dir, spd, u, v, d, mag, pos, neg;
    const auto peer_mover = [&](float& pd, float& ps) { motion_of(peer, pd, ps); };
    const auto eil = [&](bool top) {
        float pb, pt, hb, ht, dp, dh;
        EFFECTIVE_INFLOW_LAYER(100, -250, pb, pt, hb, ht, dp, dh);
        return top ? ht : hb;
    };
    const std::map<std::string, std::function<float()>> f = {
        {"DCAPE J/kg", [&] { return DCAPE(a, b); }},
        {"PW in", [&] { return PRECIP_WATER(out, a, b); }},
        {"K index", [&] { return K_INDEX(out); }},
        {"Total totals", [&] { return T_TOTALS(out, a, b); }},
        {"SWEAT", [&] { return SWEAT_INDEX(out); }},
        {"Lapse 850-500 C/km", [&] { return a = 850, b = 500, LAPSE_RATE(out, a, b); }},
        {"Lapse 700-500 C/km", [&] { return a = 700, b = 500, LAPSE_RATE(out, a, b); }},
        {"Max temp C", [&] { return MAX_TEMP(out, a); }},
        // The library's components are speed times the sine and cosine of
        // the direction the wind comes from: the opposite of u and v.
        {"Bunkers RM u kt", [&] { return BUNKERS_STORM_MOTION(u, v, d, mag), -u; }},
        {"Bunkers RM v kt", [&] { return BUNKERS_STORM_MOTION(u, v, d, mag), -v; }},
        {"Bunkers LM u kt", [&] { return BUNKERS_LEFT_MOTION(u, v, d, mag), -u; }},
        {"Bunkers LM v kt", [&] { return BUNKERS_LEFT_MOTION(u, v, d, mag), -v; }},
        {"SRH 0-1 km RM",
         [&] {
             return right_mover(dir, spd), a = 0, b = 1000, HELICITY(a, b, dir, spd, pos, neg);
         }},
        {"SRH 0-3 km RM",
         [&] {
             return right_mover(dir, spd), a = 0, b = 3000, HELICITY(a, b, dir, spd, pos, neg);
         }},
        {"ESRH",
         [&] {
             peer_mover(dir, spd);
             a = eil(false), b = eil(true);
             return ok(a) && ok(b) ? HELICITY(a, b, dir, spd, pos, neg) : M;
         }},
        {"Shear 0-3 km kt",
         [&] {
             a = -1, b = -1;
             float top = I_PRES(MSL(3000.0f));
             float bottom = I_PRES(MSL(0.0f));
             WIND_SHEAR(bottom, top, u, v, d, mag);
             return mag;
         }},
        {"Eff. inflow base m AGL", [&] { return eil(false); }},
        {"Eff. inflow top m AGL", [&] { return eil(true); }},
        {"STP fixed-layer", [&] { return right_mover(dir, spd), SIGTORN_FIXED(dir, spd); }},
        {"STP effective-layer with CIN term (ML parcel)",
         [&] { return peer_mover(dir, spd), SIGTORN_CIN(dir, spd); }},
        {"SCP effective-layer (MU CAPE)",
         [&] { return peer_mover(dir, spd), DEFINE_PARCEL(0, 300.0f), FSCP(dir, spd, pos); }},
    };
    const auto it = f.find(q);
    if (it == f.end()) return std::nullopt;
    return it->second();
}

// ---- The sounding views' analysis --------------------------------------

struct Panel {
    ConvectResults r{};
    SndSlots s{};
};

Panel panel(const Sounding& s, int32_t setting) {
    s.restore();
    PCLBLK.parcel = setting;
    const SndProf& p = s.prof();
    Panel a;
    DiagnosticStatus status;
    CALCCONVECT(31, 0, p.pres, p.temp, p.dwpt, p.hght, p.n, 0, a.r, status);
    ignore_status(status); // a parcel without free convection has its values too
    a.s.fill(M);
    for (int k = kRPlpl; k <= kRCin; ++k)
        a.s[static_cast<std::size_t>(kPLPL + k - kRPlpl)] = a.r[static_cast<std::size_t>(k)];
    a.s[kMPCL] = a.r[kRMpl];
    std::vector<float> bounds(200, M);
    SOUNDINGPARMS(31, p.pres, p.temp, p.dwpt, p.drct, p.sped, p.hght, p.n, a.s, bounds);
    return a;
}

// No free convection: the analysis' markers read as no energy.
float energy(float v, float none) {
    return v == none ? 0.0f : v;
}

std::optional<float> panel_value(const Sounding& s, const std::string& parcel,
                                 const std::string& q) {
    const Panel a = panel(s, kParcels.at(parcel == "all" ? "sb" : parcel).setting);
    const float z0 = s.prof().hght[0];
    const auto above = [&](float h) { return ok(h) ? h - z0 : M; };
    const auto u = [](float dir, float spd) { return -spd / 0.5144f * std::sin(dir * 0.0174533f); };
    const auto v = [](float dir, float spd) { return -spd / 0.5144f * std::cos(dir * 0.0174533f); };
    std::map<std::string, float> m;
    if (parcel != "all") {
        m = {{"CAPE J/kg", energy(a.r[kRCape], -1)},
             {"CIN J/kg", energy(a.r[kRCin], 1)},
             {"LCL p hPa", a.r[kRPlcl]},
             {"LCL m AGL", a.r[kRHlcl]},
             {"LFC p hPa (lowest LFC)", a.r[kRPlfc]},
             {"LFC m AGL", above(a.r[kRHlfc])},
             {"EL p hPa", a.r[kRPeql]},
             {"EL m AGL", above(a.r[kRHeql])},
             {"start p hPa", a.r[kRPlpl]}};
        if (parcel == "sb") m["LI 500 hPa"] = a.s[kLFTDX];
    } else {
        m = {{"PW in", ok(a.s[kPWATER]) ? a.s[kPWATER] / 2.54f : M},
             {"K index", a.s[kKINX]},
             {"Total totals", a.s[kTOTL]},
             {"Showalter", a.s[kSHOW]},
             {"SWEAT", a.s[kSWET]},
             {"DCAPE J/kg", a.r[kRDcape]},
             {"Bunkers RM u kt", u(a.s[kRightDir], a.s[kRightSpd])},
             {"Bunkers RM v kt", v(a.s[kRightDir], a.s[kRightSpd])},
             {"Bunkers LM u kt", u(a.s[kLeftDir], a.s[kLeftSpd])},
             {"Bunkers LM v kt", v(a.s[kLeftDir], a.s[kLeftSpd])}};
    }
    const auto it = m.find(q);
    if (it == m.end()) return std::nullopt;
    return it->second;
}

// ---- The convective grid words on a one-column grid --------------------

float grid_word(const Sounding& s, int32_t setting, int16_t code) {
    const SndProf& p = s.prof();
    std::vector<float> column(static_cast<std::size_t>(p.n) * kColumnSlots, GMISS);
    for (int32_t k = 0; k < p.n; ++k) {
        const auto at = [&](int slot) -> float& {
            return column[static_cast<std::size_t>(k) * kColumnSlots +
                          static_cast<std::size_t>(slot - 1)];
        };
        at(kColPres) = p.pres[k];
        at(kColHght) = ok(p.hght[k]) ? p.hght[k] : GMISS;
        at(kColTemp) = p.temp[k];
        at(kColDwpt) = ok(p.dwpt[k]) ? p.dwpt[k] : GMISS;
        if (ok(p.drct[k]) && ok(p.sped[k])) {
            const float spd = p.sped[k] / 1.9425f, d = p.drct[k] * 0.017453293f;
            at(kColUgrd) = -spd * std::sin(d);
            at(kColVgrd) = -spd * std::cos(d);
        }
    }
    PCLBLK.parcel = setting;
    float value = GMISS;
    DiagnosticStatus ierr;
    CALCCAPE(&value, column, p.n, {}, 1, 1, C4(" 500"), 0, code, ierr);
    ignore_status(ierr); // the value is what is compared
    return value;
}

std::optional<float> grid_value(const Sounding& s, const std::string& parcel,
                                const std::string& q) {
    const int32_t setting = kParcels.at(parcel == "all" ? "sb" : parcel).setting;
    const auto word = [&](int16_t code) { return grid_word(s, setting, code); };
    const float z0 = s.prof().hght[0];
    if (parcel != "all") {
        if (q == "CAPE J/kg") return energy(word(1), -1);
        if (q == "CIN J/kg") return energy(word(-1), 1);
        if (q == "LCL p hPa") return word(8);
        if (q == "LCL m AGL") return word(9);
        if (q == "LFC p hPa (lowest LFC)") return word(20);
        if (q == "LFC m AGL") return ok(word(23)) ? word(23) - z0 : M;
        if (q == "EL p hPa") return word(26);
        if (q == "EL m AGL") return ok(word(29)) ? word(29) - z0 : M;
        if (q == "start p hPa") return word(2);
        if (q == "LI 500 hPa" && parcel == "sb") return word(106);
        return std::nullopt;
    }
    if (q == "PW in") return ok(word(100)) ? word(100) / 2.54f : M;
    if (q == "DCAPE J/kg") return word(32);
    return std::nullopt;
}

// ---- The reference values ----------------------------------------------

using Reference = nimbo::testing::ReferenceValue;
using nimbo::testing::reference_values;

// The margin a value may lie outside the two libraries' spread: 2 % of it,
// or the resolution its quantity asks for, whichever is larger; half a unit
// of the file's last printed digit is the rounding of the file itself. The
// quantity is read from the name's unit: a pressure ("p hPa") takes 2 hPa,
// a height 25 m, an energy or a helicity 0.5 J/kg, the water 0.005 in, and
// the indices, temperatures, lapse rates and winds (the lifted index at 500
// hPa among them) 0.3.
float margin(const std::string& q, float size) {
    float unit = 0.3f;
    if (q.find("p hPa") != std::string::npos)
        unit = 2;
    else if (q.find(" m ") != std::string::npos || q.find(" m AGL") != std::string::npos)
        unit = 25;
    else if (q.find("J/kg") != std::string::npos || q.find("SRH") != std::string::npos ||
             q == "ESRH")
        unit = 0.5f;
    else if (q == "PW in")
        unit = 0.005f;
    return std::max(0.02f * size, unit);
}

// Within the spread plus margin; an undefined reference value accepts a
// missing result.
bool within(const Reference& ref, float value, std::string& why) {
    std::vector<float> vals;
    bool undefined = false;
    for (const auto& r : {ref.metpy, ref.sharppy}) {
        if (!r) continue;
        if (std::isnan(*r))
            undefined = true;
        else
            vals.push_back(*r);
    }
    if (!ok(value)) {
        why = "missing";
        return undefined || vals.empty();
    }
    if (vals.empty()) return undefined ? (why = "defined", false) : true;
    const float lo = *std::min_element(vals.begin(), vals.end());
    const float hi = *std::max_element(vals.begin(), vals.end());
    const float m = margin(ref.quantity, std::max(std::fabs(lo), std::fabs(hi)));
    std::ostringstream o;
    o << value << " outside [" << lo - m << ", " << hi + m << "]";
    why = o.str();
    return value >= lo - m && value <= hi + m;
}

// Values left outside the spread, and why (an empty field matches all).
struct KnownOutside {
    std::string_view sounding, parcel, quantity, path, reason;
};
constexpr KnownOutside kKnownOutside[] = {
    {"", "", "SCP effective", "library",
     "its shear is the largest to 40-60 % of the parcel's depth, the second library's the "
     "effective bulk wind difference"},
    {"sharppy/14061619.OAX", "all", "DCAPE", "",
     "another downdraft source layer (573 hPa); the other soundings agree to 0.01 J/kg"},
    {"metpy/20110522_OUN_12Z.table.txt", "ml", "", "grid",
     "the grid keeps one level per whole hPa: 873 hPa, beside 873.3, leaves the layer means"},
    {"metpy/dec9_sounding.table.txt", "all", "PW in", "library",
     "the dew points end at 600 hPa: the water is summed to the last of them"},
    {"metpy/dec9_sounding.table.txt", "all", "Showalter", "panel",
     "the first library has none for the dew points missing aloft; the index needs 850 and "
     "500 hPa only"},
};

// The second library gives no Showalter index; its lift of the same parcel
// without the virtual correction (the sounding library's dry lift to the
// condensation level, then its Wobus saturated adiabat, as the second
// library lifts) stands in for it: the 500 hPa temperature less the lifted
// parcel's. The first library integrates the pseudo-adiabat; the two lifts
// differ by tenths of a degree, which the band spans. (Lifted with virtual
// temperatures, as the second library's lifted index is, the index comes
// out lower by up to a degree: not the index as defined.)
Reference with_showalter_lift(Reference ref, const Sounding& s) {
    if (ref.quantity != "Showalter" || ref.sharppy || !ref.metpy || std::isnan(*ref.metpy))
        return ref;
    const SndProf& p = s.prof();
    float ps, ts, tds, t500;
    if (!showalter_start(p.pres, p.temp, p.dwpt, p.n, ps, ts, tds, t500)) return ref;
    float pl = 0, tl = 0;
    FDRYLIFT(ps, ts, tds, pl, tl);
    if (!ok(pl) || !(pl >= 500)) return ref;
    ref.sharppy = t500 - thermo::wobus_lift(pl, tl, 500);
    return ref;
}

bool known_outside(const Reference& ref, std::string_view path) {
    for (const KnownOutside& k : kKnownOutside)
        if ((k.sounding.empty() || k.sounding == ref.sounding) &&
            (k.parcel.empty() || k.parcel == ref.parcel) &&
            (k.quantity.empty() || ref.quantity.find(k.quantity) != std::string::npos) &&
            (k.path.empty() || k.path == path))
            return true;
    return false;
}

class ReferenceSoundings : public nimbo::testing::NimboTest {};

TEST_F(ReferenceSoundings, EveryAnalysisWithinTheTwoLibrariesSpread) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    std::map<std::string, Sounding> soundings;
    std::vector<std::string> outside;
    int checked = 0;
    // The second library's right mover of each sounding.
    std::map<std::string, std::array<float, 2>> peer;
    for (const Reference& ref : reference_values())
        for (int k = 0; k < 2; ++k)
            if (ref.quantity == (k == 0 ? "Bunkers RM u kt" : "Bunkers RM v kt") && ref.sharppy)
                peer[ref.sounding][static_cast<std::size_t>(k)] = *ref.sharppy;
    for (const Reference& listed : reference_values()) {
        if (!soundings.contains(listed.sounding))
            soundings.emplace(listed.sounding, listed.sounding);
        const Sounding& s = soundings.at(listed.sounding);
        ASSERT_FALSE(s.empty()) << listed.sounding;
        const Reference ref = with_showalter_lift(listed, s);
        const std::pair<const char*, std::optional<float>> paths[] = {
            {"library", ref.parcel == "all" ? library_index(s, ref.quantity, peer[ref.sounding])
                                            : library_parcel(s, ref.parcel, ref.quantity)},
            {"panel", panel_value(s, ref.parcel, ref.quantity)},
            {"grid", grid_value(s, ref.parcel, ref.quantity)}};
        for (const auto& [path, value] : paths) {
            if (!value) continue;
            ++checked;
            std::string why;
            if (!within(ref, *value, why) && !known_outside(ref, path))
                outside.push_back(ref.sounding + " " + ref.parcel + " " + ref.quantity + " (" +
                                  path + "): " + why);
        }
    }
    std::string list;
    for (const auto& o : outside)
        list += o + "\n";
    EXPECT_TRUE(outside.empty()) << outside.size() << " of " << checked << " outside:\n" << list;
}

// The parcels' LCL and LFC heights are the sounding's own at their
// pressures, interpolated in ln p: where the analysis finds a level at the
// second library's pressure (within 0.5 hPa), its height is within 5 m of
// that library's, from the views' analysis and the grid words alike. Every
// surface parcel's LCL is found so.
TEST_F(ReferenceSoundings, LclAndLfcHeightsWithinFiveMetresOfTheSecondLibrary) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const std::vector<Reference> refs = reference_values();
    const auto sharppy = [&](const Reference& like, const std::string& q) -> std::optional<float> {
        for (const Reference& r : refs)
            if (r.sounding == like.sounding && r.parcel == like.parcel && r.quantity == q &&
                r.sharppy && !std::isnan(*r.sharppy))
                return r.sharppy;
        return std::nullopt;
    };
    int lcl_checked = 0, lfc_checked = 0;
    for (const Reference& ref : refs) {
        const bool lcl = ref.quantity == "LCL m AGL";
        if ((!lcl && ref.quantity != "LFC m AGL") || !ref.sharppy || std::isnan(*ref.sharppy))
            continue;
        const std::string pressure = lcl ? "LCL p hPa" : "LFC p hPa (lowest LFC)";
        const std::optional<float> p_ref = sharppy(ref, pressure);
        if (!p_ref) continue;
        const Sounding s(ref.sounding);
        for (const auto& [path, value] : {std::pair{"panel", panel_value(s, ref.parcel, pressure)},
                                          std::pair{"grid", grid_value(s, ref.parcel, pressure)}}) {
            if (!value || !ok(*value) || std::fabs(*value - *p_ref) > 0.5f) continue;
            const std::optional<float> h = std::string(path) == "panel"
                                               ? panel_value(s, ref.parcel, ref.quantity)
                                               : grid_value(s, ref.parcel, ref.quantity);
            ASSERT_TRUE(h.has_value());
            EXPECT_NEAR(*h, *ref.sharppy, 5.0f)
                << ref.sounding << " " << ref.parcel << " " << ref.quantity << " (" << path
                << ") at " << *value << " hPa";
            ++(lcl ? lcl_checked : lfc_checked);
        }
    }
    EXPECT_GE(lcl_checked, 12) << "the surface parcels' LCLs of six soundings, two paths";
    EXPECT_GT(lfc_checked, 0);
}

// SHARP's parcel lists of the OAX sounding (CAPE, CIN, LCL height, lifted
// index at 500 hPa, LFC height; m above ground), every element within 10,
// from the library, the views' analysis and the grid words alike; the
// forecast surface parcel from the library, which alone defines it.
TEST_F(ReferenceSoundings, SharpParcelListsOfOax) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const Sounding s("sharppy/14061619.OAX");
    ASSERT_FALSE(s.empty());
    struct Published {
        const char* parcel;
        std::array<float, 5> values;
    };
    const Published published[] = {{"sb", {5765, -1, 513, -14, 613}},
                                   {"ml", {4203, -58, 1003, -11, 2393}},
                                   {"mu", {5765, -1, 513, -14, 613}}};
    const char* quantities[] = {"CAPE J/kg", "CIN J/kg", "LCL m AGL", "LI 500 hPa", "LFC m AGL"};
    for (const Published& p : published) {
        for (std::size_t k = 0; k < 5; ++k) {
            const std::string q = quantities[k];
            const std::string sb_li = q == "LI 500 hPa" ? "sb" : p.parcel;
            const std::pair<const char*, std::optional<float>> paths[] = {
                {"library", library_parcel(s, p.parcel, q)},
                {"panel", panel_value(s, q == "LI 500 hPa" ? "sb" : p.parcel, q)},
                {"grid", grid_value(s, q == "LI 500 hPa" ? "sb" : p.parcel, q)}};
            for (const auto& [path, value] : paths) {
                if (!value || (q == "LI 500 hPa" && std::string(p.parcel) != "sb" &&
                               std::string(path) != "library"))
                    continue;
                EXPECT_NEAR(*value, p.values[k], 10) << p.parcel << " " << q << " " << path;
            }
        }
    }
    s.restore();
    DEFINE_PARCEL(5, 0.0f);
    LplVals& l = SNDBLK.lplvals;
    float b = -1, t = -1;
    PARCEL(b, t, l.pres, l.temp, l.dwpt, SNDBLK.pclrec);
    const PclRec r = SNDBLK.pclrec;
    const std::array<float, 5> fcst = {r[snd::kPclCape], r[snd::kPclCin],
                                       s.agl(r[snd::kPclLclPres]), r[snd::kPclLi500],
                                       s.agl(r[snd::kPclLfcPres])};
    const std::array<float, 5> expected = {5206, 0, 1495, -13, 1699};
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(fcst[k], expected[k], 10) << "forecast surface parcel, item " << k;
}

// SHARP's indices of the OAX sounding: K 37, precipitable water 1.53 in,
// lapse rates (C/km, rounded to 0.1) and SWEAT 622, from the library and,
// where they show them, the views.
TEST_F(ReferenceSoundings, SharpIndicesOfOax) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const Sounding s("sharppy/14061619.OAX");
    ASSERT_FALSE(s.empty());
    EXPECT_EQ(std::round(*library_index(s, "K index")), 37);
    EXPECT_EQ(std::round(*panel_value(s, "all", "K index")), 37);
    EXPECT_NEAR(*library_index(s, "PW in"), 1.53, 0.005);
    EXPECT_NEAR(*panel_value(s, "all", "PW in"), 1.53, 0.015);
    EXPECT_NEAR(*library_index(s, "Lapse 850-500 C/km"), 7.8, 0.05);
    EXPECT_NEAR(*library_index(s, "Lapse 700-500 C/km"), 8.8, 0.05);
    EXPECT_EQ(std::round(*library_index(s, "SWEAT")), 622);
    EXPECT_NEAR(*panel_value(s, "all", "SWEAT"), 622, 2);
}

// The lifted index of the views' analysis and of the grid word is the
// library's, for every sounding that has one.
TEST_F(ReferenceSoundings, LiftedIndexIsTheLibrarys) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    for (const std::string& file : nimbo::testing::kSoundings) {
        SCOPED_TRACE(file);
        const Sounding s(file);
        ASSERT_FALSE(s.empty());
        const float library = *library_parcel(s, "sb", "LI 500 hPa");
        ASSERT_TRUE(ok(library));
        EXPECT_NEAR(*panel_value(s, "sb", "LI 500 hPa"), library, 0.05);
        EXPECT_NEAR(*grid_value(s, "sb", "LI 500 hPa"), library, 0.05);
    }
}

} // namespace
