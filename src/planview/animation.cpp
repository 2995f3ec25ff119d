// An animation from its start to its end: the old frames deleted, the
// forecast hours read, one pass of the build loop per frame with the save
// test, the playback, and the end steps that every animation runs.
#include "planview/animation.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "command/executor.h"
#include "command/macro.h"
#include "core/console/job_stop.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/request.h"
#include "core/state/run_flags.h"
#include "core/text/textconv.h"
#include "graphics/pen.h"
#include "kit/events.h"
#include "kit/image.h"
#include "kit/kit.h"
#include "kit/main_window.h"
#include "kit/menu_ids.h"
#include "kit/menu_state.h"
#include "kit/messagebox.h"
#include "kit/os.h"
#include "kit/paths.h"
#include "kit/picture_routes.h"
#include "kit/read_files.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "maps/records.h"
#include "planview/animation_build.h"
#include "planview/label_files.h"

namespace nimbo {
namespace {

constexpr int32_t kMostHours = 2000;
constexpr int32_t kMostSpecificFrames = 1000;
constexpr const char* kDeleteFailed = "Failed to delete ANIMATION files";
constexpr const char* kTimeSection = "TIME SECTION MODE...UNABLE TO ANIMATE";

void error_box(const char* text) {
    WMessageBox(kButtonsOk, kIconExclamation, 1, text, "Error");
}

// The hours of CURRTIM.DSP, one 4-character record each, at most 2000;
// none when the file is missing or a record that begins in it is cut
// short (then " ****ERROR READING PARMETERS FROM LVTM" in text row 0).
std::optional<std::vector<C4>> listed_hours() {
    std::error_code ec;
    const std::filesystem::path path = resolve("CURRTIM.DSP");
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    FileReader in(path, std::ios::binary);
    const auto size = std::filesystem::file_size(path, ec);
    if (!in || ec) return std::nullopt;
    const auto count = static_cast<int32_t>(std::min<std::uintmax_t>(kMostHours, (size + 3) / 4));
    std::vector<C4> hours;
    char record[4];
    for (int32_t k = 0; k < count; ++k) {
        if (!in.read(record, 4)) {
            WTVLMLN(0, " ****ERROR READING PARMETERS FROM LVTM");
            return std::nullopt;
        }
        hours.emplace_back(std::string_view(record, 4));
    }
    return hours;
}

// How building ended.
enum class Built { Frames, Early };

// The frames of the last animation played, which Start plays again: the
// hour of each, and whether each is four files, one a panel.
struct PlayedFrames {
    std::vector<C4> hours;
    bool all_panels = false;
};
PlayedFrames& played_frames() {
    static PlayedFrames p;
    return p;
}
NIMBO_RECORD_RESET(played_frames, played_frames() = {});

// The request's hour and hour range are the user's again when an animation
// ends, whatever its frames' lines set; the buttons are greyed but Start
// while there are frames to play again.
class EndSteps {
  public:
    EndSteps() : hour_(SPCBLK.IFHR), first_(SPCBLK.HR1), last_(SPCBLK.HR2) {}
    EndSteps(const EndSteps&) = delete;
    EndSteps& operator=(const EndSteps&) = delete;
    ~EndSteps() {
        PNLBLK.anim_redraw = 0;
        SPCBLK.IFHR = hour_;
        SPCBLK.HR1 = first_;
        SPCBLK.HR2 = last_;
        set_animation_buttons(false);
        if (!played_frames().hours.empty()) {
            WindowSelect(kAnimationWindow);
            WMenuSetState(button_id::kAnimationStart, kItemEnabled, 1);
            WindowSelect(picture_routes().panel_window(1));
        }
    }

  private:
    int16_t hour_, first_, last_;
};

// One call: the build loop and what it keeps for the playback.
struct Animation {
    AnimationBuild build;
    std::vector<C4> frame_hours; // the hour of every saved frame, "(I4)"
    int32_t frame = 0;           // the frame being built
    bool folder_ok = true;
    PlaybackStart start{}; // what the user asked of the playback meanwhile

