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

// The routine families whose statuses are not yet apart from the others
// share this one.
struct SharedStatuses {};
using Status = StatusOf<SharedStatuses>;

// Opening, changing and deleting a data file (the opener, the file words
// and the deletion). These are also what a file word leaves as the status
// of its command line: kFileWordRefused, kFileNoLatLon, kFileFailed and
// kFileNameExit end the line at once.
// Opened; its grid is not the one on display.
inline constexpr Status kFileOpenedOtherGrid = Status::from_number(-1);
// No latitude/longitude fields: not drawable.
inline constexpr Status kFileNoLatLon = Status::from_number(-99);
// Failed (a builder's own code of 1 or more too).
inline constexpr Status kFileFailed = Status::from_number(999);
// "EXIT" or "X" for the name: nothing done.
inline constexpr Status kFileNameExit = Status::from_number(9999);
// A file word refused (none gives it today).
inline constexpr Status kFileWordRefused = Status::from_number(-98);
// A GEMPAK file found every slot in use.
inline constexpr Status kFileNoFreeSlot = Status::from_number(998);
// A directory builder's own failures, 1 and above (its read errors 1 to 4).
inline constexpr Status kBuilderFailed = Status::from_number(1);
inline constexpr Status kBuilderLastReadError = Status::from_number(4);
// A build's own failures before they become kFileFailed
// (gridfile/buildsteps.h).
inline constexpr Status kOpenError = Status::from_number(1);
inline constexpr Status kGridNotListed = Status::from_number(2);
inline constexpr Status kGridTableMissing = Status::from_number(3);
inline constexpr Status kInventoryMissing = Status::from_number(4);
inline constexpr Status kNavigationImpossible = Status::from_number(5);
inline constexpr Status kCutShort = Status::from_number(6);
// Stepping through the hour and level lists (gridfile/stepping.h): the
// step ran off the list.
inline constexpr Status kStepOffList = Status::from_number(2);
// The stored-grid files (gridfile/stored_grids.h).
inline constexpr Status kStoredGridBadSlot = Status::from_number(1); // a bad kind, number or slot
inline constexpr Status kStoredGridNotWritten = Status::from_number(2);
inline constexpr Status kStoredGridMissing = Status::from_number(3); // missing, empty or short
// The hour and level lists written anew (gridfile/listing.h): they were not.
inline constexpr Status kListsNotRewritten = Status::from_number(1);
// The level and hour lines of a list file (gridfile/named_levels.h): the
// file ended before the line, a number field that holds no number, and a
// line that cannot hold what its count says (its numbers are the line's
// error numbers the log and the start-up's message give).
using ListLineStatus = StatusOf<struct ListLineFamily>;
inline constexpr ListLineStatus kListLineEnded = ListLineStatus::from_number(-1);
inline constexpr ListLineStatus kListLineNotANumber = ListLineStatus::from_number(5010);
inline constexpr ListLineStatus kListLineBadLayout = ListLineStatus::from_number(5006);
// A deletion that removed some of the family's files, not all.
inline constexpr Status kFilePartlyDeleted = Status::from_number(1);
// FINDIT: the group holds no file word (or was rewritten to show the
// section again): the executor runs it.
inline constexpr Status kGroupForExecutor = Status::from_number(-1);
// An open that left the file not current: a refusal (a builder's own code,
// kFileFailed, kFileNoFreeSlot, kFileNameExit) or kFileNoLatLon.
constexpr bool open_refused(Status s) {
    return s.number() > 0 || s == kFileNoLatLon;
}
// A directory build that failed: a builder's own code or the opener's
// refusal (kFileFailed, kFileNoFreeSlot, kFileNameExit).
constexpr bool build_failed(Status s) {
    return s.number() > 0;
}
// An open that failed with its reason to give: a build that failed, but for
// "EXIT" given for the name, or kFileNoLatLon.
constexpr bool open_failed(Status s) {
    return s == kFileNoLatLon || (build_failed(s) && s != kFileNameExit);
}
// A builder's own failure, before it becomes kFileFailed: the first builder's
// read errors, and the later builders' own codes.
constexpr bool first_builder_failure(Status s) {
    return s.number() >= kBuilderFailed.number() && s.number() <= kBuilderLastReadError.number();
}
constexpr bool builder_failure(Status s) {
    return s.number() >= kOpenError.number() && s.number() <= kCutShort.number();
}
// FINDIT: the group left to the executor (kGroupForExecutor, and any other
// status below 0 a file word has not ended the line with).
constexpr bool left_to_executor(Status s) {
    return s.number() < 0;
}

// The command line's, the executor groups', GCMDS's, the custom grid line's: command/statuses.h.

