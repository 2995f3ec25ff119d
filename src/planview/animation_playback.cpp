// The playback of an animation's frames: a cycle through the frame files
// with the frame delay after each and a pause after the last, until the
// user stops it; in paused mode the frames are stepped through one by one.
#include <algorithm>
#include <set>

#include "command/shell_routes.h"
#include "core/console/job_stop.h"
#include "core/state/request.h"
#include "kit/events.h"
#include "kit/image.h"
#include "kit/kit.h"
#include "kit/menu_ids.h"
#include "kit/os.h"
#include "kit/picture_routes.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/surface.h"
#include "planview/animation.h"

namespace nimbo {
namespace {

constexpr int32_t kDelayStep = 10;
constexpr int32_t kCyclePause = 1000; // ms after the last frame

// What an event does while playing.
enum class Act { Go, Pause, End };

class Player {
  public:
    Player(std::span<const C4> hours, bool all_panels, int32_t delay)
        : hours_(hours), all_panels_(all_panels), n_(static_cast<int32_t>(hours.size())),
          delay_(delay) {}

    void play(bool paused_first) {
        int32_t& g = g_;
        g = paused_first ? n_ : 1;
        if (paused_first && !paused(g)) return;
        for (;;) {
            show(g);
            wait_painting_for_action(delay_);
            Act act = playing_event();
            if (act == Act::Go && g < n_) {
                ++g;
                continue;
            }
            if (act == Act::Go) {
                wait_painting_for_action(kCyclePause);
                act = playing_event();
                // A pause or step now acts on the last frame, the one on screen.
                if (act == Act::Go) g = 1;
            }
            if (act == Act::End || (act == Act::Pause && !paused(g))) return;
        }
    }

  private:
    // The window resized (or shown again): the panels follow it at once,
    // and the frame on screen fills them.
    void follow_window() {
        const auto& follow = shell_routes().follow_pane_size;
        if (is_headless() || !follow || !follow()) return;
        show(g_);
    }

    // The next event (waited for, or none when `wait` is false and none is
    // waiting), a resize taken on the way: its burst (as the user drags)
    // drained, the panels then follow the window. They are looked at after
    // every event: the panes may take their new size after the resize's
    // event came.
    void next_event(int32_t& kind, EventMessage& m, bool wait) {
        for (;;) {
            if (wait)
                WMessage(kind, m);
            else
                WMessagePeek(kind, m);
            while (kind == kEventResized || kind == kEventExposed)
                WMessagePeek(kind, m);
            follow_window();
            if (!wait || kind != kEventNone) return;
        }
    }

    void show(int32_t g) {
        SPCBLK.IFHR =
            static_cast<int16_t>(IStringToInteger(hours_[static_cast<std::size_t>(g - 1)].view()));
        shell_routes().wtspecln();
        for (int32_t panel = all_panels_ ? 1 : 0; panel <= (all_panels_ ? 4 : 0); ++panel) {
            if (all_panels_) WindowSelect(picture_routes().panel_window(panel));
            const std::string name = frame_file(g, panel);
            // A missing frame leaves the window as it is, reported once.
            if (!IOsExists(name)) {
                if (missing_.insert(name).second) runlog::line("ANIMATION FRAME MISSING " + name);
                continue;
            }
            IGrArea(0, 0, 1, 1);
            load_area_image_fitted(name);
        }
        if (all_panels_) picture_routes().select_panel_window();
    }

    // One waiting event, taken without waiting, by the playing rules.
    Act playing_event() {
        int32_t kind = 0;
        EventMessage m;
        next_event(kind, m, false);
        if (job_stopped() || ends_the_run(kind, m.value1)) return Act::End;
        if (kind != kEventMenu) return Act::Go;
        PlaybackStart asked{delay_, false};
        if (!take_playing_button(m.value1, asked)) return Act::End;
        delay_ = asked.delay;
        return asked.paused ? Act::Pause : Act::Go;
    }

    // Paused at frame g: steps until Start (true, playing on from g) or an
    // action that ends the animation (false). Only a person's actions count:
    // mouse, field and tab events are dropped, a resize followed.
    bool paused(int32_t& g) {
        for (;;) {
            show(g);
            int32_t kind = 0;
            EventMessage m;
            do {
                next_event(kind, m, true);
            } while (kind != kEventMenu && kind != kEventButton && kind != kEventCloseRequest);
            if (ends_the_run(kind, m.value1) || kind != kEventMenu) return false;
            if (m.value1 == button_id::kAnimationStart) return true;
            if (m.value1 == button_id::kAnimationBack)
                g = g == 1 ? n_ : g - 1;
            else if (m.value1 == button_id::kAnimationForward)
                g = g == n_ ? 1 : g + 1;
            else
                return false;
        }
    }

    std::span<const C4> hours_;
    bool all_panels_;
    int32_t n_;
    int32_t g_ = 1; // the frame on screen
    int32_t delay_;
    std::set<std::string> missing_;
};

} // namespace

bool ends_the_run(int32_t kind, int32_t value1) {
    if (kind == kEventCloseRequest) {
        post_event(kEventCloseRequest);
        return true;
    }
    if (kind == kEventMenu && value1 == menu_id::kExit) {
        post_event(kEventMenu, {0, menu_id::kExit});
        return true;
    }
    return false;
}

bool take_playing_button(int32_t button, PlaybackStart& start) {
    switch (button) {
    case button_id::kAnimationStop:
        return false;
    case button_id::kAnimationStart:
        start.paused = false;
        break;
    case button_id::kAnimationPause:
    case button_id::kAnimationBack:
    case button_id::kAnimationForward:
        start.paused = true;
        break;
    case button_id::kAnimationFaster:
        start.delay = std::max(0, start.delay - kDelayStep);
        break;
    case button_id::kAnimationSlower:
        start.delay += kDelayStep;
        break;
    default:
        break;
    }
    return true;
}

void play_animation(std::span<const C4> hours, bool all_panels, PlaybackStart start) {
    if (hours.empty()) return;
    set_animation_buttons(true);
    Player(hours, all_panels, start.delay).play(start.paused);
}

} // namespace nimbo
