/*
 * Runs command macros, text files of lines under MACROS, and checks which word groups reach the
 * executor, what the run log says and which status comes back. One fixture records the groups as
 * text instead of drawing them and replaces the clock; the other runs on sample data, where the
 * forecast hour and the chosen parcel are read from shared records. A test writes its macro file,
 * queues any button events the pauses are to find, and then runs the line that calls it. Groups,
 * log and events outlive a single run, so a test clears what it is about to check again.
 */
#include "command/macro.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "command/custom_grid.h"
#include "command/draw_routes.h"
#include "command/followup.h"
#include "core/console/run_outcome.h"
#include "core/format/fortran_format.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "fields/routes.h"
#include "gridfile/records.h"
#include "kit/clock.h"
#include "kit/events.h"
#include "kit/runlog.h"
#include "recording_processor.h"
#include "sample_line_test.h"
#include "shell/records.h"

using namespace nimbo;

namespace {

// The button stays 0 for events that carry none, such as a mouse move or a menu pick.
struct Event {
    int32_t kind;
    int32_t button = 0;
};
const Event kGo{kEventButton, kGoButton}, kStop{kEventButton, kStopButton};

class MacroTest : public nimbo::testing::RecordingProcessorTest {
  protected:
    // The fake clock adds up the waits after failing lines without spending the time. The
    // destructor unhooks it before the clock_ member is destroyed, so no pointer to it is left
    // behind.
    MacroTest() { set_clock(&clock_); }
    ~MacroTest() override { set_clock(nullptr); }

    void macro(const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        folder_.write("MACROS\\" + name + ".CMD", text);
    }
    // Queues the events before the macro starts, addressed to the command pane, so that a pause
    // finds its answer already waiting.
    static void post(const std::vector<Event>& events) {
        for (const Event& e : events) {
            EventMessage m;
            m.win = kCommandPane;
            m.value1 = e.button;
            post_event(e.kind, m);
        }
    }
    // Counts the prompts in the log since it was last cleared. A pause that passes over several
    // events before one ends it therefore counts once.
    static int pauses() {
        const auto& log = runlog::captured();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [](const std::string& l) {
            return l.find(kPausePrompt) != std::string::npos;
        }));
    }

    FakeClock clock_;
};

// An expected group is written as its words joined by commas, each followed by a bar and its
// delimiter. The automatic flag is copied to AUTFLG and stands for an unattended run.
struct PauseCase {
    const char* what;
    std::vector<std::string> lines;
    std::vector<Event> events;
    std::vector<std::string> groups;
    int pauses;
    bool automatic = false;
};

// Cases that pause without any queued event show that an empty queue does not hold the macro up.
// In the loop case four lines draw with three gaps between them; the gap inside LOOP and ENDL has
// no pause, which leaves 2.
TEST_F(MacroTest, PausesBetweenLinesAndTheEventsThatEndThem) {
    const PauseCase cases[] = {
        {"two pauses", {"TEMP", "HGHT", "DWPT"}, {kGo, kGo}, {"TEMP| ", "HGHT| ", "DWPT| "}, 2},
        {"stop at the first", {"TEMP", "HGHT", "DWPT"}, {kStop}, {"TEMP| "}, 1},
        {"one line", {"TEMP"}, {}, {"TEMP| "}, 0},
        {"moves, resizes and paints never advance",
         {"TEMP", "HGHT"},
         {{kEventMouseMove}, {kEventResized}, {kEventExposed}, kStop},
         {"TEMP| "},
         1},
        {"a menu pick goes on", {"TEMP", "HGHT"}, {{kEventMenu}}, {"TEMP| ", "HGHT| "}, 1},
        {"loop block, then pausing again",
         {"LOOP", "TEMP", "HGHT", "ENDL", "DWPT", "PMSL"},
         {},
         {"TEMP| ", "HGHT| ", "DWPT| ", "PMSL| "},
         2},
        {"EMAC stops pausing",
         {"EMAC", "TEMP", "HGHT", "DWPT"},
         {},
         {"TEMP| ", "HGHT| ", "DWPT| "},
         0},
        {"comments and empty lines", {"TEMP", "# note", "", "HGHT"}, {}, {"TEMP| ", "HGHT| "}, 1},
        {"unattended never waits", {"TEMP", "HGHT"}, {kStop}, {"TEMP| ", "HGHT| "}, 1, true},
        {"unattended ENDL", {"LOOP", "TEMP", "ENDL", "HGHT"}, {}, {"TEMP| ", "HGHT| "}, 0, true},
    };
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.what);
        groups.clear();
        runlog::clear_captured();
        clear_events();
        AUTFLG = c.automatic;
        macro("SEQ", c.lines);
        post(c.events);
        EXPECT_EQ(run("SEQ."), kNoFailure);
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(pauses(), c.pauses);
        EXPECT_TRUE(runlog::captured_contains(prompt)); // the line ends with the prompt
        // An attended run must have used up every posted event, including the moves before a stop.
        // An unattended run does not obey the posted stop, so nothing is asked of its queue.
        if (!c.automatic) {
            EXPECT_EQ(pending_events(), 0);
        }
    }
}

