/*
 * Checks how GRIDMATCH compares a file's grid with the map on display. A test sets the display
 * words in NAVBLK, writes a header record with a chosen grid description and calls match(), which
 * returns 10 when the grid fits, 100 when the map has to be recalculated and 0 when nothing could
 * be compared. The projection word has to agree, and for most kinds the reference longitude has to
 * be close as well. NAVBLK, KGDBLK and FILBLK are shared globals, so within a test a call can
 * depend on what the previous one left there. The last test takes the same comparison through
 * GRDOPN.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/io/binio.h"
#include "core/nav/kgds_words.h"
#include "gridfile/gridmatch.h"
#include "gridfile/gridnav.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/workdir.h"
#include "kit/clock.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "pgdwriter/writer.h"
#include "support/fixtures.h"

namespace kgds = nimbo::kgds;

using nimbo::C4;
using nimbo::C60;
using nimbo::KGDBLK;
using nimbo::Kgds;
using nimbo::NAVBLK;

namespace {

// Builds header records for the old and the newer file layouts and wraps the call under test, with
// a fake clock in place of the real one.
class GridMatch : public nimbo::testing::NimboTest {
  protected:
    // The clock is registered by address and is a member, so the destructor has to withdraw it
    // before the member is destroyed.
    GridMatch() { nimbo::set_clock(&clock_); }
    ~GridMatch() override { nimbo::set_clock(nullptr); }
    nimbo::FakeClock clock_;
    // Record 1 of a version-2/3/4 file: model word, description at byte 32.
    std::string newer_file(const std::string& name, const std::string& model, const Kgds& d) {
        // The record is a full 500 bytes because a shorter file is treated as unreadable, as the
        // 120-byte case further down shows.
        std::vector<unsigned char> rec(500, 0);
        std::memcpy(rec.data(), model.data(), 4);
        // Word index n lands at byte 32 + 4n, so index 1 is at byte 36. The description has to fit
        // in the 468 bytes after the start, which is 117 words.
        for (std::size_t n = 0; n < d.size(); ++n)
            nimbo::put_i32(rec.data() + 32 + 4 * n, d[n]);
        write_bytes(name, rec);
        return name;
    }
    // Record 1 of a version-1 file: the model word, "MSG0" at byte 40.
    std::string version1_file(const std::string& name, const std::string& model) {
        std::vector<unsigned char> rec(100, 0);
        // Four bytes are copied whatever the length of the string, so the model word needs at
        // least four characters.
        std::memcpy(rec.data(), model.data(), 4);
        std::memcpy(rec.data() + 40, "MSG0", 4);
        write_bytes(name, rec);
        return name;
    }
    void write_bytes(const std::string& name, const std::vector<unsigned char>& rec) {
        // Opening for output truncates, which lets the tests rewrite F.PGD for each case; binary
        // mode keeps the bytes as they are.
        std::ofstream out(folder_.path() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(rec.data()),
                  static_cast<std::streamsize>(rec.size()));
    }
    static Kgds grid(int32_t kind, int32_t w5, int32_t w7) {
        // Words not set below stay zero.
        Kgds d{};
        d[kgds::kProjection] = kind;
        d[kgds::kNx] = 93;
        d[kgds::kNy] = 65;
        // Longitudes are in thousandths of a degree, negative to the west. The comparisons use w5
        // for kinds 0 and 1 and w7 for kinds 3 and 5, and the cases leave the other one at 0.
        d[kgds::kLon1] = w5;
        // The same words 7, 8, 9 and 12 for every kind: a Lambert grid's
        // orientation, lengths and tangent latitude.
        for (const auto w : {kgds::lambert::kOrientation, kgds::lambert::kDx, kgds::lambert::kDy})
            d[w.index()] = w == kgds::lambert::kOrientation ? w7 : 81271;
        d[kgds::lambert::kLatin1.index()] = 25000;
        d[kgds::kVersion] = 2; // version 2 GRIB, not a WAFS grid
        d[kgds::kSubKind] = 3;
        return d;
    }
    void display(const char* word, float glonvt) {
        NAVBLK.IPJTYP = word;
        NAVBLK.GLONVT = glonvt;
    }
    // With open_flag 1 the grid comes from the file at path; with 0 the path is left empty and the
    // slot record of the current file is used. FILE.PGD is the name for the log and the records
    // and is separate from the path on purpose, so a test can tell which of the two was used.
    int32_t match(const std::string& path, int32_t open_flag = 1) {
        // -7 is not a status any case expects, so an untouched status shows up.
        nimbo::GridFitStatus status = nimbo::GridFitStatus::from_number(-7);
        GRIDMATCH(open_flag, C60("FILE.PGD"), 0, path, status);
        return status.number();
    }
};

TEST_F(GridMatch, LongitudeTolerances) {
    struct Case {
        const char* display_word;
        float display_glonvt;
        int32_t kind, w5, w7;
        int32_t status;
    };
    // Latitude/longitude: 100.4 rounds to 100, and 104.4 rounds to 104, a difference of 4 that
    // still fits, while 104.6 rounds to 105 and the difference of 5 does not. Lambert at 95 W: 94
    // and 96 fit, 97 does not, so 1 degree is accepted and 2 are not. A longitude of 265000 is 265
    // E, and 360 - 265 gives the same 95 W.
    const Case cases[] = {
        {"LTLN", 100.4f, 0, -104600, 0, 100}, // NINT 100 vs 105
        {"LTLN", 100.4f, 0, -104400, 0, 10},  // 100 vs 104
        {"MERC", 100.4f, 1, -104600, 0, 100},
        {"NLCC", 94.0f, 3, 0, -95000, 10},
        {"NLCC", 95.0f, 3, 0, -95000, 10},
        {"NLCC", 96.0f, 3, 0, -95000, 10},
        {"NLCC", 97.0f, 3, 0, -95000, 100},
        {"NLCC", 95.0f, 3, 0, 265000, 10}, // east of 180 brought back
        {"NPST", 105.0f, 5, 0, -105000, 10},
        {"NPST", 105.0f, 5, 0, 255000, 10}, // its eastward form
        {"NPST", 107.0f, 5, 0, -105000, 100},
        {"LTLN", 95.0f, 3, 0, -95000, 100}, // projection differs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.display_word) + " " + std::to_string(c.w5) + " " +
                     std::to_string(c.w7) + " at " + std::to_string(c.display_glonvt));
        display(c.display_word, c.display_glonvt);
        // Without this the recalculation message of an earlier case would still be found in a case
        // that fits.
        nimbo::runlog::clear_captured();
        EXPECT_EQ(match(newer_file("F.PGD", "NAMB", grid(c.kind, c.w5, c.w7))), c.status);
        EXPECT_EQ(NAVBLK.GLONVT, c.display_glonvt); // never changed
        EXPECT_EQ(NAVBLK.IPJTYP, C4(c.display_word));
        EXPECT_EQ(nimbo::runlog::captured_contains("RECALCULATING GRID"), c.status == 100);
    }
    // The log now holds just the last case, in which the longitudes agree at 95 W and the
    // projection alone differs.
    EXPECT_TRUE(nimbo::runlog::captured_contains("GRIDMATCH: GRID PROJECTION DIFFERENT"));
    // The slot takes the name argument, not the path F.PGD.
    EXPECT_EQ(nimbo::FILBLK.slot_name, nimbo::C45("FILE.PGD"));
}

TEST_F(GridMatch, CustomGridAlwaysFits) {
    // The file below is a kind 5 grid at 105 W against a latitude/longitude display at 0, so it
    // fails on projection and on longitude; with this flag set it fits all the same.
    KGDBLK.CGRFLG = true;
    display("LTLN", 0.0f);
    EXPECT_EQ(match(newer_file("F.PGD", "NAMB", grid(5, 0, -105000))), 10);
}

// A file compared with the navigation its own build leaves on display fits,
// WAFS grids included (their reference longitude is in degrees, like the
// display's).
TEST_F(GridMatch, AFileFitsItsOwnNavigation) {
    // w100 goes into the kSubKind word: the cases with 1 or 2 are expected to raise WAFSFLG, those
    // with 3 to leave it at 0.
    struct Case {
        const char* model;
        int32_t kind, w5, w7, w100;
    };
    const Case cases[] = {
        {"NAMB", 0, -104600, 0, 3}, {"NAMB", 3, 0, 265000, 3}, {"NAMB", 5, 0, 255000, 3},
        {"WAFA", 0, 60000, 0, 1},   {"WAFA", 0, 60000, 0, 2},  {"WAFA", 0, -170000, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.w5) + " " +
                     std::to_string(c.w100));
        Kgds d = grid(c.kind, c.w5, c.w7);
        d[kgds::latlon::kDlat.index()] = 1250; // word 9: not a 2.5-degree grid, whatever the kind
        d[kgds::kSubKind] = c.w100;
        const std::string file = newer_file("F.PGD", c.model, d);
        Kgds built = d;
        const auto nav =
            nimbo::derive_grid_navigation(built, C4(c.model), nimbo::NavRules::Version2);
        // The navigation of an unknown grid would say nothing about the match, so the test stops
        // here instead of applying it.
        ASSERT_TRUE(nav.known);
        nimbo::apply_grid_navigation(nav);
        display(nav.IPJTYP.str().c_str(), nav.nav.GLONVT);
        // Cleared after the navigation is applied, so the value checked below was set by match()
        // and not by the build or an earlier case.
        KGDBLK.WAFSFLG = 0;
        EXPECT_EQ(match(file), 10);
        EXPECT_EQ(KGDBLK.WAFSFLG, c.w100 == 3 ? 0 : 1);
    }
}

TEST_F(GridMatch, Version1GridTypes) {
    display("NLCC", 95.0f);
    const std::string file = version1_file("V1.PGD", "ABCD");

    // Neither table: two boxes, nothing compared.
    nimbo::runlog::clear_captured();
    // Status 0 is neither a fit nor a mismatch: with no table the grid of a version 1 file is
    // unknown.
    EXPECT_EQ(match(file), 0);
    EXPECT_TRUE(nimbo::runlog::captured_contains("LOOKING IN GRID.DAT"));
    EXPECT_TRUE(nimbo::runlog::captured_contains("GRID.DAT OR MAPTYPE.DAT"));

    // A number the grid-number table does not hold is not taken for a
    // latitude/longitude grid at 0 degrees.
    folder_.write("GRIB\\GRID.DAT", "211 A\n 99 D\n");
    // The letter D, the last of the model word ABCD, selects the table line, so the number is 99
    // although 211 is listed too. Projection 3 among zeros is the marker: a fallback to
    // latitude/longitude would turn it into 0, and the comparison with the saved copy would fail.
    KGDBLK.KGDS.fill(0);
    KGDBLK.KGDS[kgds::kProjection] = 3;
    const Kgds before = KGDBLK.KGDS;
    nimbo::runlog::clear_captured();
    EXPECT_EQ(match(file), 0);
    EXPECT_TRUE(nimbo::runlog::captured_contains("GRID TYPE IS NOT LISTED"));
    EXPECT_EQ(KGDBLK.KGDS, before);

    // Grid 211: Lambert at 95 W, and the description becomes current.
    folder_.write("GRIB\\GRID.DAT", "211 D\n");
    EXPECT_EQ(match(file), 10);
    EXPECT_EQ(KGDBLK.KGDS[kgds::kProjection], 3);
    EXPECT_EQ(kgds::view<kgds::lambert>(KGDBLK.KGDS)[kgds::lambert::kOrientation], -95000);

    // A WAFS latitude/longitude line takes the display's longitude.
    display("LTLN", 33.0f);
    // GRID.DAT still maps D to 211, a Lambert grid that would not fit this LTLN display. The
    // result 10 therefore shows that the MAPTYPE.DAT line is the one used. The WXYZ line comes
    // first to prove that the lookup goes by model word and does not take the first line.
    folder_.write("DATA\\MAPTYPE.DAT",
                  "WXYZ    10.0000    1.0000    1.0000    1.2500    0.0000  288  145 LTLN\n"
                  "ABCD   -80.0000    1.0000    1.0000    1.2500    0.0000  288  145 LTLN\n");
    EXPECT_EQ(match(file), 10);
    EXPECT_EQ(KGDBLK.WAFSFLG, 1);
}

TEST_F(GridMatch, FilesThatCannotBeReadAndTheSlotRecord) {
    display("NLCC", 95.0f);
    nimbo::runlog::clear_captured();
    EXPECT_EQ(match("NOSUCH.PGD"), 0);
    // The message carries the name argument; the path was NOSUCH.PGD.
    EXPECT_TRUE(nimbo::runlog::captured_contains("FILE.PGD"));
    EXPECT_FALSE(nimbo::runlog::captured_contains("RECALCULATING"));
    write_bytes("SHORT.PGD", std::vector<unsigned char>(120, 0)); // no 500-byte record 1
    nimbo::runlog::clear_captured();
    EXPECT_EQ(match("SHORT.PGD"), 0);
    EXPECT_TRUE(nimbo::runlog::captured_contains("FILE.PGD"));
    EXPECT_FALSE(nimbo::runlog::captured_contains("TGDS"));

    // An open file made current: its slot record is compared.
    nimbo::SlotRecord s;
    // The slot record stands in for a file header here: projection word and longitude are compared
    // straight from it.
    s.name = "FILE.PGD";
    s.IPJTYP = "NLCC";
    s.GLONVT = 97.0f;
    ASSERT_TRUE(nimbo::write_slot(2, s));
    // match() with open_flag 0 finds its slot through this number, so it has to be the slot just
    // written.
    nimbo::FILBLK.current_file = 2;
    EXPECT_EQ(match("", 0), 100);
    // 95.6 rounds to 96, which is 1 degree from the display's 95 and fits; the 97 before it was 2
    // degrees away and did not.
    s.GLONVT = 95.6f;
    ASSERT_TRUE(nimbo::write_slot(2, s));
    EXPECT_EQ(match("", 0), 10);
}

TEST_F(GridMatch, UnnavigableKindKeepsThePreviousWord) {
    display("NLCC", 95.0f);
    // This call has to come first: it leaves "NLCC" behind as the projection word, and kind 201,
    // having none of its own, is then compared by that word.
    ASSERT_EQ(match(newer_file("A.PGD", "NAMB", grid(3, 0, -95000))), 10);
    EXPECT_EQ(match(newer_file("B.PGD", "NAMB", grid(201, 0, 0))), 10); // no longitude test
    display("LTLN", 95.0f);
    EXPECT_EQ(match("B.PGD"), 100); // still "NLCC" from the first file
}

// A Gaussian grid is a latitude/longitude grid to the display (the builders
// give it "LTLN"), without the longitude test.
TEST_F(GridMatch, GaussianGridIsLatitudeLongitude) {
    display("NLCC", 95.0f);
    EXPECT_EQ(match(newer_file("G.PGD", "NAMB", grid(4, 0, 0))), 100);
    // The grid has longitude 0 and the display 95, far beyond any tolerance above, so a fit here
    // proves that no longitude was compared.
    display("LTLN", 95.0f);
    EXPECT_EQ(match("G.PGD"), 10);
}

// Through the opener: a second file on another projection is a success on a
// different grid (-1), and the display takes the new grid.
TEST_F(GridMatch, OpeningAFileOnAnotherProjection) {
    using nimbo::pgdwriter::FileSpec;
    // Writes the words each projection needs: a latitude/longitude grid is given by its far corner
    // and steps, a Lambert grid by its orientation, lengths and tangent latitudes.
    auto spec = [](int32_t kind) {
        FileSpec s;
        Kgds& k = s.kgds;
        k[kgds::kProjection] = kind;
        k[kgds::kNx] = 20;
        k[kgds::kNy] = 10;
        k[kgds::kLat1] = 30000;
        k[kgds::kLon1] = -110000;
        k[kgds::kScanMode] = 64;
        if (kind == 0) {
            k[kgds::kResolution] = 128;
            const auto latlon = kgds::view<kgds::latlon>(k);
            latlon[kgds::latlon::kLat2] = 39000;
            latlon[kgds::latlon::kLon2] = -91000;
            latlon[kgds::latlon::kDlat] = latlon[kgds::latlon::kDlon] = 1000;
        } else {
            k[kgds::kResolution] = 8;
            kgds::view<kgds::lambert>(k)[kgds::lambert::kOrientation] = -95000;
            kgds::view<kgds::lambert>(k)[kgds::lambert::kDx] =
                kgds::view<kgds::lambert>(k)[kgds::lambert::kDy] = 40000;
            kgds::view<kgds::lambert>(k)[kgds::lambert::kLatin1] =
                kgds::view<kgds::lambert>(k)[kgds::lambert::kLatin2] = 25000;
        }
        s.fields.push_back(nimbo::pgdwriter::formula_field(
            "TEMP", " 500", 0, [](const nimbo::pgdwriter::Point&) { return 250.0f; }));
        return s;
    };
    // The two Lambert files have identical grids, which the last step of the test depends on.
    for (const auto& [name, kind] :
         {std::pair{"LATLON.PGD", 0}, {"LAMBERT.PGD", 3}, {"LAMB2.PGD", 3}}) {
        const auto r = nimbo::pgdwriter::write_pgd2(folder_.path() / name, spec(kind));
        ASSERT_TRUE(r.ok) << r.error;
    }
    auto open = [](const std::string& line) {
        nimbo::CMDLINE = line;
        int32_t nx = 0, ny = 0;
        nimbo::FileStatus status = nimbo::FileStatus::from_number(7);
        GRDOPN(true, nx, ny, status);
        return status;
    };
    // The first open has to succeed because it puts the latitude/longitude map on display that the
    // next file is compared with.
    ASSERT_EQ(open("OPEN LATLON.PGD"), nimbo::kNoFailure);
    EXPECT_EQ(NAVBLK.IPJTYP, C4("LTLN"));
    nimbo::runlog::clear_captured();
    EXPECT_EQ(open("OPEN LAMBERT.PGD"), nimbo::kFileOpenedOtherGrid);
    EXPECT_TRUE(nimbo::runlog::captured_contains("GRID PROJECTION DIFFERENT - RECALCULATING GRID"));
    EXPECT_EQ(NAVBLK.IPJTYP, C4("NLCC"));
    // The display counts degrees west as positive: the word -95000 becomes 95.0.
    EXPECT_FLOAT_EQ(NAVBLK.GLONVT, 95.0f);
    EXPECT_EQ(open("OPEN LAMB2.PGD"), nimbo::kNoFailure); // same grid: no difference
}

} // namespace
