// Fields of real GEMPAK files fetched by name, and the files the program
// refuses to open.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../gd_support.h"
#include "command/records.h"
#include "core/grid/missing.h"
#include "core/nav/kgds_words.h"
#include "fields/grdget.h"
#include "frontend_support.h"
#include "gempakwriter/gempakwriter.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/runlog.h"

namespace {

using namespace nimbo;
using nimbo::testing::gempak_data;
using nimbo::testing::open_shared;
using nimbo::testing::read_csv;

// Opens sample GEMPAK files copied into the program folder, fetches fields by name and compares
// them with reference listings or known statistics, then checks that unusable files are turned
// away. The fetch helper passes its request through shared blocks and takes the grid size from
// KGDBLK, which the last successful opening filled, so a file must be open before it is called.
// The last test writes its own files and needs no shared data.
class GempakSharedFieldsTest : public nimbo::testing::NimboTest {
  protected:
    // The field at the level and hour on the whole grid of the open file.
    std::vector<float> fetch(const char* name, const char* level, int16_t hour,
                             FieldStatus& status) {
        // GRDGET receives only the name, so level and hour have to be in SPCBLK before the call.
        SPCBLK.LVL = C4(level);
        SPCBLK.IFHR = hour;
        int32_t nx = KGDBLK.KGDS[kgds::kNx], ny = KGDBLK.KGDS[kgds::kNy];
        SUBWIN = {1, nx, 1, ny, 1}; // every point, whatever a picture would show
        // GRDGET gets a bare pointer and cannot enlarge the buffer. The field is the first nx * ny
        // values, and the rest is dropped by the resize below.
        std::vector<float> grid(3 * static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
        C10 n(name);
        // Set here whatever the caller passed in, so a failure left from an earlier fetch does not
        // carry over.
        status = kNoFailure;
        GRDGET(n, grid.data(), nx, ny, status);
        grid.resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
        return grid;
    }
};

TEST_F(GempakSharedFieldsTest, EveryPackingAgainstGempaksListing) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    for (const std::string packing : {"none", "diff", "dec", "grib"}) {
        SCOPED_TRACE(packing);
        const std::string stem = "metpy/gem_packing_" + packing;
        ASSERT_LE(open_shared(stem + ".grd").status, 0);
        const auto want = read_csv(gempak_data(stem + ".values.csv"));
        FieldStatus st = FieldStatus::from_number(-1);
        const std::vector<float> temp = fetch("TEMP", " 850", 24, st);
        ASSERT_EQ(st, kNoFailure);
        // The same stored grid under its GEMPAK name: TMPK arrives in kelvin, TEMP in Celsius.
        const std::vector<float> tmpk = fetch("TMPK", " 850", 24, st);
        ASSERT_EQ(st, kNoFailure);
        ASSERT_EQ(temp.size(), 53u * 45u);
        double worst = 0;
        // The listing has its rows from the south and values from the west, the same order as the
        // fetched array, so point (i, j) is at j * 53 + i without any flipping.
        for (std::size_t j = 0; j < 45; ++j)
            for (std::size_t i = 0; i < 53; ++i) {
                const double w = want[j][i];
                // One maximum covers both names; the 273.16 is the program's own offset and has to
                // match it, since 0.01 would already break the bound.
                worst = std::max({worst, std::fabs(tmpk[j * 53 + i] - w),
                                  std::fabs(temp[j * 53 + i] - (w - 273.16))});
            }
        // Half of the listing's 0.0001 K and of the coarsest packing step
        // (0.01 K), and the rounding of a float near 300.
        EXPECT_LT(worst, 0.0051);
    }
}

TEST_F(GempakSharedFieldsTest, SurfaceAnalysisOfEitherByteOrder) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    for (const char* file : {"metpy/gem_big_endian.grd", "metpy/gem_little_endian.grd"}) {
        ASSERT_LE(open_shared(file).status, 0) << file;
        FieldStatus st = FieldStatus::from_number(-1);
        const std::vector<float> g = fetch("DUMM", " SFC", 0, st);
        ASSERT_EQ(st, kNoFailure) << file;
        // Comparing the vectors checks the size too, 151 x 113 = 17,063 points.
        EXPECT_EQ(g, std::vector<float>(151 * 113, 1.0f)) << file;
    }
}