// The colon call puts the overlay delimiter on the last word of a line, so TEMP DWPT becomes one
// group ending in "&". AREA and XSCT keep their blank, and LOOP and ENDL produce no group at all.
TEST_F(MacroTest, OverlayCallsGiveEveryLineButLoopAndViewLinesTheOverlay) {
    macro("OVL", {"PLAN", "TEMP DWPT", "LOOP", "AREA WEST", "XSCT", "ENDL"});
    nimbo::ignore_status(run("ovl:"));
    EXPECT_EQ(groups,
              (std::vector<std::string>{"PLAN|&", "TEMP| ,DWPT|&", "AREA| ,WEST| ", "XSCT| "}));
    groups.clear();
    nimbo::ignore_status(run("OVL CMD")); // the word form runs it as "OVL."
    EXPECT_EQ(groups.front(), "PLAN| ");
}

// The tested line stands between TEMP and HGHT, so a recorded HGHT means that the macro went on.
// Only the OTHER. case does: its word reaches the executor with the dot as delimiter, and PMSL
// from the inner file is never seen.
TEST_F(MacroTest, LinesThatEndTheMacro) {
    struct Case {
        const char* line;
        std::vector<std::string> groups;
        bool prompt;
    };
    const Case cases[] = {
        {"OPEN OTHER.PGD", {"TEMP| "}, true}, // before it runs
        {"STOP COMM", {"TEMP| "}, true},
        {"STOP X MAND", {"TEMP| "}, true},
        {"QUIT", {"TEMP| "}, true},
        {"PRNT", {"TEMP| "}, false},
        {"OTHER.", {"TEMP| ", "OTHER|.", "HGHT| "}, true}, // nested macros are not run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        groups.clear();
        runlog::clear_captured();
        macro("ENDS", {"TEMP", c.line, "HGHT"});
        macro("OTHER", {"PMSL"});
        EXPECT_EQ(run("ENDS."), kNoFailure);
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(runlog::captured_contains(prompt), c.prompt);
    }
}

// The recorder fails the word set in failing. Both XYZQ lines fail, but no pause follows the last
// one, so the waits add up to 3 seconds and not 6.
TEST_F(MacroTest, AFailingLineWaitsAndTheMacroGoesOn) {
    failing = "XYZQ";
    macro("F", {"XYZQ", "TEMP", "XYZQ"});
    EXPECT_EQ(run("F."), kGroupDrewNothing); // the last line's status
    EXPECT_EQ(groups, (std::vector<std::string>{"XYZQ| ", "TEMP| ", "XYZQ| "}));
    EXPECT_EQ(clock_.slept(), std::chrono::seconds(3)); // before the first pause only
}

// A macro line of more than 50 words is refused, says why and fails as
// any other line: a longer pause after it, the last line's status.
TEST_F(MacroTest, ALineOfMoreThanFiftyWordsIsRefusedAndTheMacroGoesOn) {
    // 51 words is one over the limit. The line stands second and last: the second place shows that
    // HGHT still runs, the last that its status becomes the macro's.
    std::string long_line;
    for (int k = 0; k < 51; ++k)
        long_line += "DWPT ";
    macro("LONG", {"TEMP", long_line, "HGHT", long_line});
    EXPECT_EQ(run("LONG."), kGroupTooLong);
    EXPECT_EQ(groups, (std::vector<std::string>{"TEMP| ", "HGHT| "}));
    EXPECT_TRUE(runlog::captured_contains("COMMAND LINE TOO LONG - AT MOST 50 WORDS; IT HAS 51"));
    EXPECT_EQ(clock_.slept(), std::chrono::seconds(3));
}

