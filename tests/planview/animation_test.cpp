// Animations: the frames built from a macro over the hours of a three-hour
// list with an executor that only records the groups it is given, and the
// playback driven by queued button presses on the fake clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "command/executor.h"
#include "command/macro.h"
#include "command/processor.h"
#include "command/records.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "kit/events.h"
#include "kit/main_window.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "kit/paths.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "kit/surface.h"
#include "planview/animation.h"
#include "shell/picture_keeping.h"
#include "shell/records.h"
#include "support/kit_state.h"

// After the program headers: Qt's keywords are macros.
#include <QImage>

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

// Runs ANIMATION with an executor that draws nothing. What it was asked to draw is read from
// groups, and what was kept is read from the frame folder and the log.
class AnimationTest : public nimbo::testing::KitTest {
  protected:
    void SetUp() override {
        close_all_windows();
        open_window(kMainWindow, 200, 150);
        clear_menu_states();
        WRKNAM.data_open = true;
        // Hour 36 is not in the hour list, so a frame marked 36 was made at the current hour and
        // not by stepping through the list. It also makes the restored hour easy to tell from the
        // last one animated.
        SPCBLK.IFHR = 36;
        SPCBLK.HR1 = 0;
        SPCBLK.HR2 = 12;
        write_hours({0, 6, 12});
        set_group_executor([this](GroupCall& call) {
            const std::string word = call.words[0].trimmed();
            // Overwrites the range 0 to 12, so the checks after the run can only pass if ANIMATION
            // puts it back.
            SPCBLK.HR1 = SPCBLK.HR2 = SPCBLK.IFHR; // as a frame's words may set them
            groups.push_back(std::to_string(SPCBLK.IFHR) + ":" + word);
            // An empty fails means every group succeeds. It is tested first because calling an
            // empty std::function throws.
            call.status = fails && fails(SPCBLK.IFHR, word) ? kGroupDrewNothing : kNoFailure;
        });
    }
    // The executor holds this fixture's address, so it must go before the fixture does. The macro
    // file may still be open, as after a queued Stop.
    void TearDown() override {
        set_group_executor({});
        open_macro_file().close();
    }

