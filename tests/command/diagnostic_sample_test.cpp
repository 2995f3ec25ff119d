// Diagnostic words through the processor and the executor on the sample
// file, against the sample's own formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "command/diagnostic_routines.h"
#include "command/diagnostic_table.h"
#include "command/executor.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "kit/runlog.h"
#include "pgdwriter/sample.h"
#include "pgdwriter/writer.h"
#include "sample_line_test.h"

using namespace nimbo;

namespace {

// Runs lines on the sample file and reads the grids they leave on the shared stack. The tests set
// the level in SPCBLK.LVL themselves before a line that depends on it, and it stays set for the
// lines that follow.
class DiagnosticSampleTest : public nimbo::testing::SampleLineTest {
  protected:
    // Copies the grid in the highest used slot; slots count from 1, so the count is also the
    // number of the top slot.
    std::vector<float> top() {
        return {GRDSTK.slot(GRDSTK.count), GRDSTK.slot(GRDSTK.count) + GRDSTK.points()};
    }
    // Runs a line and copies slot k, the first by default. It has to be a copy, because the next
    // line reuses the stack and the tests compare results of several lines.
    std::vector<float> grid(const char* line, int k = 1) {
        EXPECT_EQ(run(line), kNoFailure) << line;
        return {GRDSTK.slot(k), GRDSTK.slot(k) + GRDSTK.points()};
    }
    // The sample's points at the displayed (thinned) grid points.
    std::vector<pgdwriter::Point> displayed() {
        const std::vector<pgdwriter::Point> all =
            pgdwriter::window_points(pgdwriter::sample_spec());
        const int full = pgdwriter::sample_spec().kgds[kgds::kNx];
        // A skip of 0 is raised to 1, as the loops below would otherwise not advance.
        const int step = std::max(SUBWIN.ISBSKP, 1);
        std::vector<pgdwriter::Point> shown;
        // The window limits count from 1 while the vector counts from 0: with rows of 10 points, i
        // = 3 and j = 2 give (2 - 1) * 10 + 3 - 1 = 12. Rows are taken in j order with i running
        // fastest, the order in which the tests index the displayed grids.
        for (int j = SUBWIN.j1; j <= SUBWIN.j2; j += step)
            for (int i = SUBWIN.i1; i <= SUBWIN.i2; i += step)
                shown.push_back(all[static_cast<std::size_t>((j - 1) * full + i - 1)]);
        return shown;
    }
};

// The refusals and failures of the group: a refused potential-vorticity
// word pushes nothing and the group goes on; too few grids, or a
// section-relative word outside a section, end it with status 11.
TEST_F(DiagnosticSampleTest, RefusalsAndFailuresOfTheGroup) {
    SPCBLK.LVL = " 850";
    runlog::clear_captured();
    EXPECT_EQ(run("TEMP IPVO"), kNoFailure);
    // The one grid is that of TEMP; a group is worked from right to left, so TEMP comes after the
    // refused IPVO.
    EXPECT_EQ(EXCBLK.previous_count, 1);
    EXPECT_TRUE(runlog::captured_contains(
        "UNABLE TO CALCULATE ISENTROPIC POTENTIAL VORTICITY ON  NON-ISENTROPIC LAYERS"));
    // RFGN takes two grids and HGHT supplies one. In the next line WIND does supply the pair, but
    // XREL also needs a section.
    EXPECT_EQ(run("RFGN HGHT"), kGroupDrewNothing);
    EXPECT_EQ(run("XREL WIND"), kGroupDrewNothing);
    EXPECT_EQ(EXCBLK.previous_count, 0);
}

// "FNSP" leaves a pair, drawn as vectors; "PSYM" on an isentropic level is
// the stored field, not the pressure-level routine.
TEST_F(DiagnosticSampleTest, FrontSpeedLeavesAPairAndPsymIsStoredOnIsentropes) {
    EXPECT_EQ(run("FNSP"), kNoFailure);
    EXPECT_EQ(EXCBLK.previous_count, 2);
    // The routine table is shared by the whole process, so it is copied here and put back at the
    // end. The replacement refers to the local flag, so the test must not return before the table
    // is restored; that is why only EXPECT checks stand in between.
    DiagnosticRoutines saved = diagnostic_routines();
    bool called = false;
    diagnostic_routines().calcpsym = [&](float*, int32_t, int32_t, DiagnosticStatus&) {
        called = true;
    };
    SPCBLK.LVL = "I300";
    EXPECT_EQ(run("PSYM"), kNoFailure);
    EXPECT_FALSE(called);
    diagnostic_routines() = saved;
}

// The geostrophic wind of the sample's heights is its stored wind north of
// 20 N (the sample's winds are geostrophic there).
TEST_F(DiagnosticSampleTest, GeostrophicWindMatchesTheSampleWind) {
    const std::vector<pgdwriter::Point> points_ = displayed();
    // GEOS runs first and leaves a pair, from which UCMP keeps the u component.
    const std::vector<float> ugeo = grid("UCMP GEOS");
    const std::vector<float> u = grid("UGRD");
    const int nx = GRDSTK.nx, ny = GRDSTK.ny;
    ASSERT_EQ(points_.size(), u.size());
    float largest = 0.0f, worst = 0.0f;
    for (int j = 2; j < ny; ++j)
        for (int i = 2; i < nx; ++i) {
            // The loops count from 1 and leave out the outermost rows and columns, so the
            // comparison is made at interior points alone.
            const std::size_t k = static_cast<std::size_t>((j - 1) * nx + i - 1);
            if (points_[k].lat <= 20.0f) continue;
            largest = std::max(largest, std::fabs(u[k]));
            worst = std::max(worst, std::fabs(ugeo[k] - u[k]));
        }
    // Makes sure that there is real wind to compare. The limit below is relative to the strongest
    // wind: at 10 m/s the worst difference allowed would be 0.3 m/s.
    ASSERT_GT(largest, 10.0f);
    EXPECT_LT(worst, 0.03f * largest);
}

// The map fields are the grid points' own latitudes and longitudes
// (longitude positive west); the thickness is the height difference; the
// direction is the wind's, earth-relative.
TEST_F(DiagnosticSampleTest, MapFieldsThicknessAndDirection) {
    const std::vector<pgdwriter::Point> points_ = displayed();
    const std::vector<float> lat = grid("ALAT");
    EXPECT_EQ(WRKNAM.name(1), "ALAT");
    const std::vector<float> lon = grid("ALON");
    ASSERT_EQ(points_.size(), lat.size());
    // A sample of the points is enough here; the step of 37 spreads the checks over the grid.
    for (std::size_t k = 0; k < lat.size(); k += 37) {
        EXPECT_NEAR(lat[k], points_[k].lat, 0.01f); // packed
        EXPECT_NEAR(lon[k], -points_[k].lon, 0.01f);
    }

    // The layer is given in the line itself, while the two heights below take their level from
    // SPCBLK.LVL, which is four characters wide and so needs the leading blank.
    const std::vector<float> thick = grid("THCK LAYR 850 500");
    SPCBLK.LVL = " 850";
    const std::vector<float> z850 = grid("HGHT");
    SPCBLK.LVL = " 500";
    const std::vector<float> z500 = grid("HGHT");
    for (std::size_t k = 0; k < thick.size(); k += 13)
        EXPECT_NEAR(thick[k], z500[k] - z850[k], 0.5f);

    const std::vector<float> dir = grid("DRCT WIND");
    // DRCT has used up both wind components and left one grid.
    EXPECT_EQ(EXCBLK.previous_count, 1);
    const std::vector<float> u = grid("UGRD"), v = grid("VGRD");
    int checked = 0;
    for (std::size_t k = 0; k < dir.size(); ++k) {
        // Valid because displayed() lists the points in the order of the grid, so k means the same
        // place in both.
        const pgdwriter::Point& p = points_[k];
        // Back from grid-relative to earth-relative components.
        const float ue = p.crot * u[k] + p.srot * v[k];
        const float ve = -p.srot * u[k] + p.crot * v[k];
        // In weak wind a small packing error turns the direction by many degrees, so only speeds
        // above 5 are compared.
        if (std::hypot(ue, ve) <= 5.0f) continue;
        // Both components are negated because the direction is the one the wind blows from,
        // clockwise from north. A wind of ue = 10, ve = 0 gives -90 degrees, and adding 360 makes
        // it 270, a west wind. A north wind gives 360, which fmod brings back to 0.
        const float expected = std::fmod(
            static_cast<float>(std::atan2(-ue, -ve) * 180.0 / 3.14159265358979) + 360.0f, 360.0f);
        float diff = std::fabs(dir[k] - expected);
        // Takes the shorter way round the circle: 359.8 against 0.3 differs by 359.5 at first,
        // which becomes 0.5.
        diff = std::min(diff, 360.0f - diff);
        EXPECT_LT(diff, 1.0f) << k;
        ++checked;
    }
    // Keeps the test from passing because nearly all points were skipped as too weak.
    EXPECT_GT(checked, 500);
}

// What each diagnostic word takes from the stack and leaves on it, as the
// routines' own descriptions have it.
struct StackEffect {
    // The number taken also picks the input words in the test below, so it must stay within 0 to
    // 3.
    int takes, gives;
    std::vector<std::string> words;
};
// A word added to the diagnostic table has to be entered here too, or the test below stops at it.
const StackEffect kStackEffects[] = {
    {0, 1, {"IPVO",       "IPVA",      "IPVU",       "PVTA",       "PVTE",       "PVTS",
            "PVAA",       "PVEA",      "PVSA",       "FNADVTA",    "FNADVTW",    "FNTW",
            "FNZN",       "CFDVU",     "CFDVV",      "FVCTU",      "FVCTV",      "QVCTU",
            "QVCTV",      "FVCTSU",    "FVCTSV",     "QVCTSU",     "QVCTSV",     "FVCTNU",
            "FVCTNV",     "QVCTNU",    "QVCTNV",     "VCHI",       "PSIU",       "PSIV",
            "PSIXDX",     "PSIXDY",    "PSIYDX",     "PSIYDY",     "GSTRM",      "ERPV",
            "BVFS",       "BVFQ",      "BVFP",       "PSYM",       "UAVG",       "VAVG",
            "USHR",       "VSHR",      "RMSU",       "RMSV",       "RMSP",       "RMDR",
            "LMSU",       "LMSV",      "LMSP",       "LMDR",       "SHER",       "SHEL",
            "SHOR",       "SHOL",      "TCSH",       "BLKS",       "DBRSH",      "BRSH",
            "SHRVCT03U",  "SHRVCT03V", "SHRVCT36U",  "SHRVCT36V",  "SHRVCT612U", "SHRVCT612V",
            "MCSPROB",    "MAXSHR",    "THTE",       "EPOT",       "THTS",       "THTM",
            "THTW",       "THTEWB",    "STAB",       "IMAS",       "VTMK",       "TTHE",
            "PWAT",       "PMSL",      "LFTB",       "CZRN",       "CPEL",       "CRAN",
            "CPC0",       "PSFC",      "TPC6",       "CPC6",       "LPC6",       "THCK",
            "CFA",        "WFA",       "SCAPE",      "SCIN",       "SCAPEP",     "SCPTP",
            "CSI",        "PSI",       "MAUL",       "WKMAUL",     "LIDS",       "LIDSDT",
            "LIDSLOW",    "LIDSDTLOW", "LIDSHIGH",   "LIDSDTHIGH", "SWBPTMAX",   "SWBPTMAXLO",
            "SWBPTMAXHI", "LIDVALUE",  "LIDVALUELO", "LIDVALUEHI", "EDIR",       "ALAT",
            "ALON",       "MSG0",      "MSG1",       "FFFF",       "DMAP",       "GRDX",
            "GRDY",       "DIST",      "SMV3075U",   "SMV3075V",   "SMV1585U",   "SMV1585V"}},
    {0, 2, {"ISAL",     "INAD",      "FNSP",  "CFDV",   "FVCT",  "QVCT",    "FVCTS",
            "QVCTS",    "FVCTN",     "QVCTN", "PSIVCT", "PSIXD", "PSIYD",   "GEOS",
            "WAVG",     "RMSS",      "LMSS",  "TSHR",   "SRWR",  "SRWL",    "SHRVCT03",
            "SHRVCT36", "SHRVCT612", "WIND",  "TRVC",   "TWND",  "SMV3075", "SMV1585"}},
    {1, 1, {"DSDX", "DSDY"}},
    {1, 2, {"WGEO", "GRAD"}},
    {2, 1, {"JCBN",    "FRTG",    "VFORCE",  "VELPOT",  "STRMFNC",  "VELPOTHW", "STRMFNCHW",
            "UNDI",    "VNDI",    "UIRR",    "VIRR",    "UHAR",     "VHAR",     "UHVP",
            "VHVP",    "USUMVP",  "VSUMVP",  "USUMSF",  "VSUMSF",   "UDIFF",    "VDIFF",
            "UDIFFVP", "VDIFFVP", "UDIFFSF", "VDIFFSF", "UDD",      "VDD",      "UROT",
            "VROT",    "RFGN",    "RFGD",    "RFGT",    "RFGV",     "EFGN",     "EFGD",
            "EFGT",    "EFGG",    "TURBH",   "TURBV",   "TURBT",    "DDFF",     "DRCT",
            "DDDD",    "DVRG",    "STDF",    "RVRT",    "SHDF",     "CNVG",     "DFRM",
            "SHRRVRT", "SHRAVRT", "CRVRVRT", "CRVAVRT", "TROFAXIS", "JETAXIS",  "JETANGLE",
            "TANG",    "NORM"}},
    {2,
     2,
     {"WINDNDI", "WINDIRR", "WINDHAR", "WINDINV", "WINDINS", "WINDDIFF", "WINDDIFFV", "WINDDIFFS",
      "WINDDD", "WINDROT", "DFCP", "DVDX", "DVDY", "XREL", "EREL", "VTNG", "VCR6", "OCR6", "VNRM"}},
    {3, 1, {"ADVT"}},
    {3, 2, {"FLUX"}},
};

// The pointer leads into the constant table and needs no release; a word not listed gives null,
// and the caller checks for that.
const StackEffect* effect_of(const std::string& word) {
    for (const StackEffect& e : kStackEffects)
        if (std::find(e.words.begin(), e.words.end(), word) != e.words.end()) return &e;
    return nullptr;
}

// Every word of the table once on a writer-made file: the sample with the
// surface and map fields it lacks, on a stack of exactly the grids the word
// takes, leaves exactly the grids it gives. Only the storm-motion vectors
// the shear routine refuses fail.
TEST_F(DiagnosticSampleTest, EveryWordOfTheTableHasItsStackEffect) {
    pgdwriter::FileSpec spec = pgdwriter::sample_spec();
    // Thirteen names at the five hours 0, 6, 12, 18 and 24 make 65 added fields.
    for (int16_t hour = 0; hour <= 24; hour += 6)
        for (const char* name : {"CAPE", "MSG0", "MSG1", "GRDX", "GRDY", "LFTB", "CZRN", "CPEL",
                                 "CRAN", "CPC0", "TPC6", "CPC6", "LPC6"})
            spec.fields.push_back(
                pgdwriter::formula_field(name, " SFC", hour, [name](const pgdwriter::Point& p) {
                    // Comparing through a string_view compares the characters; with the bare
                    // pointers, == would compare addresses. The captured pointer stays valid
                    // because the names are string literals.
                    const std::string_view n(name);
                    // The formulas vary from point to point, so no field is constant. LFTB is kept
                    // in the range of a temperature in kelvin: latitude 40 gives 274.
                    return n == "GRDX"   ? static_cast<float>(p.i)
                           : n == "GRDY" ? static_cast<float>(p.j)
                           : n == "LFTB" ? 270.0f + 0.1f * p.lat
                                         : 20.0f * p.lat + static_cast<float>(p.i);
                }));
    ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "FULL.PGD", spec).ok);
    ASSERT_EQ(run("OPEN FULL.PGD"), kNoFailure);
    MODBLK.xsect_length = 600.0f; // a section line, so the section words are tried
    // The section's numbers are set by hand, without a section being drawn. They stay set for the
    // rest of the loop, so words such as XREL find a section whenever their turn comes.
    MODBLK.xsect_grid = {5.0f, 5.0f, 30.0f, 20.0f};
    std::vector<std::string> failed;
    runlog::clear_captured();
    for (const DiagRow& row : diagnostic_table()) {
        std::vector<std::string> words;
        // Words that count only inside a mask are left out, as they are no fields when typed
        // alone.
        for (const DiagMember& m : row.members)
            if (m.scope != DiagScope::kMaskOnly) words.emplace_back(m.word);
        // A row without members has only its key, which is not a full word; the 6 completes it,
        // and the resulting word must be listed in kStackEffects.
        if (row.members.empty()) words.push_back(std::string(row.key) + "6");
        for (const std::string& w : words) {
            SCOPED_TRACE(w);
            const StackEffect* effect = effect_of(w);
            ASSERT_NE(effect, nullptr);
            const bool isentropic = row.routine == DiagRoutine::kIpv;
            // Indexed by the number of grids wanted: HGHT supplies one, WIND two, and TEMP WIND
            // three. ADVT, which takes three, is thus run as "ADVT TEMP WIND".
            const char* inputs[] = {"", " HGHT", " WIND", " TEMP WIND"};
            std::string line = w + inputs[effect->takes];
            // These words are refused on layers that are not isentropic, so they get a layer
            // between two isentropes, and the level below is chosen to match.
            if (isentropic) line += " LAYR I300 I310";
            if (row.routine == DiagRoutine::kPv) line += " LAYR 850 500";
            const C4 level = isentropic ? "I300" : " 500";
            SPCBLK.LVL = level;
            // Reset so that a count left by the previous word cannot pass for the result of this
            // one.
            EXCBLK.previous_count = 0;
            if (run(line.c_str()) != kNoFailure) {
                // The word is noted and the loop goes on, so one run shows every word that fails
                // and not just the first.
                failed.push_back(w);
                continue;
            }
            EXPECT_EQ(EXCBLK.previous_count, effect->gives);
            // A layer named in the line must not leak into the level that later lines use.
            EXPECT_EQ(SPCBLK.LVL, level);
        }
    }
    // Outside masks "PVCT" is no word of the table, and no level either.
    SPCBLK.LVL = " 500";
    // The status does not matter here; what counts is that an unknown word is not taken for a
    // level and stored.
    nimbo::ignore_status(run("PVCT"));
    EXPECT_EQ(SPCBLK.LVL, " 500");
    const std::vector<std::string> refused = {"SMV3075U", "SMV3075V", "SMV1585U",
                                              "SMV1585V", "SMV3075",  "SMV1585"};
    // The order counts as well: failures are collected in the order of the diagnostic table, and
    // the vectors are compared element by element.
    EXPECT_EQ(failed, refused);
    for (const char* w : {"THTE", "RELH", "LIFT", "CAPE"}) {
        SCOPED_TRACE(w);
        ASSERT_EQ(run(w), kNoFailure);
        EXPECT_EQ(EXCBLK.previous_count, 1);
        const std::vector<float> g = top();
        // Values of 1.0e25 and above are not counted as data, so more than half of the points must
        // hold a real result; a count of one grid alone would also accept an empty one.
        EXPECT_GT(std::count_if(g.begin(), g.end(), [](float v) { return v < 1.0e25f; }),
                  static_cast<long>(g.size() / 2));
    }
}

} // namespace
