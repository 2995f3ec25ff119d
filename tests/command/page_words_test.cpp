// The print option and the page, picture and area words of the flag words.
#include <gtest/gtest.h>

// Before the kit, whose Qt headers define "slots".
#include "command/statuses.h"
#include "sample_line_test.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "command/flag_words.h"
#include "command/followup.h"
#include "command/print_options.h"
#include "command/words.h"
#include "core/console/run_outcome.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "core/state/run_flags.h"
#include "graphics/colours.h"
#include "graphics/pages.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "kit/paths.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "maps/records.h"
#include "maps/savedmaps.h"
#include "shell/records.h"
#include "support/kit_state.h"
#include "support/program_run.h"

namespace nimbo {
namespace {

namespace fs = std::filesystem;

class PageWords : public testing::KitTest {
  protected:
    PageWords() {
        std::ofstream(folder_.path() / "CURRLEV.DSP", std::ios::binary) << " 500";
        stack_.allocate(4, 3);
        open_window(kMainWindow, 400, 300);
        SETGRAPHICSPARMS();
        clear_followup_script();
    }
    ~PageWords() override {
        DRWSTP();
        clear_followup_script();
    }
    struct Outcome {
        nimbo::FlagStatus result = nimbo::FlagStatus::from_number(-1);
        int32_t consumed = -1;
    };
    // FLGSET on word `index` of the line, as the executor calls it first.
    Outcome flag(const char* line, int32_t index, int16_t ngrid = 0) {
        int32_t n = 0;
        list_ = WordList();
        CONVSTRG2CMD(C555(line), list_.words, list_.delims, n);
        Outcome o;
        FLGSET(stack_, 4, 3, ngrid, list_.words, list_.delims, index, o.consumed, o.result, 10);
        return o;
    }
    static bool page_file_exists(const char* name) {
        return fs::exists(resolve(std::string("PRTFIL\\") + name + ".SVG"));
    }
    static bool logged(const std::string& text) { return runlog::captured_contains(text); }