    Built run(std::span<const C10> words, std::span<const char> delims);
    Built passes(const std::vector<C4>& hours, int32_t count);
    void play();
    bool take_buttons();
    void save_test();
    bool save_frame();
};

// The typed line as every frame runs it: without the animation word ("ANMA"
// in front, "ANIM" anywhere).
WordList typed_frame_line(std::span<const C10> words, std::span<const char> delims) {
    WordList l;
    int32_t k = 0;
    for (std::size_t i = 0; i < words.size() && k < kLineWords; ++i) {
        if (words[i] == "ANIM" || (i == 0 && words[i] == "ANMA")) continue;
        l.words[k] = words[i];
        l.delims[k++] = i < delims.size() ? delims[i] : ' ';
    }
    return l;
}

// Deletes the last animation's frames; the folder is made when missing.
void clear_frame_folder(bool& folder_ok) {
    std::error_code ec;
    const std::filesystem::path folder = resolve(kFrameFolder);
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        folder_ok = std::filesystem::is_directory(folder, ec);
        if (!folder_ok) error_box(kDeleteFailed);
        return;
    }
    IOsDeleteFile(std::string(kFrameFolder) + "\\*.*");
    if (InfoError(1) == kKitDeleteFailed) error_box(kDeleteFailed);
}

Built Animation::run(std::span<const C10> words, std::span<const char> delims) {
    int16_t& kind = build.kind;
    if (words[0] == "TRAJ" || words[0] == "BUFK") return Built::Frames;
    // A typed "ANFA" line has no loop blocks to make frames of.
    if (build.macro == 0 && kind == 3) return Built::Frames;
    build.typed = typed_frame_line(words, delims);
    build.run.delim = delims[0] == ':' ? ':' : '.';

    played_frames() = {};
    clear_frame_folder(folder_ok);
    set_animation_buttons(true);
    open_macro_file().rewind();
    if (MODBLK.tsect_size > 1) {
        TXTBUF = C90(kTimeSection);
        error_box(kTimeSection);
        return Built::Early;
    }
    EXCBLK.animation = kind;
    if (kind < 3) PNLBLK.anim_redraw = 1;

    std::vector<C4> hours;
    int32_t count = kMostSpecificFrames;
    if (kind < 3) {
        std::optional<std::vector<C4>> listed = listed_hours();
        if (!listed) return Built::Early;
        hours = std::move(*listed);
        runlog::line("FORECAST HOURS TO ANIMATE = ");
        for (std::size_t i = 0; i < hours.size(); ++i)
            runlog::line(ListLine() << static_cast<int32_t>(i + 1) << " " << hours[i].view());
        count = static_cast<int32_t>(hours.size());
    } else {
        runlog::line("USING SPECIFIC FORECAST HOURS TO ANIMATE");
    }
    runlog::line(ListLine("ANIMATION: ILOOPCNT =") << count);
    return passes(hours, count);
}

Built Animation::passes(const std::vector<C4>& hours, int32_t count) {
    const int32_t h = static_cast<int32_t>(hours.size());
    for (int32_t p = 1; p <= count; ++p) {
        for (int32_t i = 0; i < 4; ++i)
            runlog::line(std::string(50, '*'));
        runlog::line(ListLine("ANIMATION: DO THE ANIM LOOP") << frame << build.kind << h);
        ++frame;
        if (build.kind < 3) {
            if (frame > h) return Built::Frames;
            SPCBLK.IFHR = static_cast<int16_t>(
                IStringToInteger(hours[static_cast<std::size_t>(p - 1)].view()));
        }
        OVLCNT = 0;
        WINBLK.window_set = 1;
        CLRSCRN();
        BLVLMLN(0);
        WTVLMLN(0, kBuildingFrames);

        const FrameEnd end = build.run_frame();
        if (end == FrameEnd::Built) return Built::Frames;
        if (end == FrameEnd::Abort) return Built::Early;
        if (end == FrameEnd::Save)
            save_test();
        else
            --frame;

        if (job_stopped() || !take_buttons()) return Built::Early;
    }
    return Built::Frames;
}

// The animation buttons pressed while frames are built are served for the
// playback to come (Stop, closing the window or File > Exit ends the
// animation: false); whatever else waits is dropped.
bool Animation::take_buttons() {
    int32_t event = 0;
    EventMessage m;
    for (WMessagePeek(event, m); event != kEventNone; WMessagePeek(event, m)) {
        if (ends_the_run(event, m.value1)) return false;
        if (event == kEventMenu && !take_playing_button(m.value1, start)) return false;
    }
    return true;
}

// Building ended with its frames: the macro closed, then the playback.
void Animation::play() {
    if (build.macro == 1) {
        open_macro_file().close();
        build.macro = 0;
    }
    const int32_t saved = static_cast<int32_t>(frame_hours.size());
    runlog::line("ANIMATION: EXECUTE THE ANIMATION LOOP");
    runlog::line(ListLine("ANIMATION: IANMLOOP =") << saved);
    if (saved == 0) {
        WTVLMLN(0, kNoAnimation);
    } else if (is_headless() || AUTFLG) {
        // Nobody is there to stop a playback: the frames stay on disk.
        runlog::line(kPlaybackSkipped);
    } else {
        played_frames() = {frame_hours, PNLBLK.whole_window};
        play_animation(frame_hours, PNLBLK.whole_window, start);
    }
}

void Animation::save_test() {
    // Integer halving: one failure against one success fails already.
    if (build.failures > build.successes / 2) {
        for (int32_t i = 0; i < 4; ++i)
            runlog::line(kNoFrameSaved);
        BLVLMLN(2);
        WTVLMLN(3, kNoFrameSaved);
        --frame;
        return;
    }
    runlog::line("ANIMATION: STORE THE IMAGE");
    BLVLMLN(0);
    if (!save_frame()) {
        --frame;
        return;
    }
    BLVLMLN(0);
    WTVLMLN(0, kBuildingFrames);
    frame_hours.resize(static_cast<std::size_t>(frame));
    frame_hours.back() = C4(fmt_i(SPCBLK.IFHR, 4));
    runlog::line("ANIMATION: FRAME " + fmt_i(frame, 4) + " HOUR " + frame_hours.back().str());
    REWLBL();
}

// The picture saved as the frame's file (one a panel with the all-panels
// switch). False when a file could not be written: the frame is dropped.
bool Animation::save_frame() {
    const bool all = PNLBLK.whole_window;
    bool saved = folder_ok;
    for (int32_t panel = all ? 1 : 0; saved && panel <= (all ? 4 : 0); ++panel) {
        if (all) WindowSelect(picture_routes().panel_window(panel));
        const std::string name = frame_file(frame, panel);
        IGrArea(0, 0, 1, 1);
        IGrSaveImage(name);
        if (!last_image_ok()) {
            runlog::line("ANIMATION FRAME NOT SAVED " + name);
            saved = false;
        }
    }
    if (all) picture_routes().select_panel_window();
    return saved;
}

} // namespace