// The open file's hour, level and parameter lists and the look-ups in them.
inline constexpr Status kListEmpty = Status::from_number(9999); // the file has no hours (levels,
                                                                // parameters)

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

// Fields and profiles derived from the file's.
// A level code the routine cannot read.
inline constexpr Status kLevelNotUnderstood = Status::from_number(99);
// The ingredients are not in the file.
inline constexpr Status kNotDerived = Status::from_number(999);
inline constexpr Status kNoRoomOnStack =
    Status::from_number(99); // the work-grid stack has no room for the result
inline constexpr Status kTooManyLayers =
    Status::from_number(99); // a profile refined past its work space
inline constexpr Status kCollapsedWindow =
    Status::from_number(99); // the fetch window about a point collapsed

// The sounding analysis (sounding/analysis): the columns of the display
// grid (GETPARCEL): the level list cannot be opened or read; fewer than 5
// levels.
using ColumnStatus = StatusOf<struct ColumnFamily>;
inline constexpr ColumnStatus kColumnLevelsUnreadable = ColumnStatus::from_number(1);
inline constexpr ColumnStatus kColumnTooFewLevels = ColumnStatus::from_number(2);

// The point views (soundingviews): the point is off the grid; the station
// is unknown (to the station table or the observation file).
inline constexpr Status kPointOffGrid = Status::from_number(1);
inline constexpr Status kPointStationUnknown = Status::from_number(2);
// The convective analysis of a view's profile is CALCCONVECT's
// (kNoFreeConvection: CAPE and CIN shown as 0).
// BUFKIT: the export ended without a file (1 reads as success).
inline constexpr Status kBufkitNoFile = Status::from_number(2);
// The export's own, before it becomes kBufkitNoFile: the file cannot be
// written.
inline constexpr Status kBufkitUnwritable = Status::from_number(-2);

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

// The grid operators of the work-grid stack (core/grid/stackops.h).
inline constexpr Status kStackDone = Status::from_number(0);
inline constexpr Status kTooFewGrids = Status::from_number(11);
inline constexpr Status kStackFull = Status::from_number(12);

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

// GRDGET (fields/grdget.h). Status in: a silent fetch (no text line,
// message box or pause).
inline constexpr Status kSilentFetch = Status::from_number(-999);
// Status out: not found (or refused by an isentropic derivation).
inline constexpr Status kFieldNotFound = Status::from_number(301);
// Status out: an inventory error reported by a routine the fetch called.
inline constexpr Status kInventoryError = Status::from_number(302);
// The grid readers (fields/gridread.h, fields/climo.h and the field files'
// reader): the field is listed but cannot be read.
inline constexpr Status kFieldUnreadable = Status::from_number(1);
// A reader's status is told by its low sixteen bits, as the readers' own
// callers keep it (a status a reader hands on from a stored file can carry
// more).
constexpr bool reader_failed(Status s) {
    return static_cast<int16_t>(s.number() & 0xffff) != 0;
}
// A look for a field alone (CHKFLG 1) that no reader has answered yet.
inline constexpr Status kFieldCheckPending = Status::from_number(-973);
// GETDMAPINTGRIB: the custom grid's projection has no map scale.
inline constexpr Status kNoMapScale = Status::from_number(1);
// WIND: no wind pair at the surface nor at the levels tried beside it.
inline constexpr Status kNoSurfaceWinds = Status::from_number(1);
// GETCONSTSIGMA: no surface pressure to place the sigma levels by.
inline constexpr Status kNoSurfacePressure = Status::from_number(1);
// CALCDENSITY: the temperature, the specific humidity or the pressure is
// missing.
inline constexpr Status kDensityNoTemperature = Status::from_number(2);
inline constexpr Status kDensityNoHumidity = Status::from_number(3);
inline constexpr Status kDensityNoPressure = Status::from_number(4);
// GETOMEGAVVEL: no estimate of the vertical motion (a line in the log).
inline constexpr Status kOmegaNotEstimated = Status::from_number(1);

// A map field that was not delivered (maps/mapfactors.h).
inline constexpr Status kMapFieldMissing = Status::from_number(301);
// The map list USER\MAPFILE.DAT (maps/outlines.h) cannot be opened.
inline constexpr Status kMapListUnopened = Status::from_number(1);
// A map picker (maps/pickers.h) closed with Cancel; also what a dialog's
// pick holds before its picker has answered.
inline constexpr Status kMapPickCancelled = Status::from_number(1);
// A saved map's stroke copies not all deleted (maps/savedmaps.h): its index
// record stays.
inline constexpr Status kSavedMapNotDeleted = Status::from_number(1);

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

