// The front overlay ("FRNT") over the sample's Lambert map: the bulletin
// matched when an observation file is opened, drawn with the special lines
// of the fronts, troughs and the symbols of highs and lows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/nav/kgds_words.h"
#include "graphics/records.h"
#include "gridfile/records.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/map_fixture.h"
#include "planview/fronts.h"
#include "planview/records.h"

namespace nimbo {
namespace {

// Colours hold blue in the highest of the three bytes and red in the lowest.
constexpr int32_t kBlue = 0xFF0000, kGrey = 0x808080;

// A regular bulletin of 12 December 00Z, before one of another time.
const char* const kBulletin = "FRONTS\n"
                              "VALID 121200\n"
                              "HIGHS 1030 39103 1024 45090\n"
                              "LOWS 998 35100\n"
                              "COLD WK 40100 38098 MDT 36096\n"
                              "COLD 41120\n"
                              "WARM 40100 42095 43090\n"
                              "STNRY 45110 44105\n"
                              "OCFNT 46100 47098\n"
                              "TROF 30100 32098\nTROF 33095 35093\nTROF 36090 38088\n"
                              "VALID 121118\nHIGHS 1040 50100\n";

// Each test writes its bulletins, opens a file so that one may be matched into FRNMATCH, then
// calls PLOTFRONT and looks at the recorded calls, the log or the pixels.
class FrontOverlay : public testing::MapFixture {
  protected:
    void SetUp() override {
        // The fourth line names the data folder, with blanks around it as padding; the front
        // folder is looked for beneath it.
        folder_.write("USER/NIMBCFG.DAT", "a\nb\nc\n  OBSDATA  \n");
        runlog::capture(true);
    }
    // Has to come before open_file, because the match is made while the file is opened and not
    // when the fronts are drawn.
    void bulletin(const std::string& name, const std::string& text) {
        folder_.write("OBSDATA/SURFACE/Front/" + name, text);
    }
    // Opens an observation file (or a plain one) valid 12 December 00Z,
    // under a name of its own after the first, and draws the map in grey.
    void open_file(bool observations = true) {
        Kgds k = testing::sample_lambert_grid();
        // The comma joins both assignments under the one condition, so a plain file keeps both
        // sample values.
        if (observations) k[kgds::kVersion] = 1, k[kgds::kSubKind] = 0;
        // The first file goes through the fixture's own open. The counter has already gone up when
        // a later name is built, so the second file is OBS2.PGD.
        if (opened_++ == 0) {
            open(k);
        } else {
            pgdwriter::FileSpec s;
            s.kgds = k;
            s.fields.push_back(pgdwriter::formula_field("TEMP", " 500", 0,
                                                        [](const pgdwriter::Point&) { return 1; }));
            const auto f = testing::write_and_open(folder_.path(),
                                                   "OBS" + std::to_string(opened_) + ".PGD", s);
            // A failed ASSERT leaves only this helper; the calling test goes on.
            ASSERT_EQ(f.status, 0);
        }
        // Grey map lines cannot be taken for the blue of a cold front when the pixels are
        // searched. The colour must be set before the map is drawn.
        CLRSTA.map_rgb = kGrey;
        show(40, 97, 30);
    }
    int opened_ = 0;
    // The status starts at -1, so PLOTFRONT must set it itself. It has to report no failure even
    // where the bulletin or its folder is missing; those cases show only in the log.
    static std::vector<KitCall> plot(Recorder& rec) {
        DrawStatus status = DrawStatus::from_number(-1);
        PLOTFRONT(status);
        EXPECT_EQ(status, kNoFailure);
        return rec.calls();
    }
    // Keeps the arguments of the calls whose text is exactly the one given. With the default, only
    // calls without text are returned, which is how the DFRNT rows are picked.
    static std::vector<std::vector<double>> calls(const Recorder& rec, const char* name,
                                                  const char* text = "") {
        std::vector<std::vector<double>> out;
        for (const KitCall& c : rec.named(name))
            if (c.text == text) out.push_back(c.args);
        return out;
    }
};

TEST_F(FrontOverlay, RegularBulletinDrawnWithItsLinesAndSymbols) {
    bulletin("a.txt", kBulletin);
    open_file();
    ASSERT_TRUE(FRNMATCH.matched);
    EXPECT_EQ(FRNMATCH.name, "a.txt");
    // SMOKND starts at 0 so that the 2 expected after a regular bulletin must come from PLOTFRONT.
    DRWBLK.SPCSIZ = 2.0f;
    DRWBLK.SMOKND = 0;
    const int32_t kept_colour = WRGB(10, 20, 30);
    // An unusual colour and line type are set before the plot, to check below that PLOTFRONT puts
    // both back.
    IGrColourN(kept_colour);
    IGrLineType(3);
    Recorder rec;
    plot(rec);
    using Rows = std::vector<std::vector<double>>;
    // Special line, width class and points: the cold front of one point is
    // not drawn.
    EXPECT_EQ(calls(rec, "DFRNT"), (Rows{{1400, 1, 3}, {1200, 1, 3}, {1000, 1, 2}, {1600, 1, 2}}));
    EXPECT_EQ(calls(rec, "PLOTFRONT", "TROF"), (Rows{{25, 2, 2}, {25, 2, 2}, {25, 2, 2}}));
    // The last number is the pressure from the bulletin. The 1040 of 11 December 18Z must not
    // appear.
    EXPECT_EQ(calls(rec, "PLOTFRONT", "HIGH"), (Rows{{12, 3, 1030}, {12, 3, 1024}}));
    EXPECT_EQ(calls(rec, "PLOTFRONT", "LOW"), (Rows{{13, 3, 998}}));
    EXPECT_EQ(DRWBLK.SMOKND, 2);
    EXPECT_EQ(InfoGrScreen(35), kept_colour);
    EXPECT_EQ(InfoGraphics(1), 3);
    // The totals count what was read, not what was drawn: COLD is 2 because the front with a
    // single point is included.
    for (const char* line :
         {"REGULAR ASUS FILE", "TOTAL FRONTAL FINDINGS", "WARM =  1", "COLD =  2", "OCLD =  1",
          "STNR =  1", "TROF =  3", "HIGH =  2", "LOWS =  1"})
        EXPECT_TRUE(runlog::captured_contains(line)) << line;

    // The cold front's blue lies along its positions.
    for (const auto& [lat, lon] : {std::pair{40.0f, 100.0f}, {38.0f, 98.0f}, {36.0f, 96.0f}})
        EXPECT_TRUE(colour_near(lat, lon, kBlue)) << lat << " " << lon;
    // A place far from the front, so that blue spread over the whole map would not pass.
    EXPECT_FALSE(colour_near(44.0f, 120.0f, kBlue));
}

TEST_F(FrontOverlay, BulletinInTenthsLeavesNoSmoothing) {
    bulletin("hr.txt", "VALID 121200\nHIGHS 1030 3911035\nCOLD 3911035 4000950 4100900\n");
    open_file();
    Recorder rec;
    plot(rec);
    EXPECT_TRUE(runlog::captured_contains("HIGH-RES ASUS FILE"));
    EXPECT_EQ(calls(rec, "DFRNT").size(), 1u);
    // A regular bulletin leaves 2 here; positions in tenths leave 0.
    EXPECT_EQ(DRWBLK.SMOKND, 0);
    EXPECT_FLOAT_EQ(FRNBLK.high_lon[0], 103.5f);
}

TEST_F(FrontOverlay, FrontOverTheDateLineIsFolded) {
    // GFRNT gets its positions directly in this test, so no bulletin is written.
    open_file();
    // Longitudes 179 and 181 west draw as 179 and -179.
    float lat[40] = {}, lon[40] = {}, folded[40] = {};
    // The arrays are laid out by 20 fronts to a point, so the second point of front 1 is at index
    // 20 and two points need 40 places.
    lat[0] = lat[20] = 50;
    lon[0] = folded[0] = 179;
    lon[20] = 181;
    folded[20] = -179;
    DRWBLK.front_code = 400;
    Recorder a;
    DrawStatus st;
    GFRNT(lat, lon, 1, 2, st);
    // From here the calls go to b: a must still hold a single DFRNT after the second GFRNT.
    Recorder b;
    GFRNT(lat, folded, 1, 2, st);
    EXPECT_EQ(a.count("DFRNT"), 1u);
    // The lengths must agree before the loop, which indexes both lists by the size of the first.
    ASSERT_EQ(a.calls().size(), b.calls().size());
    for (std::size_t k = 0; k < a.calls().size(); ++k)
        EXPECT_EQ(a.calls()[k].args, b.calls()[k].args) << a.calls()[k].name;
    // One point makes no line, so GFRNT must return without a single call.
    Recorder one;
    GFRNT(lat, lon, 1, 1, st);
    EXPECT_TRUE(one.calls().empty());
}

TEST_F(FrontOverlay, FrontCodesGiveSpecialLinesAndWidths) {
    // The tens digit gives the width: 0 and 3 give 1, 4 and 6 give 3, 7 and 9 give 5. The hundreds
    // digit gives the line, with 1, 3 and 5 lowered by one, so 308 falls in the 1200s. The units
    // digit is added only in some cases: 505 gives 1405 and 809 gives 1809, but 503 gives 1400 and
    // 808 gives 1800.
    const struct {
        int32_t code;
        FrontLine line;
    } cases[] = {
        {400, {1400, 1}}, {200, {1200, 1}}, {6, {1000, 1}},   {600, {1600, 1}},
        {430, {1400, 1}}, {440, {1400, 3}}, {460, {1400, 3}}, {470, {1400, 5}},
        {195, {1005, 5}}, {308, {1208, 1}}, {505, {1405, 1}}, {503, {1400, 1}},
        {700, {1700, 1}}, {809, {1809, 1}}, {808, {1800, 1}}, {999, {1900, 5}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(front_line(c.code), c.line) << c.code;
}

TEST_F(FrontOverlay, NoBulletinDrawsNothing) {
    // Only a bulletin of 11Z: no match for the file of 00Z.
    bulletin("b.txt", "VALID 121100\nCOLD 40100 38098\n");
    open_file();
    EXPECT_FALSE(FRNMATCH.matched);
    {
        // Each recorder lives in a block of its own, so it ends before the next file is opened and
        // drawn.
        Recorder rec;
        plot(rec);
        EXPECT_TRUE(calls(rec, "DFRNT").empty());
        EXPECT_EQ(rec.count("IGrLineTo"), 0u);
        EXPECT_TRUE(
            runlog::captured_contains("PLOTFRONT: NO FRONT BULLETIN MATCHES THE OPEN FILE"));
    }

    // A matched file, then a plain one: the first file's fronts are gone.
    bulletin("c.txt", kBulletin);
    open_file();
    ASSERT_TRUE(FRNMATCH.matched);
    // Opening a plain file has to clear the match, or the fronts of the file before would be drawn
    // over it.
    open_file(false);
    EXPECT_FALSE(FRNMATCH.matched);
    {
        Recorder rec;
        plot(rec);
        EXPECT_TRUE(calls(rec, "DFRNT").empty());
    }

    // The matched bulletin removed, or its time missing from it.
    open_file();
    ASSERT_EQ(FRNMATCH.name, "c.txt");
    // The match keeps only the name, and the bulletin is opened again at each plot, so removing it
    // afterwards shows up as a failed open.
    std::filesystem::remove(folder_.path() / "OBSDATA/SURFACE/Front/c.txt");
    // Earlier messages are dropped so that the one looked for must come from this plot.
    runlog::clear_captured();
    {
        Recorder rec;
        plot(rec);
        EXPECT_TRUE(calls(rec, "DFRNT").empty());
        EXPECT_TRUE(runlog::captured_contains("ERROR: Unable to open"));
    }
    // The name is changed by hand while matched stays true. The file b.txt exists but holds only
    // the day before, so it opens and the search in it finds nothing.
    FRNMATCH.name = "b.txt";
    {
        Recorder rec;
        plot(rec);
        EXPECT_TRUE(calls(rec, "DFRNT").empty());
        EXPECT_TRUE(runlog::captured_contains("***** ASUS FRONT DATA NOT FOUND!!!"));
    }
    // No front folder.
    std::filesystem::remove_all(folder_.path() / "OBSDATA");
    runlog::clear_captured();
    Recorder rec;
    plot(rec);
    EXPECT_TRUE(
        runlog::captured_contains("PLOTFRONT: CANT FIND FRONT DIR - OBSDATA\\Surface\\Front"));
    EXPECT_TRUE(calls(rec, "DFRNT").empty());
}

} // namespace
} // namespace nimbo