std::string frame_file(int32_t frame, int32_t panel) {
    std::string name = std::string(kFrameFolder) + "\\ " + fmt_i(frame, 4);
    if (panel >= 1 && panel <= 4) name += static_cast<char>('a' + panel - 1);
    return name + ".BMP";
}

void set_animation_buttons(bool enabled) {
    WindowSelect(kAnimationWindow);
    for (int32_t id = button_id::kAnimationStop; id <= button_id::kAnimationSlower; ++id)
        WMenuSetState(id, kItemEnabled, enabled ? 1 : 0);
    WindowSelect(picture_routes().panel_window(1));
}

bool replay_animation() {
    const PlayedFrames frames = played_frames();
    if (frames.hours.empty() || frames.all_panels != PNLBLK.whole_window) return false;
    runlog::line(ListLine("ANIMATION: PLAY AGAIN, IANMLOOP =")
                 << static_cast<int32_t>(frames.hours.size()));
    const EndSteps end;
    play_animation(frames.hours, frames.all_panels);
    return true;
}

} // namespace nimbo

using namespace nimbo;

void ANIMATION(GrdStk& grid, std::span<C10> words, std::span<char> delims, int32_t& nx, int32_t& ny,
               int16_t& macro, int16_t& kind, int32_t lines) {
    if (TRCFLG) runlog::line(ListLine("animation start") << kind << lines);
    Animation a{AnimationBuild(grid, nx, ny, macro, kind, lines), {}};
    {
        const EndSteps end;
        if (a.run(words, delims) == Built::Frames) a.play();
    }
    if (TRCFLG) runlog::line("animation end");
    a.build.work.release();
}
