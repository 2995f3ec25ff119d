// Saved pages: the recording of everything drawn while a page is open, in
// the page file PRTFIL\<name>.SVG (framed records: 16-byte pen and line
// records, colour changes, label blocks followed by their 134-byte line
// records), and its replay over the map background.
#pragma once

#include <cstdint>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "graphics/statuses.h"

// Starts recording the page `name`: a page open under another name is
// closed first; the page already open goes on where it was, any other is
// started empty. A page file that cannot be created is logged and nothing
// is recorded.
void DRWPAG(const nimbo::C4& name);
// Stops recording (the file is kept) and resets the label file.
void DRWSTP();
// Starts the page in progress over: the next record overwrites the page
// file from its start. Resets the label file.
void DRWREW();
// Begins a new plot: the page in progress starts over, and with it the
// title lines of the label layer.
void PLOTS();
// Erases the page in progress: started over under the print options I and
// P, stopped under the others; the label counters reset.
void ERSCRN();
// Shows the page `name` (the page being recorded, whatever the name, while
// one is) over the map background. Status kNoFailure when a record was replayed,
// kPageNotShown otherwise; a missing page draws nothing after a silent 3-second pause. A
// damaged file ends the replay at the damage ("PAGE FILE DAMAGED: <name>"
// in the log) and what was read stays drawn.
void SEEPAG(const nimbo::C4& name, nimbo::PageFileStatus& status);