TEST_F(GempakSharedFieldsTest, MissingPointsAsTheProgramsOwn) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    struct Case {
        const char* file;
        double min, max, mean;
        int missing;
    };
    for (const Case& c : {Case{"metpy/gem_conical.grd", 270.5744, 302.8087, 288.2181, 3913},
                          Case{"metpy/gem_cylindrical.grd", 270.7346, 302.8011, 289.1757, 28784}}) {
        SCOPED_TRACE(c.file);
        ASSERT_LE(open_shared(c.file).status, 0);
        FieldStatus st = FieldStatus::from_number(-1);
        const std::vector<float> g = fetch("TMPK", " 850", 24, st);
        ASSERT_EQ(st, kNoFailure);
        ASSERT_EQ(g.size(), 614u * 428u);
        double lo = 1e30, hi = -1e30, sum = 0;
        int missing = 0, defined = 0;
        for (const float v : g) {
            // An exact comparison is right here: a missing point holds the constant itself, not a
            // computed value.
            if (v == GMISS) {
                ++missing;
                continue;
            }
            lo = std::min<double>(lo, v);
            hi = std::max<double>(hi, v);
            sum += v;
            ++defined;
        }
        // The count must match exactly. In the first file 3,913 of 614 x 428 = 262,792 points are
        // missing, which leaves 258,879 for the mean.
        EXPECT_EQ(missing, c.missing);
        EXPECT_NEAR(lo, c.min, 1e-3);
        EXPECT_NEAR(hi, c.max, 1e-3);
        EXPECT_NEAR(sum / defined, c.mean, 1e-3);
    }
}

TEST_F(GempakSharedFieldsTest, FilesThatCannotBeShownAreRefused) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    // A good file comes first, so that there is a state for the refused ones to disturb.
    ASSERT_LE(open_shared("metpy/gem_conical.grd").status, 0);
    const Kgds kgds = KGDBLK.KGDS;
    const C4 word = NAVBLK.IPJTYP;
    const int32_t slots = slots_in_use();
    struct Case {
        const char *file, *reason;
    };
    // The first four fail on their projection, the last on its levels, which is found out at a
    // different step of the opening.
    for (const Case& c :
         {Case{"gempakio/aed.grd", "GRID PROJECTION AED IS NOT SUPPORTED"},
          Case{"gempakio/gnomonic.grd", "GRID PROJECTION GNO IS NOT SUPPORTED"},
          Case{"gempakio/lea.grd", "GRID PROJECTION LEA IS NOT SUPPORTED"},
          Case{"gempakio/orthographic.grd", "GRID PROJECTION ORT IS NOT SUPPORTED"},
          Case{"metpy/gem_multilevel_multidate.grd", "NO GRIDS ON LEVELS THE PROGRAM KNOWS"}}) {
        SCOPED_TRACE(c.file);
        runlog::clear_captured();
        EXPECT_EQ(open_shared(c.file).status, 999);
        EXPECT_TRUE(runlog::captured_contains(c.reason));
        EXPECT_EQ(OPNSTA.message.trimmed(), c.reason);
        // Neither the slots nor the navigation of the conical file may change, or later fetches
        // would read it with the wrong grid.
        EXPECT_EQ(slots_in_use(), slots);
        EXPECT_EQ(KGDBLK.KGDS, kgds);
        EXPECT_EQ(NAVBLK.IPJTYP, word);
    }
}