    GrdStk stack_;
    WordList list_;
};

TEST_F(PageWords, PrintOptionChangesAndWhatItStartsAndStops) {
    // Asked for: the current option in the prompt, the answer's letter.
    script_followup_answer("s");
    SETPOPT(C10(), 1);
    EXPECT_TRUE(logged("Option status: P  --Type first letter of option (NPSD) or [Enter] to "
                       "QUIT-->"));
    EXPECT_EQ(PAGOPT.option, 'S');
    // The letter is a given word's fourth character; other letters and an
    // empty answer change nothing.
    for (const char* word : {"P", "NONX", "   "}) {
        SETPOPT(C10(word), 1);
        EXPECT_EQ(PAGOPT.option, 'S') << word;
    }
    // I is taken as P, which starts the print page.
    script_followup_answer("I");
    SETPOPT(C10(), 1);
    EXPECT_EQ(PAGOPT.option, 'P');
    EXPECT_EQ(PAGUNT, 1);
    EXPECT_EQ(PAGOPT.current.str(), "&PRT");
    EXPECT_TRUE(page_file_exists("&PRT"));

    // The option in force again: no clearing, no file handling.
    folder_.write("&PRT", "kept");
    {
        Recorder rec;
        SETPOPT(C10("NONP"), 1);
        EXPECT_EQ(rec.count("WindowClear"), 0u);
    }
    EXPECT_EQ(PAGUNT, 1);
    EXPECT_TRUE(fs::exists(resolve("&PRT")));

    // Away from P: the page stops and the program folder's &PRT goes.
    SETPOPT(C10("   N"), 1);
    EXPECT_EQ(PAGUNT, 0);
    EXPECT_FALSE(fs::exists(resolve("&PRT")));
    EXPECT_TRUE(page_file_exists("&PRT"));

    // P after N: the page in progress stops, MENU.SVG goes, &PRT starts.
    DRWPAG("MENU");
    PLOT(0.5f, 0.5f, 3);
    script_followup_answer("p");
    SETPOPT(C10(), 1);
    EXPECT_FALSE(page_file_exists("MENU"));
    EXPECT_EQ(PAGUNT, 1);
    EXPECT_EQ(PAGOPT.current.str(), "&PRT");
}

TEST_F(PageWords, SaveNamesThePageByThePrintOption) {
    const struct {
        char option;
        const char* line;
        int32_t index;
        const char* answer;
        nimbo::FlagStatus result;
        const char* page; // the page started, or nullptr
    } cases[] = {
        {'S', "SAVE ABCD", 2, "", nimbo::kFlagStop, "ABCD"},
        {'S', "SAVE", 1, "", nimbo::kFlagFailed, nullptr},
        {'D', "SAVE", 1, "", nimbo::kFlagStop, "!AAB"},
        {'P', "SAVE", 1, "", nimbo::kFlagFailed, nullptr},
        {'P', "SAVE", 1, "wxyz123", nimbo::kFlagStop, "WXYZ"},
        {'N', "SAVE abcdef", 2, "", nimbo::kFlagStop, "ABCD"},
        {'I', "SAVE", 1, "", nimbo::kFlagFailed, nullptr},
        {'S', "SAVE A.BC", 2, "", nimbo::kFlagFailed, nullptr},
        {'S', "TEMP SAVE", 2, "", nimbo::kFlagFailed, nullptr},
        {'S', "SAVM", 1, "", nimbo::kFlagHandled, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.option) + " " + c.line);
        PAGOPT.option = c.option;
        if (*c.answer) script_followup_answer(c.answer);
        EXPECT_EQ(flag(c.line, c.index).result, c.result);
        EXPECT_EQ(PAGUNT, c.page ? 1 : 0);
        if (c.page) {
            EXPECT_EQ(PAGOPT.current.trimmed(), c.page);
            EXPECT_TRUE(page_file_exists(c.page));
        }
        DRWSTP();
        clear_followup_script();
    }
    EXPECT_TRUE(logged("ERROR - PAGE NAME NOT ALLOWED"));
    // With grids stacked SAVE takes its name word and the walk goes on.
    PAGOPT.option = 'S';
    const Outcome o = flag("SAVE ABCD", 2, 1);
    EXPECT_EQ(o.result, nimbo::kFlagHandled);
    EXPECT_EQ(o.consumed, 1);
}

TEST_F(PageWords, EndShowAndEraseWords) {
    PAGOPT.option = 'N';
    DRWPAG("ABCD");
    CLRSTA.palette[1] = WRGB(0, 0, 255);
    SETCOLR(2);
    PLOT(0.1f, 0.5f, 3);
    PLOT(0.9f, 0.5f, 2);
    EXPECT_EQ(flag("ENDS", 1).result, nimbo::kFlagFailed);
    EXPECT_EQ(PAGUNT, 0);
    PAGOPT.option = 'S';
    EXPECT_EQ(flag("ENDS", 1).result, nimbo::kFlagHandled);
    EXPECT_EQ(flag("ENDM", 1).result, nimbo::kFlagHandled);
    EXPECT_EQ(flag("REST", 1).result, nimbo::kFlagFailed);

    const struct {
        const char* line;
        int32_t index;
        int16_t ngrid;
        nimbo::FlagStatus result;
        int32_t consumed;
    } shows[] = {{"ABCD;", 1, 0, nimbo::kFlagHandled, 0},
                 {"REST ABCD", 2, 0, nimbo::kFlagStop, 0},
                 {"REST ABCD", 2, 1, nimbo::kFlagHandled, 1}};
    for (const auto& s : shows) {
        SCOPED_TRACE(s.line);
        Recorder rec;
        const Outcome o = flag(s.line, s.index, s.ngrid);
        EXPECT_EQ(o.result, s.result);
        EXPECT_EQ(o.consumed, s.consumed);
        EXPECT_EQ(rec.count("IGrLoadImage"), 1u);                              // the background
        EXPECT_EQ(window_image(kMainWindow).pixel(200, 149), qRgb(0, 0, 255)); // its line
        CLRSCRN();
    }

    Recorder rec;
    EXPECT_EQ(flag("ERAS", 1).result, nimbo::kFlagHandled);
    EXPECT_EQ(rec.count("WindowClear"), 1u);
    EXPECT_EQ(flag("BKWT", 1).result, nimbo::kFlagStop);
}

TEST_F(PageWords, SavsSavesThePictureAndEndsTheGroup) {
    SETBLK.print_dir = "PRTFIL\\";
    SETBLK.picture_type = ".PNG";
    fs::create_directories(resolve("PRTFIL"));
    EXPECT_EQ(flag("SAVS MYPIC", 2).result, nimbo::kFlagStop);
    EXPECT_TRUE(fs::exists(resolve("PRTFIL\\MYPIC.PNG")));
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_TRUE(list_.words[k].blank());
        EXPECT_EQ(list_.delims[k], ' ');
    }
    // Asked for when no name follows; an empty answer saves nothing.
    script_followup_answer("ASKED");
    EXPECT_EQ(flag("SAVS", 1).result, nimbo::kFlagStop);
    EXPECT_TRUE(fs::exists(resolve("PRTFIL\\ASKED.PNG")));
    Recorder rec;
    EXPECT_EQ(flag("SAVS", 1).result, nimbo::kFlagStop);
    EXPECT_EQ(rec.count("IGrSaveImage"), 0u);
    EXPECT_FALSE(outcome::failed()); // the user's own choice
    // Unattended, nobody answers: the line fails, saying so.
    AUTFLG = true;
    EXPECT_EQ(flag("SAVS", 1).result, nimbo::kFlagStop);
    EXPECT_EQ(rec.count("IGrSaveImage"), 0u);
    EXPECT_TRUE(outcome::failed());
    ASSERT_EQ(outcome::reasons().size(), 1u);
    EXPECT_EQ(outcome::reasons()[0].rfind("SAVS NEEDS THE PICTURE'S NAME AFTER IT", 0), 0u);
}

