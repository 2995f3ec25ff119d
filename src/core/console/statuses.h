// The statuses routines hand back through their status argument, each
// named by what it means, and the exit statuses of a run. The numbers are
// the ones the routines have always given (a stored macro, a test or a
// user's notes may name them); the code compares with the names only.
// One number can mean different things to different routines (999 is a
// failed open, a grid too empty for statistics or a station not found):
// each routine family has its own names.
// A layer whose routines give a block of numbers of their own keeps them in
// a table of its own that this table names: the GEMPAK reader's in
// gempak/statuses.h.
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

// The routines whose statuses have no names of their own yet (every name
// above and in the families' tables has its own type), and the spots where
// one family's status passes to another's through it, share this one.
struct SharedStatuses {};
using Status = StatusOf<SharedStatuses>;

// The data files' statuses (opening, building, stepping, stored grids,
// lists) are in gridfile/statuses.h.
// The level and hour lines of a list file (gridfile/named_levels.h): the
// file ended before the line, a number field that holds no number, and a
// line that cannot hold what its count says (its numbers are the line's
// error numbers the log and the start-up's message give).
using ListLineStatus = StatusOf<struct ListLineFamily>;
inline constexpr ListLineStatus kListLineEnded = ListLineStatus::from_number(-1);
inline constexpr ListLineStatus kListLineNotANumber = ListLineStatus::from_number(5010);
inline constexpr ListLineStatus kListLineBadLayout = ListLineStatus::from_number(5006);
// The command line's, the executor groups', GCMDS's, the custom grid line's: command/statuses.h.

// Whether a file's grid fits the grid on display.
using GridFitStatus = StatusOf<struct GridFitFamily>;
// Unreadable file, or grid type not listed.
inline constexpr GridFitStatus kGridsNotCompared = GridFitStatus::from_number(0);
inline constexpr GridFitStatus kGridsFit = GridFitStatus::from_number(10);
inline constexpr GridFitStatus kGridsDiffer = GridFitStatus::from_number(100);

// Statistics of a grid.
using GridStatsStatus = StatusOf<struct GridStatsFamily>;
inline constexpr GridStatsStatus kTooFewValues =
    GridStatsStatus::from_number(999); // fewer than two values present
// The range is nil next to the values.
inline constexpr GridStatsStatus kConstantField = GridStatsStatus::from_number(998);

// A file the system would not open: the system's own error number, as the
// messages give it (shell/lookup_table.h).
using SystemStatus = StatusOf<struct SystemFamily>;

// The settings files (shell/settings.h, shell/settings_save.h).
using SettingsStatus = StatusOf<struct SettingsFamily>;
// USER\NIMBCFG.DAT cannot be opened (to be written: it is missing or
// marked read-only).
inline constexpr SettingsStatus kSettingsUnopened = SettingsStatus::from_number(1);
// USER\NIMBCONTFILLDEF.DAT cannot be opened.
inline constexpr SettingsStatus kFillDefaultsUnopened = SettingsStatus::from_number(2);
// A record cannot be written, or the folder is marked read-only.
inline constexpr SettingsStatus kSettingsNotWritten = SettingsStatus::from_number(3);

// The custom-grid designer (shell/custom_map_designer.h): closed with
// Cancel.
using MapDesignStatus = StatusOf<struct MapDesignFamily>;
inline constexpr MapDesignStatus kMapDesignCancelled = MapDesignStatus::from_number(1);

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

// Fields and profiles derived from the file's, and the fetch's:
// gridfile/statuses.h, fields/statuses.h. The stack with no room for a
// diagnostic's result: diagnostics/statuses.h; a profile refined past its
// work space, a point's fetch window collapsed: sounding/statuses.h.

// The sounding analysis (sounding/analysis): the columns of the display
// grid (GETPARCEL): the level list cannot be opened or read; fewer than 5
// levels.
using ColumnStatus = StatusOf<struct ColumnFamily>;
inline constexpr ColumnStatus kColumnLevelsUnreadable = ColumnStatus::from_number(1);
inline constexpr ColumnStatus kColumnTooFewLevels = ColumnStatus::from_number(2);

