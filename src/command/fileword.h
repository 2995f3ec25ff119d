// The command words that act on files: open, delete and change data files,
// choose the base map, list the open files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "command/statuses.h"
#include "core/format/fixed_text.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "gridfile/statuses.h"

// OPEN: opens the file named on the command line (CMDLINE) into a new slot.
// Status kNoFailure on success (also when the grid differs); kFileNoLatLon,
// kBuilderFailed and up to kFileNameExit failures (reported); kFileNameExit
// the user gave up.
void CMDOPEN(nimbo::FileStatus& status);

// Changes the current data file by the word: "SFIL" asks for the word; a
// word beginning "FI" then "L" and a character, "+" or "-" and a step, or
// a two-digit number gives the file (clamped to 1..99; a third and fourth
// character that are no number count 0). Another word, or one naming no
// open file: kNoSuchFileToChange and a message. A different file is
// reopened: kNoFailure, or kFileChangedToOtherGrid when it lies on another
// grid (redraw everything), or the listing's status; an opener failure
// keeps the previous file and returns its status. The same file changes
// nothing. nx and ny come back as the displayed window's size.
void REOPEN(const nimbo::C8& word, int32_t& nx, int32_t& ny, nimbo::FileChangeStatus& status);

namespace nimbo {
// The plan view's map of the file now in use, started afresh and titled
// with the file in text row 2: what a file change alone shows in place of
// the picture of the file before.
void show_file_in_use();
// Makes `file` current again on its own grid (its map set up afresh), as
// the file a line left: nothing listed, the opener's message of the file
// refused before kept; the specification line renewed.
void return_to_file(int16_t file);
// What a line asked of the file it started on: the request and the hour
// shown, which a section's groups and the plan view after a time section
// take up again, and the display it showed.
struct AskedOfFile {
    SpcBlk request;
    int16_t shown_hour = 0;
    ModBlk display;
    static AskedOfFile now();
};
// return_to_file, then the request and the hour shown that the file had,
// not those a file word brought from the file it named; a section it
// showed is set up on it anew, at the same place, on its own levels and
// hours (its background drawn afresh), and shown again.
void return_to_file_as_asked(int16_t file, const AskedOfFile& asked);
// The file a change word selects from file `current` (1..99), or nothing
// for a word that does not begin "FI", has letters where its number
// would stand ("FIRE") or runs past four characters ("FIL1E2O").
std::optional<int32_t> file_word_index(const C8& word, int32_t current);
} // namespace nimbo

// The file words of one group: "OPEN", "DELETE" and "BSMP".
// kGroupForExecutor when the group holds none of them (or an "OPEN" while a
// section is shown was rewritten to show the section again with the new
// file: "TIME" or "CROS"), so the executor is to run it; otherwise the
// status of the file operation, kNoFailure when it succeeded.
void FINDIT(std::span<nimbo::C10> words, std::span<char> delims, int32_t slots,
            nimbo::FileStatus& status);

// "LFIL", "FILS": lists the open data files, the current one marked.
void LSTFIL();