// An unreadable request moves the map with 99 (it keeps its area); words
// that did not read make the line fail with the reason.
TEST_F(PageWords, UnreadableAreasMoveTheMapWith99) {
    for (const char* line : {"AREA 40 X", "AREA", "ASTN ZZZZ 20"}) {
        runlog::clear_captured();
        outcome::clear();
        EXPECT_EQ(flag(line, 1).result, nimbo::kFlagStop) << line;
        EXPECT_TRUE(logged("FLGSET: FLAT,FLON,BLOWUP =  99.0 99.0 99.0")) << line;
        EXPECT_FALSE(MODBLK.map_area);
        const std::vector<std::string> said = outcome::reasons();
        EXPECT_EQ(said.size(), line == std::string("AREA 40 X") ? 1u : 0u) << line;
    }
    PNLBLK.view = 'X';
    EXPECT_EQ(flag("TEMP AREA", 2).result, nimbo::kFlagFailed);
    EXPECT_EQ(PNLBLK.view, 'M');
}

using AreaOnTheSample = testing::SampleLineTest;

TEST_F(AreaOnTheSample, AreaMovesTheMapToTheRequest) {
    runlog::clear_captured();
    nimbo::ignore_status(run("AREA 40.0 100.0 20"));
    EXPECT_FLOAT_EQ(MAPCTR.FLAT, 40.0f);
    EXPECT_FLOAT_EQ(MAPCTR.FLON, 100.0f);
    EXPECT_FLOAT_EQ(MAPCTR.BLOWUP, 20.0f);
    EXPECT_TRUE(runlog::captured_contains("FLGSET: FLAT,FLON,BLOWUP =  40.0 100.0 20.0"));
    // The toolbar's zoom macro, whose "AREA" line has the blanks of its
    // fixed-width fields, moves it the same way.
    C555 line;
    ADJMAP(line, 2);
    ASSERT_EQ(line.trimmed(), "0000.");
    nimbo::ignore_status(run(line.trimmed().c_str()));
    EXPECT_FLOAT_EQ(MAPCTR.FLAT, 40.0f);
    EXPECT_FLOAT_EQ(MAPCTR.FLON, 100.0f);
    EXPECT_FLOAT_EQ(MAPCTR.BLOWUP, 10.0f);
}

