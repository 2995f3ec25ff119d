// The pointwise thermodynamic library against an independent evaluation of
// its formulas (tests/sounding/make_thermo_reference.py): each member against
// its own formula, and the formula families against the published forms
// they stand for.
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "sounding/library/condensation.h"
#include "sounding/library/equivalent.h"
#include "sounding/library/forms.h"
#include "sounding/library/humidity.h"
#include "sounding/library/potential.h"
#include "sounding/library/saturated.h"
#include "sounding/library/stdatm.h"
#include "sounding/library/units.h"
#include "sounding/library/vapour.h"
#include "sounding/library/virtual.h"
#include "sounding/library/wetbulb.h"
#include "sounding/library/wind.h"
#include "sounding/library/wobus.h"
#include "support/fixtures.h"

namespace {

// One line of the reference CSV. The inputs sit in column order, and an unused one is 0. The scale
// is a second magnitude for the tolerance: check_table takes the larger of it and the expected
// value, so a row whose expected value is near zero still gets a usable margin.
struct Row {
    std::string table, member;
    std::array<double, 4> in{};
    double expected = 0, scale = 0;
    // Prints all four inputs, including the zeros of unused columns, so a failure message can be
    // matched to its CSV row.
    std::string where() const {
        std::ostringstream s;
        s << member << "(" << in[0] << ", " << in[1] << ", " << in[2] << ", " << in[3] << ")";
        return s.str();
    }
};

// Parses the CSV on the first call and hands out the same list afterwards, so the references that
// callers hold stay valid for the whole run.
const std::vector<Row>& reference() {
    static const std::vector<Row> rows = [] {
        std::vector<Row> out;
        // A file that does not open leaves the list empty. That surfaces later, through the
        // empty-table assertion in check_table and the failure recorded by published.
        std::ifstream in(std::string(NIMBO_TEST_DIR) + "/sounding/data/thermo_reference.csv");
        std::string line;
        std::getline(in, line); // header
        while (std::getline(in, line)) {
            std::vector<std::string> f;
            std::stringstream s(line);
            for (std::string cell; std::getline(s, cell, ',');)
                f.push_back(cell);
            // Splitting with getline yields no cell after a trailing comma, so a row may come out
            // short. Padding to eight keeps the indexing below in range; the columns are table,
            // member, four inputs, expected and scale.
            f.resize(8);
            Row r{f[0], f[1]};
            for (int i = 0; i < 4; ++i)
                r.in[i] = f[2 + i].empty() ? 0.0 : std::stod(f[2 + i]);
            // Unlike the inputs, these two columns must hold numbers, because std::stod throws on
            // an empty cell.
            r.expected = std::stod(f[6]);
            r.scale = std::stod(f[7]);
            out.push_back(r);
        }
        return out;
    }();
    return rows;
}

// Copies the matching rows in file order. An unknown table name gives an empty list, which the
// caller has to check for.
std::vector<Row> rows_of(const std::string& table) {
    std::vector<Row> out;
    for (const Row& r : reference())
        if (r.table == table) out.push_back(r);
    return out;
}

// The published value of a formula at one input (first match).
double published(const std::string& member, double a, double b = 0, double c = 0) {
    // The inputs are compared exactly, which works because callers pass values such as 25 or 0.5
    // that float and double both represent; 0.1f would not match a cell reading 0.1. The fourth
    // input is not compared, and arguments left at their default match empty cells, which were
    // read as 0.
    for (const Row& r : reference())
        if (r.table == "published" && r.member == member && r.in[0] == a && r.in[1] == b &&
            r.in[2] == c)
            return r.expected;
    // A missing row fails the test without stopping it, so the 0 returned here goes on into the
    // caller's arithmetic.
    ADD_FAILURE() << "no published " << member << " at " << a << ", " << b << ", " << c;
    return 0;
}

using Member = std::function<float(float, float, float, float)>;

// One output of the members that have several.
Member drylift(int which) {
    // Wraps DRYLIFT so that one of its three outputs looks like a plain return value. The index
    // must be 0, 1 or 2, matching the entries DRYLIFT.PL, DRYLIFT.TL and DRYLIFT.DZ below. Each
    // call computes all three and keeps one.
    return [which](float p, float t, float td, float) {
        float out[3];
        DRYLIFT(p, t, td, -1, out[0], out[1], out[2]);
        return out[which];
    };
}
Member ddff(int which) {
    // Index 0 serves the entry DDFF.DIR and index 1 DDFF.SPD. The order follows DDFF's output
    // arguments.
    return [which](float u, float v, float, float) {
        float out[2];
        DDFF(u, v, out[0], out[1]);
        return out[which];
    };
}

// The members by name; write-back arguments get a copy.
const std::map<std::string, Member>& members() {
    // Keys must equal the member column of the CSV, since call looks rows up by that text. Every
    // entry takes four floats and ignores those it does not need; integer arguments, as for VP,
    // DMIXR and POTTEMP, arrive as floats and are cast back. BULKSHEAR's last argument is fixed at
    // -3, so its reference rows have to assume the same value.
    static const std::map<std::string, Member> m = {
        {"TMCK", [](float a, float, float, float) { return TMCK(a); }},
        {"TMKC", [](float a, float, float, float) { return TMKC(a); }},
        {"TMCF", [](float a, float, float, float) { return TMCF(a); }},
        {"TMKF", [](float a, float, float, float) { return TMKF(a); }},
        {"TMFK", [](float a, float, float, float) { return TMFK(a); }},
        {"TMFC", [](float a, float, float, float) { return TMFC(a); }},
        {"PR_MSKN", [](float a, float, float, float) { return PR_MSKN(a); }},
        {"VAPRP", [](float a, float, float, float) { return VAPRP(a); }},
        {"VP", [](float a, float b, float, float) { return VP(a, static_cast<int32_t>(b)); }},
        {"ESUBS", [](float a, float, float, float) { return ESUBS(a); }},
        {"ESAT", [](float a, float, float, float) { return ESAT(a); }},
        {"ESW", [](float a, float, float, float) { return ESW(a); }},
        {"SA_VAPR", [](float a, float, float, float) { return SA_VAPR(a); }},
        {"W", [](float a, float b, float, float) { return W(a, b); }},
        {"AMIXR", [](float a, float b, float, float) { return AMIXR(a, b); }},
        {"APXMIXR", [](float a, float b, float, float) { return APXMIXR(a, b); }},
        {"WMR", [](float a, float b, float, float) { return WMR(a, b); }},
        {"DPMIXR", [](float a, float b, float, float) { return DPMIXR(a, b); }},
        {"DMIXR",
         [](float a, float b, float c, float) { return DMIXR(a, b, static_cast<int32_t>(c)); }},
        {"SA_MIXR", [](float a, float b, float, float) { return SA_MIXR(a, b); }},
        {"HUM", [](float a, float b, float, float) { return HUM(a, b); }},
        {"DEWPNT", [](float a, float b, float, float) { return DEWPNT(a, b); }},
        {"DWPT", [](float a, float b, float, float) { return DWPT(a, b); }},
        {"DWPTD", [](float a, float b, float, float) { return DWPTD(a, b); }},
        {"F_TDEW", [](float a, float b, float c, float) { return F_TDEW(a, b, c); }},
        {"F_TDEWI", [](float a, float b, float, float) { return F_TDEWI(a, b); }},
        {"F_TDEWL", [](float a, float b, float, float) { return F_TDEWL(a, b); }},
        {"THTA", [](float a, float b, float, float) { return THTA(a, b); }},
        {"THETAK", [](float a, float b, float, float) { return THETAK(a, b); }},
        {"TEMPK", [](float a, float b, float, float) { return TEMPK(a, b); }},
        {"TH2PRS", [](float a, float b, float, float) { return TH2PRS(a, b); }},
        {"O", [](float a, float b, float, float) { return O(a, b); }},
        {"TDA", [](float a, float b, float, float) { return TDA(a, b); }},
        {"POTTEMP", [](float a, float b, float c,
                       float d) { return POTTEMP(a, b, c, static_cast<int32_t>(d)); }},
        {"TV", [](float a, float b, float c, float) { return TV(a, b, c); }},
        {"TVRK", [](float a, float b, float c, float) { return TVRK(a, b, c); }},
        {"TCON", [](float a, float b, float, float) { return TCON(a, b); }},
        {"TLCL", [](float a, float b, float, float) { return TLCL(a, b); }},
        {"SA_TLCL", [](float a, float b, float, float) { return SA_TLCL(a, b); }},
        {"PRLCL", [](float a, float b, float c, float) { return PRLCL(a, b, c); }},
        {"DRYLIFT.PL", drylift(0)},
        {"DRYLIFT.TL", drylift(1)},
        {"DRYLIFT.DZ", drylift(2)},
        {"OS", [](float a, float b, float, float) { return OS(a, b); }},
        {"TMR", [](float a, float b, float, float) { return TMR(a, b); }},
        {"TSA", [](float a, float b, float, float) { return TSA(a, b); }},
        {"WETLIFT", [](float a, float b, float c, float) { return WETLIFT(a, b, c); }},
        {"TW", [](float a, float b, float c, float) { return TW(a, b, c); }},
        {"OW", [](float a, float b, float c, float) { return OW(a, b, c); }},
        {"WOBUS", [](float a, float, float, float) { return WOBUS(a); }},
        {"SATLFT", [](float a, float b, float, float) { return SATLFT(a, b); }},
        {"THW", [](float a, float b, float c, float) { return THW(a, b, c); }},
        {"MYTW", [](float a, float b, float c, float) { return MYTW(a, b, c); }},
        {"THTAE", [](float a, float b, float c, float) { return THTAE(a, b, c); }},
        {"EPT", [](float a, float b, float c, float) { return EPT(a, b, c); }},
        {"SA_THTE", [](float a, float b, float c, float) { return SA_THTE(a, b, c); }},
        {"ADIABATIC_TE", [](float a, float, float, float) { return ADIABATIC_TE(a); }},
        {"TMST", [](float a, float b, float c, float) { return TMST(a, b, c); }},
        {"SA_TMST", [](float a, float b, float c, float) { return SA_TMST(a, b, c); }},
        {"THOTHE", [](float a, float b, float c, float d) { return THOTHE(a, b, c, d); }},
        {"ZTOPSA", [](float a, float, float, float) { return ZTOPSA(a); }},
        {"PSATOZ", [](float a, float, float, float) { return PSATOZ(a); }},
        {"DDFF.DIR", ddff(0)},
        {"DDFF.SPD", ddff(1)},
        {"ANGLE", [](float a, float b, float, float) { return ANGLE(a, b); }},
        {"BULKSHEAR", [](float a, float b, float c, float) { return BULKSHEAR(a, b, c, -3.0f); }},
        {"UCOMP", [](float a, float b, float, float) { return UCOMP(a, b); }},
        {"VCOMP", [](float a, float b, float, float) { return VCOMP(a, b); }},
    };
    return m;
}

// Runs the library member that a row names. An unknown name records a failure and returns 0
// instead of throwing, so the remaining rows are still checked.
float call(const Row& r) {
    const auto it = members().find(r.member);
    if (it == members().end()) {
        ADD_FAILURE() << "no member " << r.member;
        return 0;
    }
    // The inputs were parsed as double and are narrowed here, so the rounding of an input such as
    // 0.1 counts against the row's tolerance as well.
    return it->second(static_cast<float>(r.in[0]), static_cast<float>(r.in[1]),
                      static_cast<float>(r.in[2]), static_cast<float>(r.in[3]));
}

// The gap between x, rounded to float, and the next float above it. For 300, which lies between
// 256 and 512, that is 2^-15 or about 0.00003. For 0 it is the smallest denormal, far too tight
// for a tolerance, which is why check_table brings in the row's scale.
double ulp(double x) {
    const float f = static_cast<float>(std::fabs(x));
    return std::nextafter(f, INFINITY) - f;
}

// Every row of the table within `ulps` float ULPs of max(|expected|, scale),
// or within `absolute` where that is larger.
void check_table(const std::string& table, double ulps, double absolute = 0) {
    const auto rows = rows_of(table);
    // Without this a misspelt or missing table would pass with nothing compared. The assertion
    // leaves only this function, so a test that loops over several tables goes on to the next one.
    ASSERT_FALSE(rows.empty()) << table;
    for (const Row& r : rows) {
        // With 4 ULPs, an expected value of 0 and a scale of 300, the tolerance is 4 * 2^-15,
        // about 0.00012. Passing 0 ULPs leaves the absolute bound alone in force.
        const double tol = std::max(absolute, ulps * ulp(std::max(std::fabs(r.expected), r.scale)));
        EXPECT_NEAR(call(r), r.expected, tol) << table << ": " << r.where();
    }
}

// Adds no state to its base. The shared data lives in the function statics above and is only read,
// so the tests do not depend on their order.
class ThermoReference : public nimbo::testing::NimboTest {};

// No absolute bound is given here, so float rounding at the size of the result or the scale is all
// that a member may differ by.
TEST_F(ThermoReference, ClosedFormsMatchTheirFormulas) {
    for (const char* table : {"units", "vapour", "humidity", "potential", "virtual", "condensation",
                              "saturated", "wobus", "equivalent", "stdatm", "wind"})
        check_table(table, 4);
}

// The bisection members end on a 120/4096 K lattice: a decision that rounds
// the other way in double moves the result by one lattice step.
TEST_F(ThermoReference, SaturatedAdiabatSearchesMatchToOneStep) {
    // 120 / 4096 is 120 K halved twelve times, about 0.0293 K. The extra 1e-4 leaves room for
    // rounding on top of one full step, and the zero switches the ULP term off.
    check_table("search", 0, 120.0 / 4096 + 1e-4);
}

// The larger bound wins: 4 ULPs at 300 are about 0.00012 and exceed 1e-4, while at 200 they are
// about 0.00006 and the absolute bound applies.
TEST_F(ThermoReference, MoistAdiabatInversesMatchTheirIterations) {
    check_table("inverse", 4, 1e-4);
}

// Only the absolute bound of 0.02 applies, whatever the size of the result.
TEST_F(ThermoReference, PsychrometricWetBulbSolvesItsEquation) {
    check_table("psychrometric", 0, 0.02);
}

// The table: the given rows exactly, every other row the blended
// Goff-Gratch value within 2E-4, the given rows within 2E-4 of it too.
TEST_F(ThermoReference, VapourTableIsBlendedGoffGratch) {
    // These are compared with EXPECT_EQ, so the literals need their f suffix: a double literal
    // such as 0.01403 would differ from the float stored in the table.
    const std::pair<int, float> given[] = {{0, 0.01403f},     {50, 39.35f},     {90, 2729.8f},
                                           {100, 6107.8f},    {110, 12272.0f},  {150, 123400.0f},
                                           {200, 1013250.0f}, {202, 1087740.0f}};
    for (const auto& [j, v] : given)
        EXPECT_EQ(ESTBL[j], v) << j;
    // The last entry repeats the one before it and has no reference value of its own, so the loop
    // below stops at 202.
    EXPECT_EQ(ESTBL[203], ESTBL[202]);
    for (int j = 0; j < 203; ++j) {
        const double gg = published("goff_gratch_blend", j);
        // The margin is relative because the entries run from about 0.01 to over a million. At row
        // 100, near 6108, it comes to about 1.2.
        EXPECT_NEAR(ESTBL[j], gg, 2E-4 * gg) << j;
    }
}

// Each family's saturation vapour pressure against Goff-Gratch over water,
// in percent, as recorded here (within 0.02 points). All lie within 0.5 %
// from 0 to 40 C, and all but Magnus form A (-0.6 %) at -20 C; over
// supercooled water at -40 C Magnus form A is 2.6 % low, Sonntag 0.7 % high
// and Buck 0.8 % low.
TEST_F(ThermoReference, VapourFamiliesAgainstGoffGratch) {
    // The deviations are signed and recorded from the formulas as they stand, so changing a
    // coefficient fails the test even if the new value lies closer to Goff-Gratch.
    struct Family {
        const char* name;
        std::function<double(double)> es; // t in C, hPa
        std::array<double, 5> deviation;  // at -40, -20, 0, 20, 40 C
    };
    using namespace nimbo::thermo;
    // The library members take float, so the temperature is narrowed for them. The buck entry
    // calls no member: it evaluates its formula here in double.
    const Family families[] = {
        {"sonntag",
         [](double t) { return VP(static_cast<float>(t), 0); },
         {0.731, 0.235, 0.144, 0.146, 0.156}},
        {"buck",
         // Buck's form over water without its enhancement (hPa).
         [](double t) { return 6.1121 * std::exp(17.502 * t / (t + 273.15 - 32.18)); },
         {-0.797, -0.018, 0.070, 0.000, 0.087}},
        {"magnus_a",
         [](double t) { return ESUBS(static_cast<float>(t)); },
         {-2.597, -0.621, 0.000, 0.034, -0.041}},
        {"magnus_b",
         [](double t) { return SA_VAPR(static_cast<float>(t)); },
         {0.231, 0.271, 0.069, -0.015, 0.233}},
        {"wobus",
         [](double t) { return ESW(static_cast<float>(t)); },
         {0.002, -0.003, 0.003, -0.002, 0.002}},
        {"skew-T",
         [](double t) { return ESAT(static_cast<float>(t)); },
         {-0.004, -0.004, -0.004, -0.004, -0.004}},
    };
    const double temps[] = {-40, -20, 0, 20, 40};
    for (const Family& f : families)
        for (int i = 0; i < 5; ++i) {
            const double gg = published("goff_gratch_water", temps[i]);
            // A positive result means the family lies above the reference. For buck at 0 C, 6.1121
            // against about 6.1078 gives 0.070.
            const double dev = 100.0 * (f.es(temps[i]) - gg) / gg;
            EXPECT_NEAR(dev, f.deviation[i], 0.02) << f.name << " at " << temps[i];
        }
}

TEST_F(ThermoReference, CondensationLevel) {
    float pl, tl, dz;
    DRYLIFT(1000, 20, 10, -1, pl, tl, dz);
    EXPECT_NEAR(pl, 864.6f, 0.1f);
    EXPECT_NEAR(tl, 7.83f, 0.01f);
    // Consistent with the cooling above: 20 - 7.83 is 12.17 K, which at the dry adiabatic rate of
    // about 9.76 K per km takes some 1247 m.
    EXPECT_NEAR(dz, 1248.0f, 1.0f);

    // The argument order differs from DRYLIFT: pressure comes third, and the temperature output
    // precedes the pressure output. Both variables are overwritten, so the DRYLIFT checks must
    // come first.
    LCLTP(20, 10, 1000, tl, pl);
    EXPECT_NEAR(tl, 7.82f, 0.01f);
    EXPECT_NEAR(pl, 862.0f, 0.1f);
    EXPECT_NEAR(tl, published("bolton_lcl.TL", 20, 10, 1000), 0.05);
    EXPECT_NEAR(pl, published("bolton_lcl.PL", 20, 10, 1000), 0.5);

    // TCON and TLCL are Bolton's eq. 15, whichever scale TCON is given.
    for (const auto& [t, d] :
         {std::pair{20.0f, 10.0f}, {30.0f, 25.0f}, {5.0f, -15.0f}, {-10.0f, -12.0f}}) {
        const double bolton = published("bolton15", t, d);
        EXPECT_NEAR(TCON(t, d), bolton, 0.02) << t;
        EXPECT_NEAR(TCON(t + 273.15f, d + 273.15f), bolton, 0.02) << t;
        EXPECT_NEAR(TLCL(t, d), bolton, 0.02) << t;
        // Two values that are each within 0.02 of Bolton could still be 0.04 apart; this holds
        // them to 0.02 of each other.
        EXPECT_NEAR(TCON(t, d), TLCL(t, d), 0.02) << t;
    }
}

TEST_F(ThermoReference, WetliftFollowsThePseudoAdiabat) {
    for (const float p : {850.0f, 700.0f, 500.0f, 400.0f, 300.0f, 250.0f, 200.0f}) {
        const double rk4 = published("pseudo_adiabat", 1000, 25, p);
        // The reference is keyed by starting pressure, starting temperature and final pressure.
        // The margin widens from 0.1 to 0.35 above the 500 hPa level, where the fit is looser.
        EXPECT_NEAR(WETLIFT(1000, 25, p), rk4, p >= 500 ? 0.1 : 0.35) << p;
    }
    // These two checks call no library member. They pin the reference data, so a regenerated CSV
    // with a different adiabat is noticed.
    EXPECT_NEAR(published("pseudo_adiabat", 1000, 25, 500), -0.51, 0.005);
    EXPECT_NEAR(published("pseudo_adiabat", 1000, 25, 200), -48.06, 0.005);
}

// THTAE keeps close to Bolton's most accurate form where the dew point is
// above freezing (its mixing ratio switches to ice below 0 C) on air that
// exists at the pressure (up to 25 g/kg; beyond, Bolton's simpler form it
// uses drifts from the accurate one, to 1 K at 40 g/kg); EPT's fixed
// exponent factor puts it above Bolton by an amount that grows with the
// condensation temperature.
TEST_F(ThermoReference, EquivalentPotentialTemperatureAgainstBolton) {
    for (const float p : {1000.0f, 850.0f, 700.0f, 500.0f})
        for (const auto& [t, d] : {std::pair{30.0f, 25.0f},
                                   {25.0f, 5.0f},
                                   {20.0f, 15.0f},
                                   {20.0f, 10.0f},
                                   {10.0f, 0.0f}}) {
            // Drops the moist cases at low pressure. A dew point of 25 C gives roughly 24 g/kg at
            // 850 hPa, which is kept, but about 30 at 700 hPa, which is skipped.
            if (AMIXR(d, p) > 25.0f) continue;
            const double bolton = published("bolton43", p, t, d);
            EXPECT_NEAR(THTAE(p, t, d), bolton, 0.3) << p << " " << t << " " << d;
        }
    // Below freezing only the sign is checked. Saturation vapour pressure over ice is lower than
    // over water, about 2.6 against 2.9 hPa at -10 C, so a mixing ratio taken over ice gives less
    // latent heat and a lower result than Bolton's.
    for (const auto& [t, d] : {std::pair{0.0f, -10.0f}, {-10.0f, -12.0f}})
        EXPECT_LT(THTAE(1000, t, d), published("bolton43", 1000, t, d)) << t;

    // EPT takes temperature, dew point, pressure, while the reference is keyed with pressure
    // first. The expected numbers are offsets, so an EPT that moved closer to Bolton would fail
    // here too.
    EXPECT_NEAR(EPT(20, 15, 1000) - published("bolton43", 1000, 20, 15), 2.3, 0.1);
    EXPECT_NEAR(EPT(30, 25, 1000) - published("bolton43", 1000, 30, 25), 7.9, 0.1);
}

TEST_F(ThermoReference, WetBulbMembersAgree) {
    // TW against MYTW on physical inputs; THW against the skew-T OW.
    struct Case {
        float t, d, p;
    };
    // Only the first element names its type; the bare braces after it are converted to Case. The
    // set runs from near saturation (20 and 19.9) to a 25 degree dew point depression.
    for (const Case c : {Case{35, 28, 1000},
                         {35, 10, 1000},
                         {20, 10, 1000},
                         {20, 19.9f, 1000},
                         {5, -15, 1000},
                         {0, -6, 500},
                         {-10, -30, 500},
                         {10, 0, 850}}) {
        // TW gets modifiable copies because it may write to its arguments. The later calls read
        // from c again, so they see the original inputs.
        float t = c.t, d = c.d;
        const float tw = TW(t, d, c.p);
        // MYTW works in kelvin both ways, hence the offset on its inputs and its result.
        const float my = MYTW(c.t + 273.15f, c.d + 273.15f, c.p) - 273.15f;
        EXPECT_NEAR(tw, my, 0.5) << c.t << " " << c.d << " " << c.p;
        // THW takes pressure second and kelvin inputs offset by 273.16, yet its result is compared
        // with OW's without conversion, so it must come back on OW's scale.
        EXPECT_NEAR(THW(c.t + 273.16f, c.p, c.d + 273.16f), OW(c.t, c.d, c.p), 0.5)
            << c.t << " " << c.d << " " << c.p;
    }
}

// PSATOZ turns pressure into height and ZTOPSA height into pressure. They are checked against the
// published 500 hPa height first and then against each other.
TEST_F(ThermoReference, StandardAtmosphere) {
    EXPECT_NEAR(PSATOZ(500), published("ussa1976_z", 500), 10.0);
    EXPECT_NEAR(ZTOPSA(static_cast<float>(published("ussa1976_z", 500))), 500.0, 0.7); // 10 m
    // Pins the reference height itself, on which the two checks above rest.
    EXPECT_NEAR(published("ussa1976_z", 500), 5574.0, 1.0);
    // At 11 km the standard atmosphere changes from falling to constant temperature. The
    // comparison allows 4 float ULPs.
    EXPECT_FLOAT_EQ(ZTOPSA(11000), 226.0971f);
    // Steps down by a fifth from 1050 to about 37 hPa, sixteen values. The first lies above
    // standard sea level pressure, so the round trip also passes through a height below zero. The
    // margin is relative, 0.105 hPa at the start.
    for (float p = 1050; p >= 30; p *= 0.8f)
        EXPECT_NEAR(ZTOPSA(PSATOZ(p)), p, p * 1E-4) << p;
    // The opposite round trip, from 300 m below sea level up to 29600 m, with steps on both sides
    // of 11 km.
    for (float z = -300; z <= 30000; z += 1300)
        EXPECT_NEAR(PSATOZ(ZTOPSA(z)), z, 1.0) << z;
}

} // namespace
