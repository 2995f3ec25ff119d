// The title lines of a picture: which requests a group may write, the text
// of each request, the row tag, the switches that last across pictures and
// the ensemble caption.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "core/io/binio.h"
#include "gridfile/workdir.h"
#include "kit/runlog.h"
#include "label_fixture.h"
#include "planview/ensemble_caption.h"
#include "planview/label_texts.h"
#include "planview/records.h"

namespace nimbo {
namespace {

using testing::LabelTest;

// Both functions take the same six inputs, so one table checks the mode and the flag handed on to
// the next picture. The two answers are separate: the first two rows both give mode 2, yet one
// leaves the flag set and the other clears it. Where a field is present, the flag ends false
// exactly in the rows that give mode 3.
TEST(LabelMode, EachRowOfTheDecision) {
    struct Row {
        bool fld, overlay, read_ok, same, stg, prv;
        int32_t mode;
        bool next_prv;
    };
    // One case per row of the decision, in its order.
    const Row rows[] = {
        {false, true, true, true, true, true, 2, true},
        {false, false, true, true, false, true, 2, false},
        {false, false, false, false, true, true, 1, true},
        {false, false, true, true, true, false, 3, false},
        {true, true, false, true, false, true, 3, false},
        {true, true, true, true, true, false, 2, true},
        {true, true, true, false, true, true, 3, false},
        {true, true, true, false, false, false, 1, true},
        {true, false, false, true, false, true, 3, false},
        {true, false, true, false, false, true, 1, true},
        {true, false, true, true, true, false, 1, true},
        {true, false, true, false, true, true, 3, false},
    };
    int n = 0;
    for (const Row& r : rows) {
        // The trace counts from 1, so a failure names the row by its place in the table.
        SCOPED_TRACE(++n);
        const LabelModeInput in{r.fld, r.overlay, r.read_ok, r.same, r.stg, r.prv};
        EXPECT_EQ(label_mode(in), r.mode);
        EXPECT_EQ(next_previous_set(in), r.next_prv);
    }
}

TEST(LabelTexts, CaptionWordsAndPoints) {
    EXPECT_EQ(caption(Caption::FlLayer), "FL LAYER");
    EXPECT_EQ(caption(Caption::HrForecast), "HR FORECAST");
    EXPECT_EQ(caption(Caption::StnId), "STNID");
    // The compass letters are shared state in the order north, south, east, west, and have to be
    // set before point_text is called.
    LBLCOM.CMPLET = {'N', 'S', 'E', 'W'};
    // Positive longitude means west, so 100 reads 100W. Latitude is padded to two places and
    // longitude to three, which gives the blanks in the next two results.
    EXPECT_EQ(point_text(35.4f, 100.0f), "35N/100W");
    EXPECT_EQ(point_text(-4.5f, -90.5f), " 5S/ 91E"); // halves away from zero
    // 270 west is 270 - 360 = -90, and a negative longitude is east, hence 90E.
    EXPECT_EQ(point_text(40.0f, 270.0f), "40N/ 90E"); // folded into -180..180
}

class TitleLines : public LabelTest {};

TEST_F(TitleLines, EachRequestWritesItsTextOnLineOne) {
    // PRSLVL and FLTLVL run in parallel: 700 is the second pressure level, so its flight level is
    // the second entry, 100. The layer 850 to 500 becomes 050-180 the same way, and " SFC", which
    // is not in the list, has no flight level.
    LBLCOM.NLVPRS = 3;
    LBLCOM.PRSLVL = {C4(" 850"), C4(" 700"), C4(" 500")};
    LBLCOM.FLTLVL = {C4("050"), C4("100"), C4("180")};
    SlotRecord slot;
    slot.name = "DATA/SAMPLE.PGD";
    // Only slot 1 is written here; the case that asks for file 7 relies on that to get a bare "
    // FILE=".
    ASSERT_TRUE(write_slot(1, slot));
    struct Case {
        const char* name;
        std::vector<const char*> codes;
        // -999 in the second hour or second level means there is none. A real second value turns a
        // single time or level into a range or layer, as 850 with 500 gives LAYER=850/500.
        int32_t hour1, hour2;
        const char *level1, *level2;
        int32_t file;
        // 1 stands for a plan view and 9 for a cross section. With 9 the LLN request writes
        // nothing, so the last case shows the model name alone.
        int16_t xsect_size;
        std::string line;
    };
    const Case cases[] = {
        {"level", {"LPL"}, 12, -999, " 850", "-999", 1, 1, " LEVEL=850"},
        {"layer", {"LPL"}, 12, -999, " 850", " 500", 1, 1, " LAYER=850/500"},
        {"time and hour, four blanks apart",
         {"LTM", "LLN"},
         24,
         -999,
         " 850",
         "-999",
         1,
         1,
         " VT 00 UTC SUN 13 DEC 2026     24HR FORECAST"},
        {"time range",
         {"LTM"},
         0,
         12,
         " 850",
         "-999",
         1,
         1,
         " VT 00 UTC SAT 12 DEC 2026-12 UTC SAT 12 DEC 2026"},
        {"flight level", {"LFL"}, 12, -999, " 700", "-999", 1, 1, " FL 100 (700 hPa)"},
        {"flight layer", {"LFL"}, 12, -999, " 850", " 500", 1, 1, " FL LAYER 050-180"},
        {"no flight level", {"LFL"}, 12, -999, " SFC", "-999", 1, 1, " NO FLIGHT LEVEL AVAILABLE"},
        {"model and run",
         {"LMN", "LFD"},
         12,
         -999,
         " 850",
         "-999",
         1,
         1,
         " SMPA    From 00 UTC 12 DEC 2026"},
        {"file", {"LDN"}, 12, -999, " 850", "-999", 1, 1, " FILE=DATA/SAMPLE.PGD"},
        {"file without a slot", {"LDN"}, 12, -999, " 850", "-999", 7, 1, " FILE="},
        {"points of a cross section",
         {"LLL"},
         12,
         -999,
         " 850",
         "-999",
         1,
         9,
         " LAT/LON: 35N/100W=>40N/ 90W"},
        {"hour only in plan view", {"LLN", "LMN"}, 12, -999, " 850", "-999", 1, 9, " SMPA"},
    };
    LBLCOM.CMPLET = {'N', 'S', 'E', 'W'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        REWLBL();
        // PRVSET outlives a picture, so it is cleared for each case; otherwise the outcome could
        // depend on the case before.
        PRVSET = false;
        MODBLK.xsect_size = c.xsect_size;
        for (const char* code : c.codes)
            request(code, 1);
        fetched(c.hour1, c.hour2, c.level1, c.level2, c.file);
        // The last four arguments are the two end points, latitude then longitude, which the
        // cross-section case prints as 35N/100W=>40N/ 90W.
        const auto shown = rows([] {
            WRTLBL(1, std::vector<C10>{C10("TEMP")}, std::vector<char>{' '}, 13, 35, 100, 40, 90);
        });
        ASSERT_TRUE(shown.count(2));
        EXPECT_EQ(trimmed(shown.at(2)), c.line);
        EXPECT_EQ(shown.at(2).size(), 80u); // rows above 4 are drawn full width
    }
}

TEST_F(TitleLines, DefaultLinesFollowOnTheFreeLines) {
    request("LPL", 1);
    fetched(12, -999, " 850", "-999");
    const auto shown = picture();
    EXPECT_EQ(trimmed(shown.at(2)), " LEVEL=850"); // the definition line keeps out
    EXPECT_EQ(trimmed(shown.at(3)), " 2026/12/12/ 0 VT 12 UTC SAT 12 DEC 2026--TEMP");
    EXPECT_EQ(shown.at(4), " V:NMB-0.1.0--N/X/MN/SD=   -12.50    20.25     3.50     7.00");

    // A request on line 2 keeps it: no run date then.
    request("LMN", 2);
    fetched(12, -999, " 850", "-999");
    const auto second = picture();
    EXPECT_EQ(trimmed(second.at(3)), " SMPA");
}

TEST_F(TitleLines, RowTagAloneMovesTheDefaultLines) {
    // LWT writes no text itself. Its line number 3 puts the first default line on row 4 and the
    // others on rows 5 and 6.
    request("LWT", 3);
    fetched(12, -999, " 850", "-999");
    const auto shown = picture();
    EXPECT_FALSE(shown.count(2));
    EXPECT_FALSE(shown.count(3));
    EXPECT_EQ(shown.at(4).substr(0, 10), " SMPA:LVL=");
    EXPECT_EQ(trimmed(shown.at(5)), " 2026/12/12/ 0 VT 12 UTC SAT 12 DEC 2026--TEMP");
    EXPECT_EQ(shown.at(6).substr(0, 12), " V:NMB-0.1.0");
    // LWT must not be counted among the refused requests, although no text of its own appears.
    for (const std::string& line : runlog::captured())
        EXPECT_EQ(line.find("NOT ALLOWED"), std::string::npos);
}

// An overlay's lines go below the picture's own (rows 2 to 4 here): it
// needs no LWT. Its positional labels are written only for another field.
TEST_F(TitleLines, AnOverlaysLinesGoBelowThePicturesOwn) {
    for (const bool same : {true, false}) {
        SCOPED_TRACE(same);
        REWLBL();
        PRVSET = false;
        request("LPL", 1);
        fetched(12, -999, " 850", "-999");
        EXPECT_EQ(trimmed(picture().at(2)), " LEVEL=850");
        // The overlay below depends on the flag the first picture leaves behind, so the test stops
        // here if it is not set.
        ASSERT_TRUE(PRVSET);

        request("LPL", 1);
        fetched(12, -999, same ? " 850" : " 500", "-999");
        const auto overlay = picture(1, '&');
        EXPECT_EQ(trimmed(overlay.at(2)), " LEVEL=850");
        EXPECT_EQ(trimmed(overlay.at(5)),
                  same ? " SMPA:LVL= 850 :FHR=  12:FHRS=   0/  12::FIL1=" : " LEVEL=500");
        EXPECT_EQ(trimmed(overlay.at(6)), " 2026/12/12/ 0 VT 12 UTC SAT 12 DEC 2026--TEMP &");

        // An LWT of its own still places it.
        request("LWT", 1);
        // 700 appears in neither earlier picture, so finding it on row 2 proves that this overlay
        // wrote there, over LEVEL=850.
        fetched(12, -999, " 700", "-999");
        EXPECT_EQ(picture(1, '&').at(2).substr(0, 14), " SMPA:LVL= 700");
    }
}

TEST_F(TitleLines, RequestsWithoutAFieldRecordAreRefused) {
    request("LPL", 2);
    request("LTM", 1);
    CNTBLK.FLDRSW = true; // the record file holds no record
    const auto shown = picture();
    // The refused codes are joined in the order of the requests, LPL then LTM, not in the order of
    // their lines.
    EXPECT_EQ(trimmed(shown.at(3)), " LABELS REQUESTED BUT NOT ALLOWED LPLLTM");
    const auto& log = runlog::captured();
    EXPECT_NE(std::find(log.begin(), log.end(), "wrtlbl: CALL SAVLBL 2"), log.end());
    EXPECT_FALSE(PRVSET);
}

TEST_F(TitleLines, NoDefaultLinesFromLndfUntilLdef) {
    request("LND", 1);
    fetched(12, -999, " 850", "-999");
    const auto first = picture();
    // The map is sorted by row, so rbegin() is the lowest row on the picture; the empty() test
    // comes first because an empty map has no last element.
    EXPECT_TRUE(first.empty() || first.rbegin()->first < 2); // only row 0 is cleared
    fetched(12, -999, " 850", "-999");
    // No new request is made here, so the missing rows show that the switch lasts beyond the
    // picture that set it.
    const auto second = picture();
    EXPECT_FALSE(second.count(2));
    EXPECT_FALSE(second.count(3));

    request("LDE", 1);
    fetched(12, -999, " 850", "-999");
    const auto third = picture();
    EXPECT_EQ(third.at(2).substr(0, 10), " SMPA:LVL=");

    // A label reset also ends it.
    request("LND", 1);
    // This picture acts on the LND request. Without it the reset might only discard a waiting
    // request, and the test would not show that it ends the switch itself.
    picture();
    RSETLBL();
    EXPECT_TRUE(picture().count(2));
}

TEST_F(TitleLines, StatisticsSwitchOffLeavesTwoLines) {
    STSBLK.statistics = false;
    fetched(12, -999, " 850", "-999");
    const auto shown = picture();
    EXPECT_TRUE(shown.count(2));
    EXPECT_TRUE(shown.count(3));
    EXPECT_FALSE(shown.count(4));
}

TEST_F(TitleLines, NoLabelsKeepThePageOpenButShowTheCaption) {
    request("LPL", 1);
    fetched(12, -999, " 850", "-999");
    MSCBLK.ENSPRBLTY = true;
    PNLBLK.height = 520;
    // 520 / 13 = 40 rows, numbered 0 to 39, so row 38 is the last but one.
    PNLBLK.row_height = 13; // 40 rows: the caption goes on row 38
    // The temporary stream closes at the end of the statement, so the record is on disk before the
    // picture reads it. Its hour 12 and TEMP match the fetched field.
    std::ofstream(resolve("ENSPROB.DSP")) << "  12 TEMP     0002 1       0.00000        5.00000\n";
    const auto shown = picture(0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(trimmed(shown.at(38)), "Probability of event below lower limit       0.000");

    // The page stays open and the next picture starts a fresh collection.
    std::array<unsigned char, 136> header{};
    std::ifstream(resolve("NIMBLBL.DAT"), std::ios::binary)
        .read(reinterpret_cast<char*>(header.data()), header.size());
    EXPECT_EQ(get_i32(header.data() + 2), 2); // the open page is still the first
    // The LPL request is used up although its text was never drawn, so it cannot turn up on the
    // next picture.
    EXPECT_EQ(LBLCOM.LBLNRQ, 0);
    EXPECT_FALSE(CNTBLK.FLDRSW);
}

TEST_F(TitleLines, EnsembleCaptionByKind) {
    // Kind 1 prints the first limit, kind 2 the second and kind 3 both. The hour 6 TEMP record
    // comes first on purpose: asking for hour 12 must pass over it and give -10.000, while asking
    // for HGHT at hour 6 goes on to the hour 12 record and gives 200.000.
    std::ofstream(resolve("ENSPROB.DSP")) << "   6 TEMP     0002 2       1.00000        2.00000\n"
                                          << "  12 HGHT     0002 2     100.00000      200.00000\n"
                                          << "  12 TEMP     0002 1     -10.00000        0.00000\n"
                                          << "  12 PMSL     0002 3     990.00000     1010.00000\n"
                                          << "  12 UGRD     0002 2      10.00000       20.00000\n"
                                          << "  12 VGRD     0002 7      10.00000       20.00000\n";
    struct Case {
        int32_t hour;
        const char* field;
        std::string caption;
    };
    const Case cases[] = {
        {12, "TEMP", "Probability of event below lower limit     -10.000"},
        {12, "UGRD", "Probability of event above upper limit      20.000"},
        {12, "PMSL", "Probability of event between lower and upper limits     990.000  1010.000"},
        {12, "VGRD", ""}, // unknown kind
        {12, "DWPT", ""},
        {6, "HGHT", "Probability of event above upper limit     200.000"}, // from the hour on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(ensemble_caption(c.hour, C10(c.field)), c.caption);
    }
    std::filesystem::remove(resolve("ENSPROB.DSP"));
    // A missing file gives an empty caption, the same as a field without a record, and looking for
    // it must not create it.
    EXPECT_EQ(ensemble_caption(12, C10("TEMP")), "");
    EXPECT_FALSE(std::filesystem::exists(resolve("ENSPROB.DSP")));
}

} // namespace
} // namespace nimbo