// A group laid over an area that a group after it on the line moved the
// map to reads its field on the new area, as on the next line.
TEST_F(AreaOnTheSample, AGroupOverAnAreaOfItsLineReadsTheNewArea) {
    const auto last_dump = [] {
        const auto grids = testing::dumped_grids(resolve("GRIDS.OUT"));
        return grids.empty() ? testing::DumpedGrid{} : grids.back();
    };
    ASSERT_EQ(run("AREA 40 100 20"), kNoFailure);
    ASSERT_EQ(run("DUMP TEMP 850"), kNoFailure);
    const testing::DumpedGrid apart = last_dump();
    ASSERT_EQ(run("AREA 0 0 0"), kNoFailure);
    ASSERT_EQ(run("DUMP TEMP 850 / AREA 40 100 20"), kNoFailure);
    const testing::DumpedGrid together = last_dump();
    ASSERT_GT(apart.nx, 0);
    EXPECT_EQ(together.nx, apart.nx);
    EXPECT_EQ(together.ny, apart.ny);
    EXPECT_EQ(together.values, apart.values);
}

// An area that cannot be drawn (a latitude beyond a pole, a longitude
// beyond a circle, a negative size, a number that is none, words of
// another form) is refused with its reason; the map keeps its area, and
// the area kept for the next run.
TEST_F(AreaOnTheSample, AnAreaThatCannotBeDrawnIsRefused) {
    ASSERT_EQ(run("AREA 40 100 20"), kNoFailure);
    const std::string kept = testing::read_text(resolve("INITMAP.CRD"));
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"AREA -90 -100 -5", "THE SIZE IS A NORTH-SOUTH DISTANCE IN DEGREES"},
        {"AREA 40 100 -0.5", "THE SIZE IS A NORTH-SOUTH DISTANCE IN DEGREES"},
        {"AREA NaN NaN -5", "MUST EACH BE A NUMBER"},
        {"AREA 40 100 Inf", "MUST EACH BE A NUMBER"},
        {"AREA 90 1E30 -5", "A LONGITUDE LIES FROM -360 TO 360"},
        {"AREA 40 -361 20", "A LONGITUDE LIES FROM -360 TO 360"},
        {"AREA 95 100 20", "A LATITUDE LIES FROM -90 (90S) TO 90 (90N)"},
        {"AREA -90.5 100 20", "A LATITUDE LIES FROM -90 (90S) TO 90 (90N)"},
        {"AREA 95N 100W 20", "A LATITUDE LIES FROM -90 (90S) TO 90 (90N)"},
        {"AREA 40N 100X 20", "MUST EACH BE A NUMBER"},
        {"AREA 40 100", "MUST EACH BE A NUMBER"},
        {"AREA 40 100 20 5", "AREA TAKES A LATITUDE, A LONGITUDE AND A SIZE AND NOTHING AFTER"},
        // An area line is one group: a field after it is no group of its own.
        {"AREA 40 100 20 / TEMP 850", "AREA 40 100 20 / TEMP 850 REFUSED - AREA TAKES A "
                                      "LATITUDE, A LONGITUDE AND A SIZE AND NOTHING AFTER"},
        {"AREA 40 100 20 & TEMP 850", "AND NOTHING AFTER THEM - AN AREA IS SET ON A LINE OF ITS "
                                      "OWN, OR LAST ON A LINE THAT DRAWS ON IT"},
        {"AREA 40 100 X / TEMP", "AREA TAKES A LATITUDE, A LONGITUDE AND A SIZE, AS IN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        outcome::clear();
        // Refused (failing status), or moved with 99 as words that did not
        // read are (the line failing all the same).
        EXPECT_TRUE(run(c.line) != kNoFailure || outcome::failed());
        const std::vector<std::string> reasons = outcome::reasons();
        ASSERT_EQ(reasons.size(), 1u);
        EXPECT_NE(reasons[0].find("REFUSED - "), std::string::npos) << reasons[0];
        EXPECT_NE(reasons[0].find(c.why), std::string::npos) << reasons[0];
        EXPECT_FLOAT_EQ(MAPCTR.FLAT, 40.0f);
        EXPECT_FLOAT_EQ(MAPCTR.FLON, 100.0f);
        EXPECT_FLOAT_EQ(MAPCTR.BLOWUP, 20.0f);
        EXPECT_EQ(testing::read_text(resolve("INITMAP.CRD")), kept);
    }
    // The edges themselves are areas: a pole, a circle, the whole grid.
    for (const char* line : {"AREA 90 100 20", "AREA -90 -360 20", "AREA 40 360 0", "AREA"})
        EXPECT_EQ(run(line), kNoFailure) << line;
}

} // namespace
} // namespace nimbo
