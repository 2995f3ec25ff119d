// The Products menu: site-made displays listed in MACROS\CMDMENU.LST, each
// entry opening its list MACROS\Cmdmenu.NNN in the "Command Window" dialog,
// whose chosen line names the macro that runs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "command/statuses.h"
#include "core/format/fixed_text.h"

namespace nimbo {

// Dialog 114 and its fields.
inline constexpr int32_t kCommandWindow = 114;
inline constexpr int32_t kCommandList = 1081;
inline constexpr int32_t kCommandOk = 1082;
inline constexpr int32_t kCommandCancel = 1083;

// Runs one command line and returns the processor's status.
using CommandRunner = std::function<LineStatus(C555& line)>;
// The command processor on the work-grid stack.
LineStatus run_command_line(C555& line);

// The Products dispatch for a menu identifier from 50001 to 59998: the kept
// pictures back, the entry's list shown, the chosen macro run as " NAME."
// (" NAME:" while the overlay button is pressed, which clears it), kept as
// the previous command line; then the overlay and erase buttons are
// enabled. Nothing runs when nothing is chosen.
void products_dispatch(int32_t id, const CommandRunner& run = run_command_line);

} // namespace nimbo

// Inserts the entries of MACROS\CMDMENU.LST after the menu entry `base`:
// line k (of at most 1000) as item base + 100 k, a line "----" as a
// separator; the last line gives no entry, and no item above 59998 is made.
// A missing list inserts nothing.
void CREATEPRODMENU(int32_t base);
// Shows the list MACROS\Cmdmenu.NNN of the Products entry `id` (NNN =
// (id - 50000) / 100) and returns the chosen line's index in `result` and
// its first word in `name`; no index when nothing was chosen, or when the
// word is no plain macro name (at most 20 letters, digits, "_" or "-"),
// which is refused with a message. A blank chosen line shows the list again.
void CREATECOMMANDMENU(int32_t id, std::optional<int32_t>& result, nimbo::C20& name);