    // The hours stand in fields of four characters with nothing between them: {0, 6, 12} becomes "
    // 0   6  12".
    void write_hours(const std::vector<int>& hours) {
        std::string records;
        for (int h : hours)
            records += fmt_i(h, 4);
        folder_.write("CURRTIM.DSP", records);
    }
    // Runs the macro text as an animation of `kind`; `first` is word 1 of
    // the line that called it.
    void animate(const std::string& text, int16_t kind, const char* first = "ANIM1") {
        folder_.write("MACROS\\ANIM1.CMD", text);
        // A failed ASSERT leaves only this helper; the calling test goes on with its own checks.
        ASSERT_TRUE(open_macro_file().open(resolve("MACROS\\ANIM1.CMD")));
        WordList l;
        l.words[0] = first;
        l.delims[0] = '.';
        // Says that a macro is running. ANIMATION gets it by reference and sets it to 0 when it
        // closes the file.
        macro = 1;
        int32_t nx = 0, ny = 0;
        ANIMATION(GRDSTK, l.words, l.delims, nx, ny, macro, kind, kMacroLines);
    }
    // The frame files, sorted by name.
    std::vector<std::string> frames() const {
        std::vector<std::string> names;
        if (fs::is_directory(folder_.path() / kFrameFolder))
            for (const auto& e : fs::directory_iterator(folder_.path() / kFrameFolder))
                names.push_back(e.path().filename().string());
        // A directory is listed in no fixed order. Sorting by name also sorts by number, because
        // the numbers are padded with blanks to one width and a blank sorts before a digit.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The frame hours the log has, in order.
    static std::vector<std::string> frame_hours() {
        std::vector<std::string> hours;
        // The hour is the last four characters of the line, blanks included, so the expected
        // values are written as "   6" and not "6".
        for (const std::string& line : runlog::captured())
            if (const auto at = line.find("ANIMATION: FRAME "); at != std::string::npos)
                hours.push_back(line.substr(line.size() - 4));
        return hours;
    }
    static bool logged(const std::string& text) { return runlog::captured_contains(text); }

    std::vector<std::string> groups;
    std::function<bool(int, const std::string&)> fails;
    int16_t macro = 0;
};

constexpr const char* kLoopMacro = "ANIM\r\nLOOP\r\nTEMP\r\nENDL\r\n";

// The rules by which frames are kept or dropped.
TEST_F(AnimationTest, BuildsOneFramePerHourByTheSaveTest) {
    struct Case {
        const char* what;
        const char* macro;
        int16_t kind;
        std::function<bool(int, const std::string&)> fails;
        std::vector<std::string> hours; // of the frames saved
        // Left empty, the groups are not compared.
        std::vector<std::string> groups;
    };
    // The cases together give the save rule: one failure against no success or one success drops
    // the frame, one against two keeps it, and a frame with no groups at all is kept. Kinds 1 and
    // 2 step through the hour list; kind 3 makes one frame from each loop block at the current
    // hour.
    const Case cases[] = {
        {"every hour draws",
         kLoopMacro,
         1,
         {},
         {"   0", "   6", "  12"},
         {"0:TEMP", "6:TEMP", "12:TEMP"}},
        {"hour 6 fails: its number goes to hour 12",
         kLoopMacro,
         1,
         [](int h, const std::string&) { return h == 6; },
         {"   0", "  12"},
         {"0:TEMP", "6:TEMP", "12:TEMP"}},
        {"one failure against one success drops",
         "ANMA\r\nLOOP\r\nTEMP\r\nHGHT\r\nENDL\r\n",
         2,
         [](int h, const std::string& w) { return h == 0 && w == "HGHT"; },
         {"   6", "  12"},
         {"0:TEMP", "0:HGHT", "6:TEMP", "6:HGHT", "12:TEMP", "12:HGHT"}},
        {"one failure against two successes saves",
         "ANIM\r\nLOOP\r\nTEMP\r\nHGHT\r\nRELH\r\nENDL\r\n",
         1,
         [](int h, const std::string& w) { return h == 0 && w == "HGHT"; },
         {"   0", "   6", "  12"},
         {}},
        {"a line before any loop closes an empty frame", "ANIM\r\nTEMP\r\n", 1, {}, {"   0"}, {}},
        {"loop blocks are frames, read on",
         "ANFA\r\nLOOP\r\nTEMP\r\nENDL\r\n# a\r\nLOOP\r\nHGHT\r\nENDL\r\nLOOP\r\nRELH\r\nENDL\r\n",
         3,
         {},
         {"  36", "  36", "  36"},
         {"36:TEMP", "36:HGHT", "36:RELH"}},
        {"an OPEN line ends building",
         "ANFA\r\nLOOP\r\nTEMP\r\nENDL\r\nOPEN\r\nLOOP\r\nHGHT\r\nENDL\r\n",
         3,
         {},
         {"  36"},
         {"36:TEMP"}},
        {"ENDA drops the frame, the rest is read on",
         "ANIM\r\nLOOP\r\nTEMP\r\nENDA\r\n",
         1,
         {},
         {},
         {"0:TEMP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // frame_hours reads the whole captured log, so lines from the case before would be counted
        // again.
        runlog::clear_captured();
        groups.clear();
        fails = c.fails;
        animate(c.macro, c.kind);
        EXPECT_EQ(frame_hours(), c.hours);
        std::vector<std::string> files;
        // Files are numbered by frames kept, without gaps: when hour 6 is dropped, hours 0 and 12
        // become frames 1 and 2. An exact match also proves that a longer run before left no third
        // file behind.
        for (std::size_t k = 1; k <= c.hours.size(); ++k)
            files.push_back(fmt_i(static_cast<long long>(k), 5) + ".BMP");
        EXPECT_EQ(frames(), files); // the last animation's frames only
        if (!c.groups.empty()) {
            EXPECT_EQ(groups, c.groups);
        }
        EXPECT_EQ(logged(kNoAnimation), c.hours.empty());
        if (!c.hours.empty()) {
            EXPECT_TRUE(logged(kPlaybackSkipped));
        }
        // The end steps: the hour and the hour range as they were.
        EXPECT_EQ(SPCBLK.IFHR, 36);
        EXPECT_EQ(SPCBLK.HR1, 0);
        EXPECT_EQ(SPCBLK.HR2, 12);
        EXPECT_EQ(PNLBLK.anim_redraw, 0);
        // The Stop button must be off again once the run is over, even when no frame was saved.
        EXPECT_EQ(WMenuGetState(button_id::kAnimationStop, kItemEnabled), 0);
        EXPECT_EQ(macro, 0);
        EXPECT_FALSE(open_macro_file().is_open());
    }
}

TEST_F(AnimationTest, LogsTheHoursAndSavesOneFilePerPanelWithAllWindows) {
    // Each of the three hours is now saved once per panel, with the letters a to d after the
    // number, which makes twelve files.
    PNLBLK.whole_window = true;
    animate(kLoopMacro, 1);
    EXPECT_TRUE(logged("FORECAST HOURS TO ANIMATE = "));
    EXPECT_TRUE(logged("ANIMATION: ILOOPCNT = 3"));
    const std::vector<std::string> expected{"    1a.BMP", "    1b.BMP", "    1c.BMP", "    1d.BMP",
                                            "    2a.BMP", "    2b.BMP", "    2c.BMP", "    2d.BMP",
                                            "    3a.BMP", "    3b.BMP", "    3c.BMP", "    3d.BMP"};
    EXPECT_EQ(frames(), expected);
    // The number fills five places and panel 3 gives the letter c.
    EXPECT_EQ(frame_file(12, 3), "ANIMATE\\   12c.BMP");
}

// Ends without frames or before the playback.
TEST_F(AnimationTest, EndsEarlyOrWithoutFrames) {
    folder_.write("ANIMATE\\    7.BMP", "old frame");
    // TRAJ in front: nothing built, the old frames kept, the macro closed.
    animate(kLoopMacro, 1, "TRAJ");
    EXPECT_TRUE(logged(kNoAnimation));
    EXPECT_EQ(frames(), std::vector<std::string>{"    7.BMP"});
    EXPECT_EQ(macro, 0);
    EXPECT_FALSE(open_macro_file().is_open());
    EXPECT_TRUE(groups.empty());

    // Stop queued: the first frame is finished, then the end steps, no
    // playback; the macro stays open for the processor.
    runlog::clear_captured();
    // The mouse move stands ahead of Stop in the queue, so the build has to read past it to find
    // the button.
    post_event(kEventMouseMove);
    post_event(kEventMenu, {.value1 = button_id::kAnimationStop});
    animate(kLoopMacro, 1);
    EXPECT_EQ(frames(), std::vector<std::string>{"    1.BMP"});
    EXPECT_EQ(groups, std::vector<std::string>{"0:TEMP"});
    EXPECT_FALSE(logged("ANIMATION: EXECUTE THE ANIMATION LOOP"));
    EXPECT_EQ(SPCBLK.IFHR, 36);
    // Unlike the TRAJ run above, a stopped run leaves the macro switched on.
    EXPECT_EQ(macro, 1);
    EXPECT_EQ(WMenuGetState(button_id::kAnimationStart, kItemEnabled), 0);

    // A time section on display: the refusal box, nothing built.
    runlog::clear_captured();
    groups.clear();
    MODBLK.tsect_size = 24;
    animate(kLoopMacro, 1);
    EXPECT_TRUE(logged("TIME SECTION MODE...UNABLE TO ANIMATE"));
    EXPECT_TRUE(groups.empty());
    // MODBLK is shared, and with 24 left in it the runs below would be refused as well.
    MODBLK.tsect_size = 1;

    // A quit word ends the animation at once.
    runlog::clear_captured();
    animate("ANIM\r\nLOOP\r\nQUIT\r\nENDL\r\n", 1);
    // The stopped run left frame 1 in the folder, so an empty folder shows that the old frames
    // were cleared before the quit word took effect.
    EXPECT_TRUE(frames().empty());
    EXPECT_FALSE(logged("ANIMATION: EXECUTE THE ANIMATION LOOP"));

    // No hour list: ends without a word; an empty one builds nothing.
    runlog::clear_captured();
    fs::remove(folder_.path() / "CURRTIM.DSP");
    animate(kLoopMacro, 1);
    EXPECT_FALSE(logged(kNoAnimation));
    // An empty list is not the same as a missing one: the file exists, no hour is found in it, and
    // the message is logged.
    write_hours({});
    animate(kLoopMacro, 1);
    EXPECT_TRUE(logged(kNoAnimation));
    EXPECT_TRUE(groups.empty());

    // A last hour cut short cannot be read: the message, nothing built.
    runlog::clear_captured();
    // Eleven characters, so the third field has three of its four. The two whole hours before it
    // are not animated either.
    folder_.write("CURRTIM.DSP", "   0   6  1");
    animate(kLoopMacro, 1);
    EXPECT_TRUE(logged(" ****ERROR READING PARMETERS FROM LVTM"));
    EXPECT_FALSE(logged(kNoAnimation));
    EXPECT_TRUE(groups.empty());
    EXPECT_TRUE(frames().empty());
}

TEST_F(AnimationTest, ButtonStatesGoToTheControlWindowThenPanelOne) {
    Recorder rec;
    animate(kLoopMacro, 1);
    // The calls to other kit functions are left out, so neighbours in this list need not be
    // neighbours in the recording.
    std::vector<std::string> order; // "W<handle>" and "M<state>" in call order
    for (const KitCall& c : rec.calls()) {
        if (c.name == "WindowSelect") order.push_back("W" + std::to_string(int(c.args[0])));
        if (c.name == "WMenuSetState" && c.args[0] == button_id::kAnimationStop)
            order.push_back("M" + std::to_string(int(c.args[2])));
    }
    const std::string control = "W" + std::to_string(kAnimationWindow);
    const std::string panel1 = "W" + std::to_string(panel_window(1));
    // M1 switches the Stop button on and M0 switches it off. Only the first of each is looked at.
    for (const char* state : {"M1", "M0"}) {
        const auto at = std::find(order.begin(), order.end(), state);
        ASSERT_NE(at, order.end()) << state;
        // Both neighbours are read below, so the state must not be the first or last entry.
        ASSERT_TRUE(at != order.begin() && at + 1 != order.end()) << state;
        EXPECT_EQ(*(at - 1), control) << state;
        EXPECT_EQ(*(at + 1), panel1) << state;
    }
}

TEST_F(AnimationTest, DropsAFrameWhoseFileCannotBeWritten) {
    // A folder in the place of frame 2's file.
    fs::create_directories(folder_.path() / "ANIMATE" / "    2.BMP");
    animate(kLoopMacro, 1);
    // Hour 6 fails as frame 2. Its number passes to hour 12, which meets the same folder and fails
    // too, so only hour 0 is left.
    EXPECT_EQ(frame_hours(), std::vector<std::string>{"   0"});
    EXPECT_TRUE(logged("ANIMATION FRAME NOT SAVED ANIMATE\\    2.BMP"));
}

// A typed line: "ANMA" runs the rest of the line once an hour; a typed
// "ANFA" has no blocks to make frames of.
TEST_F(AnimationTest, RunsATypedLineOncePerHour) {
    WordList l;
    int32_t count = 0;
    // Splits the typed line into words and delimiters as ANIMATION expects them. No macro file is
    // open here, and the member macro stays 0.
    CONVSTRG2CMD(C555("ANMA TEMP & HGHT"), l.words, l.delims, count);
    int32_t nx = 0, ny = 0;
    int16_t kind = 2;
    ANIMATION(GRDSTK, l.words, l.delims, nx, ny, macro, kind, 1);
    // Groups joined by "&" run from the last to the first, so HGHT comes before TEMP in every
    // hour.
    const std::vector<std::string> expected{"0:HGHT", "0:TEMP",  "6:HGHT",
                                            "6:TEMP", "12:HGHT", "12:TEMP"};
    EXPECT_EQ(groups, expected);
    EXPECT_EQ(frames().size(), 3u);

    groups.clear();
    runlog::clear_captured();
    CONVSTRG2CMD(C555("ANFA TEMP"), l.words, l.delims, count);
    kind = 3;
    ANIMATION(GRDSTK, l.words, l.delims, nx, ny, macro, kind, 1);
    EXPECT_TRUE(groups.empty());
    EXPECT_TRUE(logged(kNoAnimation));
}

// A clock that posts the events of its schedule once its time has come,
// and notes the time at which each frame file was loaded.
class ScriptedClock final : public Clock {
  public:
    explicit ScriptedClock(const Recorder& r) : recorder_(r) {}
    // Time moves only in sleep, so the times are exact and the tests don't wait.
    TimePoint now() override { return TimePoint{} + std::chrono::milliseconds(ms_); }
    void sleep(std::chrono::milliseconds ms) override {
        // Must come before the time moves on, or frames loaded before this sleep would be stamped
        // with the time after it.
        note_loads();
        sleeps.push_back(ms.count());
        // A negative delay is noted as it is but can't turn the clock back.
        ms_ += std::max<int64_t>(ms.count(), 0);
        for (auto& [at, kind, value] : schedule)
            if (at >= 0 && at <= ms_) {
                // Posted once: the -1 below takes the entry out of the later checks.
                post_event(kind, {.value1 = value});
                at = -1;
            }
    }
    // The frames loaded so far, with the time of each.
    void note_loads() {
        const std::vector<KitCall> loads = recorder_.named("IGrLoadImage");
        // Starts after the loads already noted. This holds only while shown and the recorder grow
        // together, so whoever clears one must clear the other.
        for (std::size_t k = shown.size(); k < loads.size(); ++k) {
            const std::string& name = loads[k].text;
            // The name ends in the number and ".BMP", so the four characters before the ending
            // hold it: "    3.BMP" gives "   3", and stoi skips the blanks.
            shown.push_back({std::stoi(name.substr(name.size() - 8, 4)), ms_});
        }
    }
    struct Shown {
        int frame;
        int64_t at;
        bool operator==(const Shown&) const = default;
    };
    std::vector<Shown> shown;
    std::vector<int64_t> sleeps;
    struct Event {
        int64_t at;
        int32_t kind, value;
    };
    // Events due by time, for input that must not be read too early; post_event queues the others
    // before the playback starts.
    std::vector<Event> schedule;

  private:
    const Recorder& recorder_;
    int64_t ms_ = 0;
};

class AnimationPlaybackTest : public nimbo::testing::KitTest {
  protected:
    void SetUp() override {
        close_all_windows();
        open_window(kMainWindow, 40, 30);
        set_clock(&clock);
    }
    // n frames with their files (frame k in the colour k).
    std::vector<C4> frames(int n, bool files = true) {
        // Gives the hour list the playback takes, with hour 6k for frame k. With files false no
        // image is written, so nothing is loaded and only the sleeps can be checked.
        std::vector<C4> hours;
        fs::create_directories(folder_.path() / kFrameFolder);
        for (int k = 1; k <= n; ++k) {
            hours.emplace_back(fmt_i(6 * k, 4));
            if (!files) continue;
            QImage img(40, 30, QImage::Format_RGB32);
            img.fill(qRgb(k, 0, 0));
            img.save(QString::fromStdString(resolve(frame_file(k)).string()), "BMP");
        }
        return hours;
    }
    static void press(int32_t button) { post_event(kEventMenu, {.value1 = button}); }
    std::vector<int> frames_shown() const {
        std::vector<int> f;
        for (const auto& s : clock.shown)
            f.push_back(s.frame);
        return f;
    }
    void play(const std::vector<C4>& hours) {
        play_animation(hours, false);
        // Picks up a frame loaded after the last sleep, which the clock has not yet noted.
        clock.note_loads();
    }

    // Declared before the clock, which keeps a reference to it: members are built in this order
    // and destroyed in reverse.
    Recorder recorder;
    ScriptedClock clock{recorder};
};

TEST_F(AnimationPlaybackTest, ShowsOneFrameEveryCycleAndSetsItsHour) {
    for (int i = 0; i < 4; ++i)
        post_event(kEventMouseMove);
    press(button_id::kAnimationStop);
    play(frames(1));
    // One event is read after each frame and one more after the pause that ends a cycle. With one
    // frame, each showing uses up two mouse moves, and Stop is read after the third. The 1250 ms
    // between showings are the frame delay of 250 and 1000 for the cycle.
    const std::vector<ScriptedClock::Shown> expected{{1, 0}, {1, 1250}, {1, 2500}};
    EXPECT_EQ(clock.shown, expected);
    EXPECT_EQ(SPCBLK.IFHR, 6);
    EXPECT_EQ(WMenuGetState(button_id::kAnimationPause, kItemEnabled), 1);
}

TEST_F(AnimationPlaybackTest, SpeedButtonsChangeTheDelayInStepsOfTen) {
    // Frames without files: nothing is loaded, the delays tell.
    const std::tuple<int32_t, int, int> runs[] = {{button_id::kAnimationFaster, 30, 0},
                                                  {button_id::kAnimationSlower, 100, 1250}};
    for (const auto& [button, presses, last] : runs) {
        clock.sleeps.clear();
        for (int i = 0; i < presses; ++i)
            press(button);
        press(button_id::kAnimationStop);
        // One frame more than there are presses, so each press is read after its own frame and
        // Stop after the last. The pause at the end of the cycle, which would add to the sleeps,
        // is never reached.
        play(frames(presses + 1, false));
        ASSERT_EQ(clock.sleeps.size(), static_cast<std::size_t>(presses + 1));
        // The first sleep comes before any press is read. The second run starts at 250 again, so a
        // changed speed is not carried over to the next playback.
        EXPECT_EQ(clock.sleeps.front(), 250);
        EXPECT_EQ(clock.sleeps.back(), last);
        if (button == button_id::kAnimationFaster) {
            // 25 presses of 10 ms use up the 250, and the five after that leave the delay at 0. In
            // the other run 100 presses add 1000, giving 1250.
            EXPECT_EQ(clock.sleeps[25], 0);
        }
    }
    EXPECT_TRUE(runlog::captured_contains("ANIMATION FRAME MISSING ANIMATE\\    1.BMP"));
}

TEST_F(AnimationPlaybackTest, StepsResumesAndEndsByTheButtons) {
    struct Case {
        const char* what;
        int n;
        std::vector<std::pair<int32_t, int32_t>> queued; // kind, button
        std::vector<int> shown;
        // True where a close request must still be in the queue after the playback has returned.
        bool close_back = false;
    };
    const int32_t menu = kEventMenu;
    // Entering the pause shows the current frame again, hence the doubled 1. Forward pressed while
    // playing only pauses: in the expose case the first press repeats frame 1 and the second steps
    // to 2. Stepping wraps at both ends, from 1 back to 3 and from 3 on to 1.
    const Case cases[] = {
        {"paused at 1, back shows the last; forward at the last shows 1",
         3,
         {{menu, button_id::kAnimationPause},
          {menu, button_id::kAnimationBack},
          {menu, button_id::kAnimationForward},
          {menu, button_id::kAnimationStop}},
         {1, 1, 3, 1}},
        {"Pause while paused ends",
         3,
         {{menu, button_id::kAnimationPause},
          {menu, button_id::kAnimationPause},
          {menu, button_id::kAnimationBack}},
         {1, 1}},
        {"a menu pick while paused ends",
         3,
         {{menu, button_id::kAnimationPause}, {menu, 40101}, {menu, button_id::kAnimationBack}},
         {1, 1}},
        {"Start while playing changes nothing",
         3,
         {{menu, button_id::kAnimationStart},
          {menu, button_id::kAnimationStart},
          {menu, button_id::kAnimationStart},
          {menu, button_id::kAnimationStart},
          {menu, button_id::kAnimationStop}},
         {1, 2, 3, 1}},
        {"an expose while paused does not end",
         3,
         {{menu, button_id::kAnimationForward},
          {kEventExposed, 0},
          {kEventMouseMove, 0},
          {menu, button_id::kAnimationForward},
          {menu, button_id::kAnimationStop}},
         {1, 1, 2}},
        {"a close request while playing ends and is queued again",
         3,
         {{kEventMouseMove, 0}, {kEventCloseRequest, 0}, {menu, button_id::kAnimationStop}},
         {1, 2},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Some cases end with events unread, such as the Back after the second Pause, and these
        // would steer the next case.
        clear_events();
        clock.shown.clear();
        recorder.clear();
        for (const auto& [kind, button] : c.queued)
            post_event(kind, {.value1 = button});
        play(frames(c.n));
        EXPECT_EQ(frames_shown(), c.shown);
        bool close_back = false;
        int32_t kind = 0;
        EventMessage m;
        // Empties the queue to find a close request that the playback put back for the main loop.
        for (WMessagePeek(kind, m); kind != kEventNone; WMessagePeek(kind, m))
            close_back |= kind == kEventCloseRequest;
        EXPECT_EQ(close_back, c.close_back);
    }
}

TEST_F(AnimationPlaybackTest, ResumesFromTheFrameShownThenPausesTheCycle) {
    // Paused at 3 of 5, two steps forward, Start: frame 5 again, the cycle
    // pause, frame 1.
    post_event(kEventMouseMove);
    post_event(kEventMouseMove);
    press(button_id::kAnimationPause);
    press(button_id::kAnimationForward);
    press(button_id::kAnimationForward);
    press(button_id::kAnimationStart);
    // Stop comes by the clock because, queued behind Start, it would be read right after frame 5
    // and the cycle would never reach frame 1.
    clock.schedule.push_back({2100, kEventMenu, button_id::kAnimationStop});
    play(frames(5));
    EXPECT_EQ(frames_shown(), (std::vector<int>{1, 2, 3, 3, 4, 5, 5, 1}));
    ASSERT_EQ(clock.shown.size(), 8u);
    // Resuming on the last frame still ends the cycle in the normal way: 250 for the frame and
    // 1000 for the pause.
    EXPECT_EQ(clock.shown[7].at - clock.shown[6].at, 1250);
}

} // namespace