// A macro line that calls a macro runs no macro: its word goes on as a
// field's, and where that fails the call is named as the reason.
TEST_F(MacroTest, AMacroLineThatCallsAMacroFailsNamingTheCall) {
    // INNER has a real file, so HGHT among the groups would show that the inner macro ran. Failing
    // the word is what brings out a reason; the outcome is cleared first so that exactly the two
    // calls are counted.
    failing = "INNER";
    macro("INNER", {"HGHT"});
    macro("OUTER", {"TEMP", "INNER.", "INNER:", "PMSL"});
    outcome::clear();
    nimbo::ignore_status(run("OUTER."));
    EXPECT_EQ(groups, (std::vector<std::string>{"TEMP| ", "INNER|.", "INNER|:", "PMSL| "}));
    const std::vector<std::string> reasons = outcome::reasons();
    ASSERT_EQ(reasons.size(), 2u);
    EXPECT_EQ(reasons[0], "THE MACRO LINE \"INNER.\" FAILED: INNER. CALLS THE MACRO "
                          "MACROS\\INNER.CMD, AND A MACRO'S LINES RUN NO MACRO");
    EXPECT_NE(reasons[1].find("INNER: CALLS THE MACRO"), std::string::npos) << reasons[1];
}

TEST_F(MacroTest, MissingEmptyAndRefusedMacros) {
    // These two files exist, so the names are refused for their path separator or wildcard and not
    // because nothing is there.
    folder_.write("MACROS\\A\\B.CMD", "TEMP\n");
    folder_.write("MACROS\\X*Y.CMD", "TEMP\n");
    for (const char* line : {"NOSUCH.", "A\\B.", "A/B.", "X*Y.", ">"}) {
        SCOPED_TRACE(line);
        runlog::clear_captured();
        EXPECT_EQ(run(line), kMacroMissing);
        EXPECT_TRUE(runlog::captured_contains("***** NO COMMAND MACRO FILE TO OPEN!!!"));
        EXPECT_TRUE(runlog::captured_contains("ERROR - UNABLE TO FIND MACROS\\"));
        EXPECT_FALSE(runlog::captured_contains(prompt));
    }
    // A macro without a line to run is no missing macro: it succeeds and still ends with the
    // prompt.
    macro("EMPTY", {});
    macro("NOTES", {"# one", "", "   # two"});
    for (const char* line : {"EMPTY.", "NOTES."}) {
        runlog::clear_captured();
        EXPECT_EQ(run(line), kNoFailure);
        EXPECT_TRUE(runlog::captured_contains(prompt));
    }
    EXPECT_TRUE(groups.empty());
}

// The file name is in lower case and the call in upper case. In ".:" the dot is the name and the
// colon its delimiter, and it finds the file of four bangs.
TEST_F(MacroTest, NamesResolveWithoutRegardToCaseAndADotRunsTheMacroOfBangs) {
    folder_.write("MACROS\\plan.cmd", "TEMP\n");
    folder_.write("MACROS\\!!!!.CMD", "HGHT\n");
    nimbo::ignore_status(run("PLAN."));
    nimbo::ignore_status(run(".:"));
    EXPECT_EQ(groups, (std::vector<std::string>{"TEMP| ", "HGHT| "}));
}

TEST_F(MacroTest, LinesEndAtCrOrLfAndTheMacroReadsAtMostItsLimit) {
    // Covers a lone CR, CR LF, an empty line between two LFs and a last line with no ending.
    folder_.write("MACROS\\CR.CMD", "TEMP\rHGHT\r\nDWPT\n\nPMSL");
    nimbo::ignore_status(run("CR."));
    EXPECT_EQ(groups, (std::vector<std::string>{"TEMP| ", "HGHT| ", "DWPT| ", "PMSL| "}));

    groups.clear();
    std::vector<std::string> lines(kMacroLines - 1, "# filler");
    lines.insert(lines.end(), {"TEMP", "HGHT"});
    macro("LONG", lines);
    nimbo::ignore_status(run("LONG."));
    EXPECT_EQ(groups, (std::vector<std::string>{"TEMP| "})); // line 9999 is the last read
}