// The dynamic diagnostics (diagnostics/dynamic). The level-list reader:
inline constexpr Status kLevelListUnreadable = Status::from_number(1);
inline constexpr Status kTooFewLevels = Status::from_number(2);
// CALCERPV, besides the level list's and a failing fetch's own.
inline constexpr Status kErtelLevelNotInColumn = Status::from_number(3);
inline constexpr Status kErtelRelaxationMissing = Status::from_number(4);
inline constexpr Status kErtelGridTooSmall = Status::from_number(5);
// The frontogenesis and the vector forcing: a request level outside the
// column.
inline constexpr Status kFrontogenesisLevelNotInColumn = Status::from_number(3);
inline constexpr Status kForcingLevelNotInColumn = Status::from_number(3);
// CALCCOLDFNTSALOFT when fewer than two levels can be used.
inline constexpr Status kFrontsAloftTooFewLevels = Status::from_number(2);
// CALCSTRMFUNC_VELPOT, besides kStackDone and kTooFewGrids.
inline constexpr Status kWindHasMissingPoints = Status::from_number(1);
inline constexpr Status kGridTooSmall = Status::from_number(2);
inline constexpr Status kNoGridSpacing = Status::from_number(3);
// CALCIPV: the layer was not computed.
inline constexpr Status kIsentropicLayerRefused = Status::from_number(1);
// CALCPV: layer words that are not positive pressure codes, or a layer
// without depth.
inline constexpr Status kPvNoPressureLayer = Status::from_number(1);
// The turbulence: a level with no level above it in the column.
inline constexpr Status kNoLevelAbove = Status::from_number(3);
// CALCSTRMFUNCVECTOR.
inline constexpr Status kNoVerticalMotion = Status::from_number(1);
inline constexpr Status kNoStreamfunctionSpacing = Status::from_number(3);
// CALCISAL and CALCINAD: the file has one hour, or the request's hour is
// its last hour or none of its hours.
inline constexpr Status kNoSecondHour = Status::from_number(1);
// QFVECTOR: no wind pair at the level (at the surface, nor at 2 m, 10 m or
// B015 either).
inline constexpr Status kNoActualWind = Status::from_number(1);
// The refusals of MAKEPV and MAKTHT (diagnostics/dynamic/isentropic.h).
// The level list cannot be read (MAKEPV: any refusal).
inline constexpr Status kNoIsentropicData = Status::from_number(1);
inline constexpr Status kNotEnoughData = Status::from_number(2); // two usable levels or fewer
inline constexpr Status kBottomPressureMissing = Status::from_number(3);
// Not 220 to 500 K (HGHT excepted).
inline constexpr Status kThetaOutOfRange = Status::from_number(4);
inline constexpr Status kNoHeights =
    Status::from_number(5); // PSYM asked of a column without heights

// The convective diagnostics (diagnostics/convective). A refused level
// request (an unreadable level list, an invalid layer word, no height
// step):
inline constexpr Status kLevelDiagnosticRefused = Status::from_number(1);
// The slantwise CAPE: a word that names none of the four grids.
inline constexpr Status kSlantwiseUnknownWord = Status::from_number(2);
// CALCBVF: layer words of different kinds.
inline constexpr Status kBvfMixedLayer = Status::from_number(1);
// GETSTAB and GETSHEAR hand on the column collector's kColumnLevelsUnreadable
// and kColumnTooFewLevels (sounding/analysis above).
// GETSTAB: a name routed to it without an entry in the stability table.
inline constexpr Status kStabilityNotAvailable = Status::from_number(3);
// GETSHEAR refused the word: one it does not make, layer words that are no
// numbers, a storm motion on isentropic surfaces, a helicity layer under
// 1 km.
inline constexpr Status kShearRefused = Status::from_number(3);
// CALCCONVECT: the parcel has no level of free convection.
inline constexpr Status kNoFreeConvection = Status::from_number(1);
// CALC_SYSTEM_MOTION, besides kNoFailure.
inline constexpr Status kSysmoBadHourList =
    Status::from_number(1); // unreadable record, or the hour not listed
inline constexpr Status kSysmoLastHour = Status::from_number(2);
inline constexpr Status kSysmoNoFieldA = Status::from_number(3);
inline constexpr Status kSysmoNoFieldB = Status::from_number(4);
inline constexpr Status kSysmoNoResult =
    Status::from_number(5); // no hour list, no spread, or no vector
inline constexpr Status kSysmoNoName = Status::from_number(6); // an empty field name
inline constexpr Status kSysmoNoWind =
    Status::from_number(7); // FLAG 2 without a wind pair on the stack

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
// readers' (planview/contour_config.h).

} // namespace nimbo
