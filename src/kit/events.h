// The event source: the window's menu picks, buttons, mouse and size events
// reach the program through one queue. Headless nothing waits: an empty
// queue answers a close request, so every event loop comes to an end. Tests
// script events by posting them.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace nimbo {

// Event kinds as the program numbers them.
enum EventKind : int32_t {
    kEventNone = 0,          // nothing waiting (WMessagePeek only)
    kEventMenu = 2,          // menu entry or toolbar button: value1 is its id
    kEventButton = 3,        // push button: value1 the button, win the dialog
    kEventMouseDown = 4,     // value1 the mouse button, x and y in world units
    kEventMouseUp = 5,       // as kEventMouseDown
    kEventMouseMove = 6,     // x and y in world units
    kEventResized = 7,       // win the window
    kEventExposed = 8,       // win the window
    kEventCloseRequest = 9,  // the window is to close
    kEventFieldChanged = 10, // value1 and value2 the field
    kEventTabChanged = 11,   // value2 the tab dialog now in front
};

// What an event carries besides its kind.
struct EventMessage {
    int32_t win = 0;    // window or dialog id
    int32_t value1 = 0; // item id, button, field
    int32_t value2 = 0;
    int32_t value3 = 0;
    float x = 0, y = 0; // cursor in world units
};

// Puts an event at the end of the queue (the window and the tests).
void post_event(int32_t kind, const EventMessage& message = {});
// Queues a step of a scripted user (tests): headless, a wait that finds no
// event runs the next step (which edits fields and posts events as a user
// would) before it answers. Steps run one per empty wait, in order.
void script_user_step(std::function<void()> step);
// Empties the queue and drops the scripted steps.
void clear_events();
// Number of events waiting.
int32_t pending_events();
// Waits `ms` milliseconds on the kit clock. On a real window (and the real
// clock) the window keeps painting meanwhile, and the wait ends as soon as
// a person's action (a menu pick or button, a push button, a close
// request) is queued, so that it acts on what the window shows.
void wait_painting_for_action(int64_t ms);
// The reports of mouse releases (option 5) and moves (option 6) over child
// windows, switched by ISetOption; both start off.
void set_mouse_reports(int32_t option, bool on);
bool mouse_reported(int32_t option);
// Runs before every wait or check for events on a real window (the face
// brings the window up to date with the program's state); null for none.
void set_wait_hook(void (*hook)());
// Long work between two waits, called often by the kit (drawing, log
// lines). After half a second of work the busy cursor shows and the
// window is brought up to date, painted and its input taken every tenth of
// a second: what the user picks meanwhile is queued for the next wait,
// except the asks to stop the work (see stop_requested). Cheap when
// nothing is due; nothing headless.
void keep_window_alive();
// True once the user asked, during the program's work, to stop it: Esc or
// Ctrl-C, the command pane's STOP button or the main window's close
// button (the button and the close request are then not queued). The
// window is looked at first when that is due. The next wait for an event
// forgets the ask.
bool stop_requested();
// Asks the work to stop, as those keys do.
void request_stop();
// While one lives, Esc and Ctrl-C at a wait for an event are the command
// pane's STOP button (a pause that a stop ends, as a macro's between its
// lines); at other waits they are the widgets' keys.
class StopKeysAtWaits {
  public:
    StopKeysAtWaits();
    ~StopKeysAtWaits();
    StopKeysAtWaits(const StopKeysAtWaits&) = delete;
    StopKeysAtWaits& operator=(const StopKeysAtWaits&) = delete;
};
// The real clock's sleep on a real window: the window kept up to date and
// painted meanwhile, cut short when the user asks the work to stop; false
// (nothing done) headless.
bool paint_while_sleeping(std::chrono::milliseconds ms);

} // namespace nimbo

// Takes the next event, waiting for one on a real window. Headless an empty
// queue runs the next scripted user step, or gives kEventCloseRequest at
// once when there is none.
void WMessage(int32_t& kind, nimbo::EventMessage& message);
// Takes a waiting event without waiting; kEventNone when there is none.
void WMessagePeek(int32_t& kind, nimbo::EventMessage& message);