TEST_F(MacroTest, CustomGridAndAnimationMacrosGoToTheirOwnWords) {
    // Custom-grid lines at the top set the grid; further down they are passed over.
    macro("GRID",
          {"# top", "CSTMGRID NPST 60 -100 30", "TEMP", "CSTMGRID LTLN 40 -100 20", "HGHT"});
    EXPECT_EQ(run("GRID."), kNoFailure);
    EXPECT_EQ(groups, (std::vector<std::string>{"TEMP| ", "HGHT| "}));
    EXPECT_TRUE(KGDBLK.CGRFLG);
    // The value comes from the NPST line at the top; had the LTLN line after TEMP been obeyed, it
    // would have been replaced.
    EXPECT_EQ(KGDBLK.custom_KGDS[kgds::kProjection], 5);
    // A grid that cannot be made ends the macro before its first line: no
    // line runs on the wrong grid. A missing file also leaves out the prompt.
    groups.clear();
    macro("BAD", {"CSTMGRID LTLN 40 -100 0", "TEMP"});
    EXPECT_EQ(run("BAD."), handed_on<LineStatus>(kCustomGridRefused));
    macro("GONE", {"CSTMGRID GONE.GRD", "TEMP"});
    runlog::clear_captured();
    EXPECT_EQ(run("GONE."), handed_on<LineStatus>(kCustomGridMissing));
    EXPECT_FALSE(runlog::captured_contains(prompt));
    EXPECT_TRUE(groups.empty());
    // Neither the refused grid nor the missing file has touched the custom grid set by the first
    // macro.
    EXPECT_EQ(KGDBLK.custom_KGDS[kgds::kProjection], 5);

    // An animation macro is handed over whole: the animation reads it.
    std::vector<std::string> handed;
    // Stands in for the animation and notes its arguments. The first word it gets is the macro's
    // name, ANI, not ANMA, and the line count is the reading limit, not the three lines written.
    draw_routes().animation = [&](GrdStk&, std::span<C10> words, std::span<char>, int32_t&,
                                  int32_t&, int16_t& from_macro, int16_t& kind, int32_t lines) {
        handed.push_back(words[0].trimmed() + " " + std::to_string(from_macro) + " " +
                         std::to_string(kind) + " " + std::to_string(lines));
    };
    macro("ANI", {"# frames", "ANMA TEMP", "HGHT"});
    EXPECT_EQ(run("ANI."), kNoFailure);
    // The route table is shared and the lambda refers to a local vector, so the standard routes
    // must be back before the test ends.
    draw_routes() = DrawRoutes::standard();
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(handed, (std::vector<std::string>{"ANI 1 2 9999"}));
}

// The rerun words on the sample, whose hours run 0, 6, 12, ...
using MacroSampleTest = nimbo::testing::SampleLineTest;

// Each word starts from the hour the one before it left: 12 goes on to 18, "^" stays there, and
// two steps back give 12 and 6.
TEST_F(MacroSampleTest, RerunWordsRunTheLastMacroAnHourOnBackOrTheSame) {
    folder_.write("MACROS\\PLAN.CMD", "HGHT\n");
    ASSERT_EQ(run("PLAN."), kNoFailure);
    EXPECT_EQ(SPCBLK.IFHR, 12);
    for (const auto& [word, hour] :
         std::vector<std::pair<const char*, int>>{{">", 18}, {"^", 18}, {"<", 12}, {"<", 6}}) {
        runlog::clear_captured();
        ASSERT_EQ(run(word), kNoFailure) << word;
        EXPECT_EQ(SPCBLK.IFHR, hour) << word;
        EXPECT_TRUE(runlog::captured_contains("OPENING COMMAND FILE MACROS\\PLAN.CMD"));
        EXPECT_TRUE(runlog::captured_contains("FHR=" + fmt_i(hour, 4))) << word;
    }
}

// The parcel words hold for every field of their group wherever they
// stand, and a macro line of them alone for the lines after it: the
// stability grids are formed with the parcel the words chose.
TEST_F(MacroSampleTest, ParcelWordsHoldWhereverTheyStand) {
    std::vector<int32_t> seen;
    FieldRoutes& f = field_routes();
    // Notes the parcel in force when a stability grid is asked for, then fills the grid with ones
    // and reports success so that the line can finish without the real computation.
    f.getstab = [&seen](const C10&, float* g, int32_t nx, int32_t ny, int32_t, const C4&, int16_t,
                        int32_t, FieldStatus& st) {
        seen.push_back(PCLBLK.parcel);
        std::fill(g, g + static_cast<std::ptrdiff_t>(nx) * ny, 1.0f);
        st = kNoFailure;
    };
    // MUSI alone on its line holds for the CPOS after it, giving 0; MLSI then replaces it for the
    // last CPOS, giving 2.
    folder_.write("MACROS\\MU.CMD", "MUSI\nDUMP CPOS\nMLSI VTMP\nCPOS\n");
    struct Case {
        const char* line;
        std::vector<int32_t> parcels;
    };
    const Case cases[] = {
        {"DUMP CPOS MUSI", {0}}, {"MUSI DUMP CPOS", {0}}, {"MLSI SSUM CPOS CPOS", {2, 2}},
        {"DUMP CPOS", {1}}, // each line starts with the surface parcel
        {"MU.", {0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        seen.clear();
        EXPECT_EQ(run(c.line), kNoFailure);
        EXPECT_EQ(seen, c.parcels);
    }
    // VTMP in the macro, the last case run, switched this on, and it is still on after the macro
    // has ended.
    EXPECT_TRUE(PCLBLK.virtual_temp);
    field_routes() = FieldRoutes::standard();
}

} // namespace
