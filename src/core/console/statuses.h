// The statuses routines hand back through their status argument, each
// named by what it means, and the exit statuses of a run. The numbers are
// the ones the routines have always given (a stored macro, a test or a
// user's notes may name them); the code compares with the names only.
// One number can mean different things to different routines (999 is a
// failed open, a grid too empty for statistics or a station not found):
// each routine family has its own names.
#pragma once

#include <cstdint>

namespace nimbo {

// Opening, changing and deleting a data file (the opener, the file words
// and the deletion). These are also what a file word leaves as the status
// of its command line: -98, -99, 999 and 9999 end the line at once.
inline constexpr int32_t kFileOpenedOtherGrid = -1; // opened; its grid is not the one on display
inline constexpr int32_t kFileNoLatLon = -99;       // no latitude/longitude fields: not drawable
inline constexpr int32_t kFileFailed = 999;         // failed (a builder's own code of 1 or more too)
inline constexpr int32_t kFileNameExit = 9999;      // "EXIT" or "X" for the name: nothing done
inline constexpr int32_t kFileWordRefused = -98;    // a file word refused (none gives it today)
inline constexpr int32_t kFileNoFreeSlot = 998;     // a GEMPAK file found every slot in use

// The status of a command line (beside the file words' above, 1 after a
// history listing and the failing group's own).
inline constexpr int32_t kOtherGridShown = 99; // a file of another grid is current; all drawn anew
                                               // (a missing ensemble member gives it too)
inline constexpr int32_t kMacroMissing = 10;   // the macro file cannot be opened

// The open file's hour, level and parameter lists and the look-ups in them.
inline constexpr int32_t kListEmpty = 9999; // the file has no hours (levels, parameters)

// Whether a file's grid fits the grid on display.
inline constexpr int32_t kGridsNotCompared = 0; // unreadable file, or grid type not listed
inline constexpr int32_t kGridsFit = 10;
inline constexpr int32_t kGridsDiffer = 100;

// Statistics of a grid.
inline constexpr int32_t kTooFewValues = 999;  // fewer than two values present
inline constexpr int32_t kConstantField = 998; // the range is nil next to the values

// The station table's look-up, and the display dialogs.
inline constexpr int32_t kNoSuchStation = 999;
inline constexpr int32_t kDialogCancelled = 999; // also a macro that could not be written

// Fields and profiles derived from the file's.
inline constexpr int32_t kLevelNotUnderstood = 99; // a level code the routine cannot read
inline constexpr int32_t kNotDerived = 999;        // the ingredients are not in the file
inline constexpr int32_t kNoRoomOnStack = 99;      // the work-grid stack has no room for the result
inline constexpr int32_t kTooManyLayers = 99;      // a profile refined past its work space
inline constexpr int32_t kCollapsedWindow = 99;    // the fetch window about a point collapsed

// Exit statuses of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCommandFailed = 1; // the command line failed
inline constexpr int kExitOpenFailed = 2;    // a data file argument did not open
inline constexpr int kExitStartFailed = 3;   // settings or initial request unreadable
inline constexpr int kExitBadArguments = 4;  // an argument too long, or an unknown option
inline constexpr int kExitNoDisplay = 5;     // no arguments and no display for the window

// What each exit status means, in the words the usage gives them.
struct ExitMeaning {
    int status;
    const char* meaning;
};
inline constexpr ExitMeaning kExitMeanings[] = {
    {kExitOk, "done"},
    {kExitCommandFailed, "the line failed"},
    {kExitOpenFailed, "a data file did not open"},
    {kExitStartFailed, "the settings or USER\\INITGRID.SPC cannot be read"},
    {kExitBadArguments, "an argument is too long or an unknown option"},
    {kExitNoDisplay, "no display for the window"},
};

} // namespace nimbo