// The point views' and BUFKIT's: sounding/statuses.h.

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

// The work-grid stack's operators: core/grid/statuses.h.

// Intersections of a line with a polyline (core/grid/interp_point.h).
using IntersectionStatus = StatusOf<struct IntersectionFamily>;
inline constexpr IntersectionStatus kNoIntersection = IntersectionStatus::from_number(2);
inline constexpr IntersectionStatus kIntersectionLimit =
    IntersectionStatus::from_number(3); // the room for points is full
inline constexpr IntersectionStatus kNoIntersectionAhead = IntersectionStatus::from_number(100);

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

// BARNES (core/grid/barnes.h).
using BarnesStatus = StatusOf<struct BarnesFamily>;
inline constexpr BarnesStatus kBarnesDone = BarnesStatus::from_number(0);
// No usable observation reached the grid.
inline constexpr BarnesStatus kBarnesNoData = BarnesStatus::from_number(1);
// The grid length is not positive.
inline constexpr BarnesStatus kBarnesBadLength = BarnesStatus::from_number(2);

// The maps': maps/statuses.h.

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

// The diagnostics (dynamic and convective): diagnostics/statuses.h.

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

// The drawing kernel (graphics/): its line, text, symbol and attribute
// routines hand back kNoFailure. A smoothed line that would pass the room
// for its points is drawn as given (graphics/line_smoothing.h): the
// parametric curve's and the spline's.
using CurveStatus = StatusOf<struct CurveFamily>;
inline constexpr CurveStatus kCurveTooLong = CurveStatus::from_number(-1);
inline constexpr CurveStatus kSplineTooLong = CurveStatus::from_number(-29);
// The page files (graphics/page_names.h, pages.h): a page file that did not
// open (or a name not allowed), no free automatic name, and a page not
// shown (unreadable, or no record in it).
using PageFileStatus = StatusOf<struct PageFileFamily>;
inline constexpr PageFileStatus kPageFileNotOpened = PageFileStatus::from_number(20);
inline constexpr PageFileStatus kNoAutomaticPageName = PageFileStatus::from_number(1);
inline constexpr PageFileStatus kPageNotShown = PageFileStatus::from_number(1);

// The label files (planview/label_files.h): USER\NIMBLBL.USR missing or
// unreadable (LBINIT), and a read or write failure on NIMBLBL.DAT or the
// page file shown (SAVLBL).
using LabelFileStatus = StatusOf<struct LabelFileFamily>;
inline constexpr LabelFileStatus kUserLabelsUnread = LabelFileStatus::from_number(1);
inline constexpr LabelFileStatus kLabelFileFailed = LabelFileStatus::from_number(1);

// The station plot (planview/station_model.h, station_overlap.h): a report
// left out as overlapping one already drawn; the status a caller starts
// from, which a report outside the plot leaves as it is.
using StationPlotStatus = StatusOf<struct StationPlotFamily>;
inline constexpr StationPlotStatus kStationOverlaps = StationPlotStatus::from_number(-1);
inline constexpr StationPlotStatus kStationNotPlotted = StationPlotStatus::from_number(1);

// Exit statuses of a run.
inline constexpr int kExitOk = 0;
inline constexpr int kExitCommandFailed = 1; // the command line failed
inline constexpr int kExitOpenFailed = 2;    // a data file argument did not open
inline constexpr int kExitStartFailed = 3;   // settings or initial request unreadable
inline constexpr int kExitBadArguments = 4;  // an argument too long, or an unknown option
inline constexpr int kExitNoDisplay = 5;     // no arguments and no display for the window

// What each exit status means, in the words the usage gives them.
struct ExitMeaning {
    int code;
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

// Tables of a family's own beside this one: the contour configuration
// readers' and the plan view's (planview/statuses.h).

} // namespace nimbo
