// The statuses of the command line and its groups, of the generic
// operators (GCMDS), of a change of data file and of the custom grid's
// line. The numbers are the ones these routines have always given: an
// unattended run's exit reason names them ("status 10", "status 11"), and
// a stored macro or a user's notes may.
#pragma once

#include "core/console/statuses.h"

namespace nimbo {

// The status of a command line (VELMORAN32) and of each of its groups (the
// executor, the line's groups, the ensemble members, the mask's groups,
// the macros, the history and the line refusals): the group that fails
// gives the line its status.
using LineStatus = StatusOf<struct LineFamily>;
// A file of another grid is current; all drawn anew (a missing ensemble
// member gives it too).
inline constexpr LineStatus kOtherGridShown = LineStatus::from_number(99);
inline constexpr LineStatus kMacroMissing =
    LineStatus::from_number(10); // the macro file cannot be opened
inline constexpr LineStatus kHistoryListed =
    LineStatus::from_number(1); // a history listing: no failure
// A listing (MLST ...) ended the group, and the line: no failure.
inline constexpr LineStatus kLineListed = LineStatus::from_number(998);
// Status in of the executor (DOIT): the group is a macro's.
inline constexpr LineStatus kGroupOfMacro = LineStatus::from_number(1);
// The group drew nothing: a word failed or nothing was left to draw.
inline constexpr LineStatus kGroupDrewNothing = LineStatus::from_number(11);
// A group ended undrawn on purpose ("CONT", or an ensemble member folded
// into the statistic the last member draws): it stops the line as one that
// drew nothing does, but the line did its work.
inline constexpr LineStatus kGroupContinued = LineStatus::from_number(12);
// The group is longer than the executor reads (after alias replacement).
inline constexpr LineStatus kGroupTooLong = LineStatus::from_number(11);
// The file words' statuses the line keeps as its own (a file word ends
// the line with them at once): a word refused, no latitude/longitude
// fields, a failed open, "EXIT" or "X" given for the name.
inline constexpr LineStatus kLineFileWordRefused = LineStatus::from_number(-98);
inline constexpr LineStatus kLineNoLatLon = LineStatus::from_number(-99);
inline constexpr LineStatus kLineFileFailed = LineStatus::from_number(999);
inline constexpr LineStatus kLineFileNameExit = LineStatus::from_number(9999);

// The generic operators (GCMDS, command/generic_ops.h).
using OperatorStatus = StatusOf<struct OperatorFamily>;
inline constexpr OperatorStatus kOperatorDone = OperatorStatus::from_number(1000);
// Too few grids, no statistic, stack full.
inline constexpr OperatorStatus kOperatorFailed = OperatorStatus::from_number(1900);
// A listing: the caller ends its group (the line's kLineListed).
inline constexpr OperatorStatus kListingDone = OperatorStatus::from_number(998);

// A change of the current data file by its word (REOPEN, command/fileword.h):
// the word names no open file (the file in use stays), and the file
// changed to lies on another grid (all drawn anew). A refused open hands
// on the opener's status, a failed listing the listing's.
using FileChangeStatus = StatusOf<struct FileChangeFamily>;
inline constexpr FileChangeStatus kNoSuchFileToChange = FileChangeStatus::from_number(999);
inline constexpr FileChangeStatus kFileChangedToOtherGrid = FileChangeStatus::from_number(99);

// The custom grid's line (command/custom_grid.h): no grid file given, or
// the grid refused.
using CustomGridStatus = StatusOf<struct CustomGridFamily>;
inline constexpr CustomGridStatus kCustomGridMissing = CustomGridStatus::from_number(10);
inline constexpr CustomGridStatus kCustomGridRefused = CustomGridStatus::from_number(12);

// Results of FLGSET (command/flag_words.h).
using FlagStatus = StatusOf<struct FlagFamily>;
inline constexpr FlagStatus kFlagHandled = FlagStatus::from_number(1000);
inline constexpr FlagStatus kFlagStop = FlagStatus::from_number(999); // handled, the group ends
// Not carried out, the line ends.
inline constexpr FlagStatus kFlagFailed = FlagStatus::from_number(900);
// A word the interval words pass over (CINH): the search ends with no result.
inline constexpr FlagStatus kFlagPassedOver = FlagStatus::from_number(-1);
// A flag word handled or failed: the search for the word ends with it.
constexpr bool flag_word_answered(FlagStatus s) {
    return s.number() > 0;
}

} // namespace nimbo
