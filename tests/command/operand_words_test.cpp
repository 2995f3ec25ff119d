/*
 * Takes command lines apart into words and checks what the operand words do to them, first on the
 * word list alone and then through whole lines run on sample data. The first tests split a line
 * and call the rewriting and the form choice directly. The fixture after them replaces two drawing
 * routes with recorders, so a line runs its usual path and its grid, contour limits and label
 * requests can be read afterwards. Levels, hours and stored grids carry over from line to line
 * inside a test, so the order of the lines matters. The last tests record label requests directly.
 */
#include "command/operand_words.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "command/draw_routes.h"
#include "command/executor.h"
#include "command/followup.h"
#include "command/label_words.h"
#include "command/records.h"
#include "command/words.h"
#include "core/console/run_outcome.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "pgdwriter/sample.h"
#include "sample_line_test.h"
#include "shell/records.h"
#include "support/kit_state.h"

using namespace nimbo;

namespace {

// The words of a line, joined by their delimiters ("A B&C").
std::string joined(std::span<const C10> words, std::span<const char> delims, int32_t n) {
    std::string out;
    for (int32_t k = 0; k < n; ++k) {
        out += words[static_cast<std::size_t>(k)].trimmed();
        const char d = delims[static_cast<std::size_t>(k)];
        // A blank delimiter after the last word is dropped, while any other one is kept, so a
        // trailing "&" shows up in the comparison.
        if (k + 1 < n || d != ' ') out += d;
    }
    return out;
}

TEST(OperandWords, OperatorsRepeatTheirOperandsOnce) {
    struct Case {
        const char* line;
        const char* rewritten;
    };
    const Case cases[] = {
        {"TMDF TEMP", "TMDF TEMP FHR2 TEMP FHR1"},
        {"DUMP TMTN TEMP SFHS 12 24", "DUMP TMTN TEMP SFHS 12 24 FHR2 TEMP SFHS 12 24 FHR1"},
        {"LYSM HGHT&", "LYSM HGHT LVL2 HGHT LVL1&"}, // the last delimiter moves to the end
        {"ANOMLY30 TEMP 850", "ANOMLY30 TEMP 850 CLIMO30 TEMP 850"},
        {"TEMP TMAV", "TEMP TMAV FHR2 FHR1"},
        {"TEMP HGHT", "TEMP HGHT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WordList l;
        int32_t n = 0;
        CONVSTRG2CMD(C555(c.line), l.words, l.delims, n);
        // The splitter's count is one more than the number of words. The rewriting takes the count
        // by reference and raises it: "TMDF TEMP" goes in as 2 words and comes out as 5.
        int32_t nwords = n - 1;
        ASSERT_TRUE(rewrite_operators(l.words, l.delims, nwords));
        EXPECT_EQ(joined(l.words, l.delims, nwords), c.rewritten);
    }
    // A rewrite that does not fit the slots is refused.
    WordList l;
    int32_t n = 0;
    // Only six words go in, so the line itself fits; it is the repeated operands that outgrow the
    // slots.
    CONVSTRG2CMD(C555("TMDF TMDF TMDF TMDF TMDF TEMP"), l.words, l.delims, n);
    int32_t nwords = n - 1;
    EXPECT_FALSE(rewrite_operators(l.words, l.delims, nwords));
}

TEST(OperandWords, OperatorsTakeTheirFormFromTheStack) {
    // The number is the count of grids on the stack: 2 gives the scalar form, 4 the form for two
    // vector pairs. With 3, or with a word that is no operator, the word comes back unchanged.
    EXPECT_EQ(layer_time_form(C10("TMDF"), 2), "SDIF");
    EXPECT_EQ(layer_time_form(C10("ANOMLY60"), 4), "VDIF");
    EXPECT_EQ(layer_time_form(C10("LYAV"), 4), "VAVR");
    EXPECT_EQ(layer_time_form(C10("TMTN"), 2), "STND");
    EXPECT_EQ(layer_time_form(C10("TMTN"), 3), "TMTN"); // goes on down the chain
    EXPECT_EQ(layer_time_form(C10("TEMP"), 2), "TEMP");
}

// Groups on the sample (500 hPa, hour 12), with a scalar driver that keeps
// what it was given to draw.
class OperandRunTest : public nimbo::testing::SampleLineTest {
  protected:
    void SetUp() override {
        SampleLineTest::SetUp();
        DrawRoutes& r = draw_routes();
        r.doqcon = [this](float* grid, int32_t&, int32_t&, std::span<const int32_t>, const C8&,
                          const C8&, char) {
            // Grid and limits are copied while the group is being drawn, because limits given on a
            // line are back at their defaults once it has ended.
            drawn.assign(grid, grid + GRDSTK.points());
            low = PNLBLK.contour_low;
            high = PNLBLK.contour_high;
            mode = PNLBLK.contour_mode;
            config = PNLBLK.contour_config.trimmed();
        };
        r.wrtlbl = [this](int32_t, DrawRoutes::Words, DrawRoutes::Delims, int32_t, float, float,
                          float, float) {
            // Cleared on each call, so the list holds the last call's requests alone, each as code
            // and row: "LTM" with row 1 becomes "LTM1".
            requests.clear();
            for (int k = 0; k < LBLCOM.LBLNRQ; ++k)
                requests.push_back(LBLCOM.LBLCOD[static_cast<std::size_t>(k)].str() +
                                   std::to_string(LBLCOM.LBLROW[static_cast<std::size_t>(k)]));
        };
    }
    // The grid a line draws; empty when the line failed.
    std::vector<float> grid_of(const char* line) {
        // Emptied first, so a line that draws nothing cannot hand back the grid of the line
        // before.
        drawn.clear();
        const LineStatus st = run(line);
        EXPECT_EQ(st, kNoFailure) << line;
        return drawn;
    }
    std::vector<float> drawn;
    float low = 0, high = 0;
    int32_t mode = -1;
    std::string config;
    std::vector<std::string> requests;
};

TEST_F(OperandRunTest, TimeOperatorsFetchBothHoursAndCombineThem) {
    const std::vector<float> t12 = grid_of("TEMP F012");
    const std::vector<float> t24 = grid_of("TEMP F024");
    // The line before left the hour at 24. Setting it back to 12 here is what the check of the
    // request's own hour further down rests on.
    ASSERT_EQ(run("F012"),
              kNoFailure); // an hour word alone sets the hour: nothing to draw, no failure
    // Drops earlier messages, so the one looked for must come from the TMDF line.
    runlog::clear_captured();
    const std::vector<float> diff = grid_of("TMDF TEMP FHRS 12 24");
    EXPECT_TRUE(runlog::captured_contains(" WRITE COMMAND SET"));
    const std::vector<float> tend = grid_of("TMTN TEMP FHRS 12 24");
    ASSERT_EQ(diff.size(), t12.size());
    ASSERT_EQ(tend.size(), t12.size());
    for (std::size_t k = 0; k < t12.size(); k += 97) {
        EXPECT_NEAR(diff[k], t24[k] - t12[k], 1e-4f) << k;
        // The tendency is per second: 12 hours are 43200 seconds, so a change of 4.32 gives
        // 0.0001, hence the much tighter tolerance.
        EXPECT_NEAR(tend[k], (t24[k] - t12[k]) / 43200.0f, 1e-8f) << k;
    }
    EXPECT_EQ(SPCBLK.IFHR, 12); // the request's own hour is untouched

    // A wind pair on both sides: the vector difference, drawn as a pair.
    ASSERT_EQ(run("TMDF WIND FHRS 12 24"), kNoFailure);
    // Two grids, not one, show that the difference kept both wind components.
    EXPECT_EQ(EXCBLK.previous_count, 2);
    // Three grids: no form, the operator ends at the field fetch.
    EXPECT_EQ(run("TMDF TEMP HGHT OMEG FHRS 12 24"), kGroupDrewNothing);
}

TEST_F(OperandRunTest, LayerWordsAndConstants) {
    const std::vector<float> z850 = grid_of("HGHT 850");
    const std::vector<float> z500 = grid_of("HGHT 500"); // a level word lasts
    const std::vector<float> thick = grid_of("HGHT LDIF LAYR 850 500");
    const std::vector<float> layered = grid_of("LYDF HGHT LAYR 850 500");
    for (std::size_t k = 0; k < z500.size(); k += 89) {
        EXPECT_NEAR(thick[k], z500[k] - z850[k], 0.05f) << k;
        EXPECT_NEAR(layered[k], z500[k] - z850[k], 0.05f) << k;
    }
    EXPECT_EQ(SPCBLK.LVL, " 500");

    const std::vector<float> by_zero = grid_of("SDVC 0 HGHT");
    // Checked before the next test because all_of is true for an empty range, which would let a
    // line that drew nothing pass.
    ASSERT_FALSE(by_zero.empty());
    EXPECT_TRUE(std::all_of(by_zero.begin(), by_zero.end(),
                            [](float v) { return is_missing(v); })); // no value
    // With no level word here the 500 still in force applies, so the result can be compared with
    // z500.
    const std::vector<float> half = grid_of("SDVC 2 HGHT");
    EXPECT_FLOAT_EQ(half[10], z500[10] / 2);
    const std::vector<float> less = grid_of("SSBC 1E2 HGHT");
    EXPECT_FLOAT_EQ(less[10], z500[10] - 100);

    // SADC below has no number after it, so it asks for one and takes this scripted answer.
    script_followup_answer("5");
    const std::vector<float> more = grid_of("SADC HGHT");
    EXPECT_FLOAT_EQ(more[10], z500[10] + 5);
    EXPECT_TRUE(runlog::captured_contains("S/VADC - INPUT CONSTANT TO ADD ->"));
    // An answer that is no number is refused, never taken as some value.
    script_followup_answer("");
    // Clears earlier reasons, since the list is compared as a whole.
    outcome::clear();
    EXPECT_EQ(run("SADC HGHT"), kGroupDrewNothing);
    EXPECT_EQ(outcome::reasons(), std::vector<std::string>{"SADC REFUSED - NO NUMBER WAS GIVEN"});
    EXPECT_EQ(run("SADC"), kGroupDrewNothing); // nothing to add to
    EXPECT_EQ(run("VADC 1 HGHT"), kGroupDrewNothing);
    EXPECT_EQ(run("GWFS 5X HGHT"), kGroupDrewNothing);
}

TEST_F(OperandRunTest, LimitsLastOneGroup) {
    grid_of("GTLT 0 100 RELH");
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 100.0f);
    // The drawing saw 0, but the shared record is already back at its open limit when the line
    // returns.
    EXPECT_EQ(PNLBLK.contour_low, -9.0e31f);
    grid_of("RELH");
    EXPECT_EQ(high, 9.0e31f);
    grid_of("GRTN 10 RELH");
    // The limit lies just above 10. The comparison allows 4 float steps, about 0.000004 here, so a
    // plain 10 would fail.
    EXPECT_FLOAT_EQ(low, 10.00001f);
}

TEST_F(OperandRunTest, FlagWordsReachTheDrawing) {
    grid_of("CTFC CFCTEST TEMP");
    EXPECT_EQ(mode, 4);
    EXPECT_EQ(config, "CFCTEST");

    grid_of("LTM1 TEMP");
    EXPECT_EQ(requests, (std::vector<std::string>{"LTM1"}));
}

TEST_F(OperandRunTest, StoredGridsComeBack) {
    const std::vector<float> t = grid_of("TEMP");
    // Storing was the group's work: nothing is left to draw, and that is
    // no failure.
    ASSERT_EQ(run("WSTOS07 TEMP"), kNoFailure);
    // Compared exactly, without a tolerance: storing and reading back must not change a value.
    EXPECT_EQ(grid_of("RSTOS07"), t);
    EXPECT_EQ(run("RSTOS08"), kGroupDrewNothing); // no such file
    ASSERT_EQ(run("WSTOV03 WIND"), kNoFailure);
    ASSERT_EQ(run("RSTOV03"), kNoFailure);
    EXPECT_EQ(EXCBLK.previous_count, 2);
}

TEST_F(OperandRunTest, ATropopauseLevelCountsOnceAFileHasOne) {
    EXPECT_EQ(run("DUMP PRES TROP"), kGroupDrewNothing); // "TROP" is fetched and not found
    pgdwriter::FileSpec spec = pgdwriter::sample_spec();
    // Gives hours 0, 6, 12, 18 and 24 a field, so the hour in force finds one.
    for (int16_t hour = 0; hour <= 24; hour += 6)
        spec.fields.push_back(pgdwriter::formula_field(
            "PRES", "TROP", hour, [](const pgdwriter::Point&) { return 25000.0; }));
    ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "TROP.PGD", spec).ok);
    ASSERT_EQ(run("OPEN TROP.PGD"), kNoFailure);
    EXPECT_EQ(run("DUMP PRES TROP"), kNoFailure);
    EXPECT_EQ(SPCBLK.LVL, "TROP");
}

