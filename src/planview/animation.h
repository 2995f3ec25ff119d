// Animations: a macro (or one line) run once a frame under a changing
// forecast hour, every finished picture kept as a frame file, then the
// frames played back under the seven buttons of the "Animation Control"
// toolbar.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"

namespace nimbo {

// The folder of the frame files, under the program folder.
inline constexpr const char* kFrameFolder = "ANIMATE";

inline constexpr const char* kNoAnimation = "NO ANIMATION BUILT";
inline constexpr const char* kBuildingFrames =
    "BUILDING ANIMATION...PLEASE WAIT.   TO STOP, PRESS (S)";
inline constexpr const char* kNoFrameSaved = "SORRY -  NO FRAME SAVED...TOO MUCH MISSING DATA";
inline constexpr const char* kPlaybackSkipped = "ANIMATION: PLAYBACK SKIPPED - NO DISPLAY";

// The file of frame `frame`: "ANIMATE\ " followed by the frame number in
// four places, the letter a to d of panel 1 to 4 (none for panel 0), and
// ".BMP" ("ANIMATE\    1.BMP", "ANIMATE\   12c.BMP").
std::string frame_file(int32_t frame, int32_t panel = 0);

// The seven animation buttons enabled or greyed: the "Animation Control"
// window selected for them, then panel 1's window.
void set_animation_buttons(bool enabled);

// How a playback starts: at the delay between frames (ms) and playing, or
// paused at the last frame (the one on screen once the frames are drawn).
struct PlaybackStart {
    int32_t delay = 250;
    bool paused = false;
};

// What a button pressed while the animation plays does; while its frames
// are drawn the same, for the playback that follows. Pause and the steps
// pause it, the speed buttons change the delay (never below 0), Start plays
// it (again, while the frames are drawn: the pause is undone), Stop ends
// it (false); any other button does nothing.
bool take_playing_button(int32_t button, PlaybackStart& start);

// The window's close button or File > Exit (an event of `kind`, the menu
// entry `value1`), taken while an animation's frames are drawn or played:
// put back on the queue, where the event loop ends the run on it; true
// then, and the animation ends.
bool ends_the_run(int32_t kind, int32_t value1);

// Plays the saved frames until Stop, or while paused any action of the
// user other than a step or Start. `hours` holds the forecast hour of every
// frame ("(I4)"); with `all_panels` every frame is four files, one a panel.
// A close request or File > Exit ends the playback and is put back on the
// queue.
void play_animation(std::span<const C4> hours, bool all_panels, PlaybackStart start = {});

// Start pressed after an animation ended: its frames played again, as they
// were saved, under the same buttons; the request's hours are kept. False
// when no animation's frames were played since the last began to be built,
// or they were saved for the other panel layout.
bool replay_animation();

} // namespace nimbo

// words, delims: the processor's word list of the line; macro: 1 while the
// lines come from the open macro file (0 after a normal end of building);
// kind: 1 "ANIM", 2 "ANMA", 3 "ANFA"; lines: the lines one frame may take
// (1 for a typed line, 9999 for a macro).
void ANIMATION(nimbo::GrdStk& grid, std::span<nimbo::C10> words, std::span<char> delims,
               int32_t& nx, int32_t& ny, int16_t& macro, int16_t& kind, int32_t lines);