// A grid stored for a pair of times is listed at its first time and found
// there: the field of the packing samples, for hours 0 to 24.
TEST_F(GempakSharedFieldsTest, GridOfATimePairIsFoundWhereItIsListed) {
    NIMBO_REQUIRE_SHARED_DATA("gempak");
    ASSERT_LE(open_shared("metpy/gem_multi_time.grd").status, 0);
    // Were the pair of times listed as two hours, this would be 2.
    ASSERT_EQ(DIRSEL.NBRFHR, 1);
    FieldStatus st = FieldStatus::from_number(-1);
    const std::vector<float> t = fetch("TMPK", " 850", 0, st);
    ASSERT_EQ(st, kNoFailure);
    const auto want = read_csv(gempak_data("metpy/gem_packing_grib.values.csv"));
    ASSERT_EQ(t.size(), 53u * 45u);
    // Turns the running index back into row and column: k = 54 is row 1, column 1.
    for (std::size_t k = 0; k < t.size(); ++k)
        ASSERT_NEAR(t[k], want[k / 53][k % 53], 0.0051) << k;
}

// Sizes a damaged navigation block gives: a grid too large for the
// program's 16-bit columns and rows is refused with the file, a grid whose
// record holds another number of points than the navigation is refused
// with the fetch (every row would be laid out shifted).
TEST_F(GempakSharedFieldsTest, GridSizesOfADamagedNavigationAreRefused) {
    gempakwriter::Grid g = nimbo::testing::named_grid("910819/0000F024", 850);
    g.kx = 53;
    g.ky = 45;
    std::vector<float> v(53 * 45);
    // Values rise from 250 to 302 along a row and start again in the next, so a row shifted by one
    // point changes nearly every value.
    for (std::size_t k = 0; k < v.size(); ++k)
        v[k] = 250.0f + static_cast<float>(k % 53);
    g.data = gempakwriter::pack_none(v);
    // Writes the same 53 x 45 grid under a navigation of any size, so that record and navigation
    // can disagree.
    const auto write = [&](const char* name, float kx, float ky) {
        gempakwriter::DmSpec spec = gempakwriter::grid_file({g}, 2, "CED");
        auto& nav = spec.file_headers[0].values;
        nav[4] = gempakwriter::rw(kx);
        nav[5] = gempakwriter::rw(ky);
        // Corners one degree apart per step for 53 x 45 points: 52 degrees of longitude over 52
        // steps and 44 of latitude over 44.
        nav[6] = gempakwriter::rw(20.0f);
        nav[7] = gempakwriter::rw(-120.0f);
        nav[8] = gempakwriter::rw(64.0f);
        nav[9] = gempakwriter::rw(-68.0f);
        gempakwriter::write(program_folder() / name, spec);
    };
    // 100000 is beyond 32767, the largest signed 16-bit number, so the file is refused before any
    // field is asked for.
    write("huge.grd", 100000, 100000);
    EXPECT_EQ(nimbo::testing::open_by_name("huge.grd").status, 999);
    EXPECT_EQ(OPNSTA.message.trimmed(), "GRID OF 100000 X 100000 POINTS CANNOT BE DISPLAYED");

    // Opening succeeds, since 54 x 45 is a usable size by itself; the mismatch shows once the
    // record is read.
    write("wide.grd", 54, 45);
    ASSERT_LE(nimbo::testing::open_by_name("wide.grd").status, 0);
    runlog::clear_captured();
    FieldStatus st = kNoFailure;
    fetch("TMPK", " 850", 24, st);
    EXPECT_NE(st, kNoFailure);
    EXPECT_TRUE(runlog::captured_contains(
        "GRID OF 53 X 45 POINTS DOES NOT FIT THE FILE'S NAVIGATION OF 54 X 45"));
    EXPECT_TRUE(runlog::captured_contains("-8 = grid is the wrong size"));

    // The same grid on its own navigation arrives row by row.
    write("right.grd", 53, 45);
    ASSERT_LE(nimbo::testing::open_by_name("right.grd").status, 0);
    const std::vector<float> t = fetch("TMPK", " 850", 24, st);
    ASSERT_EQ(st, kNoFailure);
    // Exact equality holds because the values were stored unpacked, without rounding.
    EXPECT_EQ(t, v);
}

} // namespace