using LabelRequests = nimbo::testing::KitTest;

TEST_F(LabelRequests, RecordedUpToTwelveAndByDisplay) {
    LBLCMD(C3("LLL"), 2);
    EXPECT_EQ(LBLCOM.LBLNRQ, 0);
    EXPECT_TRUE(runlog::captured_contains("LLL#/LSN# NOT ALLOWED WITH PLAN VIEW"));
    EXPECT_EQ(clock_.slept(), std::chrono::milliseconds(2630)); // the message stays 3 seconds
    LBLCMD(C3("LPL"), 3);
    LBLCMD(C3("LND"), 1);
    for (int k = 0; k < 10; ++k)
        LBLCMD(C3("LTM"), k + 1);
    // One LPL, one LND and ten LTM make 12, so the last LTM, with row 10, sits at index 11.
    ASSERT_EQ(LBLCOM.LBLNRQ, 12);
    EXPECT_EQ(LBLCOM.LBLCOD[0], "LPL");
    EXPECT_EQ(LBLCOM.LBLROW[0], 3);
    EXPECT_EQ(LBLCOM.LBLCOD[1], "LND");
    EXPECT_EQ(LBLCOM.LBLROW[11], 10);
    LBLCMD(C3("LMN"), 4);
    EXPECT_EQ(LBLCOM.LBLNRQ, 12);
    // The 12 after the code is the maximum, not the row, which was 4.
    EXPECT_TRUE(runlog::captured_contains("TOO MANY LABEL REQUESTS. CMD,MAX=  LMN12"));

    // Resetting the count is enough to reuse the slots: the LLL accepted below overwrites the LPL
    // in the first one.
    LBLCOM.LBLNRQ = 0;
    // With a section size set the rules swap: LPL and LFL are refused and LLL, refused in plan
    // view, is recorded.
    MODBLK.xsect_size = 7;
    LBLCMD(C3("LPL"), 3);
    LBLCMD(C3("LFL"), 3);
    LBLCMD(C3("LLL"), 2);
    EXPECT_EQ(LBLCOM.LBLNRQ, 1);
    EXPECT_TRUE(runlog::captured_contains("LPL#/LFL# NOT ALLOWED WITH TIME/CROSS SECTION"));
    EXPECT_EQ(LBLCOM.LBLCOD[0], "LLL");
}

} // namespace
