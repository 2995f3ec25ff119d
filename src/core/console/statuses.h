// The statuses routines hand back through their status argument, each
// named by what it means, and the exit statuses of a run. The numbers are
// the ones the routines have always given (a stored macro, a test or a
// user's notes may name them); the code compares with the names only.
// One number can mean different things to different routines (999 is a
// failed open, a grid too empty for statistics or a station not found):
// each routine family has a status type and names of its own.
// The families of the layers above the core are in tables of their own
// beside their routines (listed below).
#pragma once

#include <cstdint>
#include <iosfwd>

namespace nimbo {

// No failure: what every routine hands back when it did its work, whatever
// its family. It becomes a status of any family and compares with one.
struct NoFailure {
    explicit constexpr NoFailure() = default;
};
inline constexpr NoFailure kNoFailure{};

// A status as a routine of one family hands it back: compared and set only
// with the statuses of its own family (the names below), never with a bare
// number nor with another family's, and never left unread. A number becomes
// a status only through from_number, where it comes from outside the
// program's own code: a file, a peer, an exit code, a builder's own code;
// number() gives it back where it leaves (a file, the log, a stored macro,
// an exit status). Statuses are not ordered: a family whose callers tell
// failures from warnings says which is which (failed(), warning()).
template <class Family> class [[nodiscard]] StatusOf {
  public:
    constexpr StatusOf() = default; // no failure
    constexpr StatusOf(NoFailure) {}
    static constexpr StatusOf from_number(int32_t number) {
        StatusOf s;
        s.number_ = number;
        return s;
    }
    constexpr int32_t number() const { return number_; }
    // A failure, and a warning (the work done, with something to say), as
    // the family tells them.
    constexpr bool failed() const requires requires { Family::failed(int32_t{}); }
    { return Family::failed(number_); }
    constexpr bool warning() const requires requires { Family::warning(int32_t{}); }
    { return Family::warning(number_); }
    friend constexpr bool operator==(StatusOf, StatusOf) = default;
    friend constexpr bool operator==(StatusOf s, NoFailure) { return s.number_ == 0; }

  private:
    int32_t number_ = 0;
};

// A status handed on to a routine of another family as the same number,
// where the other family's table gives that number the same meaning (a
// builder's own failure that the opener hands on, a reader's failure
// that a fetch hands on).
template <class To, class From> constexpr To handed_on(StatusOf<From> status) {
    return To::from_number(status.number());
}

// A status left unread on purpose: the routine's work is what the caller
// wants, and whether it succeeded changes nothing for it (the reason is
// said where it is called).
template <class Family> constexpr void ignore_status(StatusOf<Family>) {}

// Writes the status's number (the log, a test's message).
void write_status_number(std::ostream& out, int32_t number);
template <class Family> std::ostream& operator<<(std::ostream& out, StatusOf<Family> status) {
    write_status_number(out, status.number());
    return out;
}

// The core's own families are below; the other layers' are in a table of
// their own beside their routines (a file named statuses.h in the folder):
// gridfile/ (the data files, list lines, grid fit, the readers), fields/,
// core/grid/ (the stack, statistics, intersections, Barnes), maps/,
// graphics/ (the kernel, curves, page files), planview/ (configuration,
// label files, station plot), sounding/ (columns, point views, BUFKIT),
// diagnostics/, command/ (the line, GCMDS, FLGSET, the custom grid),
// shell/ (dialogs, settings, the system's errors, the map designer),
// gempak/. The station look-up's and the sections' are here, as the
// command layer and the views above it share them.

// A follow-up answer read from the window or the script (GETCOMMAND,
// core/console/followup.h): it hands back kNoFailure.
using FollowupStatus = StatusOf<struct FollowupFamily>;

// An outside program run from a command line (CR_SYSTM,
// core/console/crsystm.h): the program's own exit code.
using OutsideProgramStatus = StatusOf<struct OutsideProgramFamily>;

// The station table's look-up (planview/station_lookup.h), and the display
// dialogs.
using StationLookupStatus = StatusOf<struct StationLookupFamily>;
inline constexpr StationLookupStatus kNoSuchStation = StationLookupStatus::from_number(999);
// The station dialog's Cancel.
inline constexpr StationLookupStatus kStationDialogCancelled =
    StationLookupStatus::from_number(999);
// The display dialogs' Cancel: shell/statuses.h.
// DATA\STNID.DAT cannot be opened (or, for STLTLN, a record not read).
inline constexpr StationLookupStatus kStationTableUnreadable = StationLookupStatus::from_number(1);
// STNLTLN: the reply holds too few station identifiers.
inline constexpr StationLookupStatus kTooFewStationIds = StationLookupStatus::from_number(1);

// The section set-ups (sections/section_setup.h): the section was
// re-established, or none is defined (back to the plan view); a time
// section's point off the time view's window.
using SectionStatus = StatusOf<struct SectionFamily>;
inline constexpr SectionStatus kSectionReestablished = SectionStatus::from_number(1);
inline constexpr SectionStatus kSectionNotDefined = SectionStatus::from_number(2);
inline constexpr SectionStatus kSectionPointOffWindow = SectionStatus::from_number(-1);
// The section is shown: drawn, re-established, or a time section's point
// off the window (the section as it was).
constexpr bool section_shown(SectionStatus s) {
    return s.number() < kSectionNotDefined.number();
}

// A grid number's description (core/nav/gridnums.h).
using GridNumberStatus = StatusOf<struct GridNumberFamily>;
inline constexpr GridNumberStatus kGridNumberUnknown = GridNumberStatus::from_number(1);

// The interpolation from grid to grid (core/nav/intgrib.h).
using InterpolationStatus = StatusOf<struct InterpolationFamily>;
inline constexpr InterpolationStatus kSameGridCopied =
    InterpolationStatus::from_number(-1); // the fields copied as they are
inline constexpr InterpolationStatus kNoInterpolationMethod = InterpolationStatus::from_number(1);
// No output point on the input grid.
inline constexpr InterpolationStatus kNoPointConverted = InterpolationStatus::from_number(2);
inline constexpr InterpolationStatus kNoOutputPoints = InterpolationStatus::from_number(3);
inline constexpr InterpolationStatus kBadCoverageOption = InterpolationStatus::from_number(32);
inline constexpr InterpolationStatus kGridWithoutPoints = InterpolationStatus::from_number(101);
// An interpolation that gave the output field: done, or the same grid copied.
constexpr bool interpolated(InterpolationStatus s) {
    return s == kNoFailure || s == kSameGridCopied;
}

// The text routines (core/text/strings.h): failures below 0, warnings
// above.
using TextStatus = StatusOf<struct TextFamily>;
inline constexpr TextStatus kBlankText = TextStatus::from_number(-1);
inline constexpr TextStatus kNotANumber = TextStatus::from_number(-2);
inline constexpr TextStatus kListItemNotANumber = TextStatus::from_number(-3);
inline constexpr TextStatus kTooFewOccurrences = TextStatus::from_number(-5);
inline constexpr TextStatus kMoreItemsThanRoom = TextStatus::from_number(1);
inline constexpr TextStatus kEmptySearchText = TextStatus::from_number(3);
inline constexpr TextStatus kEmptyReplacementText = TextStatus::from_number(4);
inline constexpr TextStatus kNoSearchLength = TextStatus::from_number(5);
inline constexpr TextStatus kNoReplacementLength = TextStatus::from_number(6);

// Dates and times (core/text/datetime.h).
using TimeStatus = StatusOf<struct TimeFamily>;
inline constexpr TimeStatus kBadDateText = TimeStatus::from_number(-1);
inline constexpr TimeStatus kBadYear = TimeStatus::from_number(-7);
inline constexpr TimeStatus kBadMonth = TimeStatus::from_number(-8);
inline constexpr TimeStatus kBadDay = TimeStatus::from_number(-9);
inline constexpr TimeStatus kBadHour = TimeStatus::from_number(-10);
inline constexpr TimeStatus kBadMinute = TimeStatus::from_number(-11);
inline constexpr TimeStatus kNegativeMinutes = TimeStatus::from_number(-16);

// Resizing an array (core/text/numerics.h).
using ArrayStatus = StatusOf<struct ArrayFamily>;
inline constexpr ArrayStatus kAllocationError = ArrayStatus::from_number(1);
// A negative keep count or no entry.
inline constexpr ArrayStatus kBadArraySize = ArrayStatus::from_number(10);

// Exit statuses of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCommandFailed = 1; // the command line failed
inline constexpr int kExitOpenFailed = 2;    // a data file argument did not open
inline constexpr int kExitStartFailed = 3;   // settings or initial request unreadable, or the
                                             // program folder not writable
inline constexpr int kExitBadArguments = 4;  // an argument too long, or an unknown option
inline constexpr int kExitNoDisplay = 5;     // no arguments and no display for the window
inline constexpr int kExitFolderInUse = 6;   // another run holds the program folder

// What each exit status means, in the words the usage gives them.
struct ExitMeaning {
    int code;
    const char* meaning;
};
inline constexpr ExitMeaning kExitMeanings[] = {
    {kExitOk, "done"},
    {kExitCommandFailed, "the line failed"},
    {kExitOpenFailed, "a data file did not open"},
    {kExitStartFailed, "the settings or USER\\INITGRID.SPC cannot be read, or the program "
                       "folder cannot be written"},
    {kExitBadArguments, "an argument is too long or an unknown option"},
    {kExitNoDisplay, "no display for the window"},
    {kExitFolderInUse, "the program folder is in use by another run, or cannot be held"},
};

} // namespace nimbo
