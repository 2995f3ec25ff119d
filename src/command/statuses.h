// The statuses of the command line and its groups, of the generic
// operators (GCMDS), of a change of data file and of the custom grid's
// line. The numbers are the ones these routines have always given: an
// unattended run's exit reason names them ("status 10", "status 11"), and
// a stored macro or a user's notes may.
#pragma once

#include "core/console/statuses.h"
#include "gridfile/statuses.h"
#include "maps/statuses.h"
#include "sounding/statuses.h"

namespace nimbo {

// The status of a command line (VELMORAN32) and of each of its groups (the
// executor, the line's groups, the ensemble members, the mask's groups,
// the macros, the history and the line refusals): the group that fails
// gives the line its status.
using LineStatus = StatusOf<struct LineFamily>;
// A file of another grid is current; all drawn anew (a missing ensemble
// member gives it too).
inline constexpr LineStatus kOtherGridShown = LineStatus::named(99, "kOtherGridShown");
inline constexpr LineStatus kMacroMissing =
    LineStatus::named(10, "kMacroMissing"); // the macro file cannot be opened
inline constexpr LineStatus kHistoryListed =
    LineStatus::named(1, "kHistoryListed"); // a history listing: no failure
// A listing (MLST ...) ended the group, and the line: no failure.
inline constexpr LineStatus kLineListed = LineStatus::named(998, "kLineListed");
// Status in of the executor (DOIT): the group is a macro's.
inline constexpr LineStatus kGroupOfMacro = LineStatus::named(1, "kGroupOfMacro");
// The group drew nothing: a word failed or nothing was left to draw.
inline constexpr LineStatus kGroupDrewNothing = LineStatus::named(11, "kGroupDrewNothing");
// A group ended undrawn on purpose ("CONT", or an ensemble member folded
// into the statistic the last member draws): it stops the line as one that
// drew nothing does, but the line did its work.
inline constexpr LineStatus kGroupContinued = LineStatus::named(12, "kGroupContinued");
// The group is longer than the executor reads (after alias replacement).
inline constexpr LineStatus kGroupTooLong = LineStatus::named(11, "kGroupTooLong");
// The file words' statuses the line keeps as its own (a file word ends
// the line with them at once): a word refused, no latitude/longitude
// fields, a failed open, "EXIT" or "X" given for the name.
inline constexpr LineStatus kLineFileWordRefused = LineStatus::named(-98, "kLineFileWordRefused");
inline constexpr LineStatus kLineNoLatLon = LineStatus::named(-99, "kLineNoLatLon");
inline constexpr LineStatus kLineFileFailed = LineStatus::named(999, "kLineFileFailed");
inline constexpr LineStatus kLineFileNameExit = LineStatus::named(9999, "kLineFileNameExit");
// A section on display drawn again by its set-up word: no failure.
inline constexpr LineStatus kLineSectionShownAgain = LineStatus::named(1, "kLineSectionShownAgain");

// The generic operators (GCMDS, command/generic_ops.h).
using OperatorStatus = StatusOf<struct OperatorFamily>;
inline constexpr OperatorStatus kOperatorDone = OperatorStatus::named(1000, "kOperatorDone");
// Too few grids, no statistic, stack full.
inline constexpr OperatorStatus kOperatorFailed = OperatorStatus::named(1900, "kOperatorFailed");
// A listing: the caller ends its group (the line's kLineListed).
inline constexpr OperatorStatus kListingDone = OperatorStatus::named(998, "kListingDone");

// A change of the current data file by its word (REOPEN, command/fileword.h):
// the word names no open file (the file in use stays), and the file
// changed to lies on another grid (all drawn anew). A refused open hands
// on the opener's status, a failed listing the listing's.
using FileChangeStatus = StatusOf<struct FileChangeFamily>;
inline constexpr FileChangeStatus kNoSuchFileToChange =
    FileChangeStatus::named(999, "kNoSuchFileToChange");
inline constexpr FileChangeStatus kFileChangedToOtherGrid =
    FileChangeStatus::named(99, "kFileChangedToOtherGrid");

// The custom grid's line (command/custom_grid.h): no grid file given, or
// the grid refused.
using CustomGridStatus = StatusOf<struct CustomGridFamily>;
inline constexpr CustomGridStatus kCustomGridMissing =
    CustomGridStatus::named(10, "kCustomGridMissing");
inline constexpr CustomGridStatus kCustomGridRefused =
    CustomGridStatus::named(12, "kCustomGridRefused");

// Results of FLGSET (command/flag_words.h).
using FlagStatus = StatusOf<struct FlagFamily>;
inline constexpr FlagStatus kFlagHandled = FlagStatus::named(1000, "kFlagHandled");
inline constexpr FlagStatus kFlagStop =
    FlagStatus::named(999, "kFlagStop"); // handled, the group ends
// Not carried out, the line ends.
inline constexpr FlagStatus kFlagFailed = FlagStatus::named(900, "kFlagFailed");
// A word the interval words pass over (CINH): the search ends with no result.
inline constexpr FlagStatus kFlagPassedOver = FlagStatus::named(-1, "kFlagPassedOver");
// A flag word handled or failed: the search for the word ends with it.
constexpr bool flag_word_answered(FlagStatus s) {
    return s.number() > 0;
}

// Handing statuses on (core/console/statuses.h, HandOn). The file words'
// statuses that end the line are the line's own; the other statuses are
// carried under their own names: the opener's and the listing's to the
// change of file and the line, the custom grid's and the export's to the
// line, the map set-up's (it sets none) to the custom grid.
template <> struct HandOn<FileStatus, LineStatus> {
    static constexpr auto rows =
        joined_rows(std::to_array<HandedAs<FileStatus, LineStatus>>({
                        {kFileWordRefused, kLineFileWordRefused},
                        {kFileNoLatLon, kLineNoLatLon},
                        {kFileFailed, kLineFileFailed},
                        {kFileNameExit, kLineFileNameExit},
                    }),
                    carrying_each<FileStatus, LineStatus>(
                        {kFileOpenedOtherGrid, kFileNoFreeSlot, kBuilderFailed,
                         kBuilderLastReadError, kOpenError, kGridNotListed, kGridTableMissing,
                         kInventoryMissing, kNavigationImpossible, kCutShort, kGroupForExecutor}));
};
template <> struct HandOn<FileStatus, FileChangeStatus> {
    static constexpr auto rows = carrying_each<FileStatus, FileChangeStatus>(kFileStatuses);
};
template <> struct HandOn<ListingStatus, FileChangeStatus> {
    static constexpr auto rows =
        carrying_each<ListingStatus, FileChangeStatus>({kListingUnwritten, kListsNotRewritten});
};
// A change to a file of another grid shows the line's other grid; a word
// that names no open file fails as a file word does.
template <> struct HandOn<FileChangeStatus, LineStatus> {
    static constexpr HandedAs<FileChangeStatus, LineStatus> rows[] = {
        {kFileChangedToOtherGrid, kOtherGridShown},
        {kNoSuchFileToChange, kLineFileFailed},
    };
};
template <> struct HandOn<ListingStatus, LineStatus> {
    static constexpr auto rows =
        carrying_each<ListingStatus, LineStatus>({kListingUnwritten, kListsNotRewritten});
};
template <> struct HandOn<CustomGridStatus, LineStatus> {
    static constexpr auto rows =
        carrying_each<CustomGridStatus, LineStatus>({kCustomGridMissing, kCustomGridRefused});
};
template <> struct HandOn<MapWindowStatus, CustomGridStatus> {
    static constexpr std::array<HandedAs<MapWindowStatus, CustomGridStatus>, 0> rows{};
};
template <> struct HandOn<BufkitStatus, LineStatus> {
    static constexpr auto rows = carrying_each<BufkitStatus, LineStatus>(
        {kBufkitNoFile, kBufkitUnwritable, kBufkitWindowCollapsed});
};
// A section's set-up: the section drawn again is no failure.
template <> struct HandOn<SectionStatus, LineStatus> {
    static constexpr auto rows = joined_rows(
        std::to_array<HandedAs<SectionStatus, LineStatus>>({
            {kSectionReestablished, kLineSectionShownAgain},
        }),
        carrying_each<SectionStatus, LineStatus>({kSectionNotDefined, kSectionPointOffWindow}));
};

} // namespace nimbo
