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

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <iterator>
#include <string>
#include <string_view>
#include <type_traits>

namespace nimbo {

// No failure: what every routine hands back when it did its work, whatever
// its family. It becomes a status of any family and compares with one.
struct NoFailure {
    explicit constexpr NoFailure() = default;
};
inline constexpr NoFailure kNoFailure{};

// A status as a routine of one family hands it back: compared and set only
// with the statuses of its own family (the names below), never with a bare
// number nor with another family's, and never left unread. Each of the
// family's names is a status of its own (`named`): two names that share a
// number (999 is both a station not found and the station dialog's Cancel)
// are two statuses, and the name is there for traces. A number becomes a
// status only through from_number, where it comes from outside the
// program's own code: a file, a peer, an exit code, a builder's own code;
// such a status names nothing and is the same as each name of its number.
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
    // One of the family's names: `name` is the name the code gives it.
    static constexpr StatusOf named(int32_t number, const char* name) {
        StatusOf s;
        s.number_ = number;
        s.name_ = name;
        s.tag_ = name_tag(name);
        return s;
    }
    // Another family's status that this family carries under its own name
    // (a derivation's refusal a fetch fails with).
    template <class Of> static constexpr StatusOf carrying(StatusOf<Of> other) {
        StatusOf s = named(other.number(), other.name());
        s.carried_ = true;
        return s;
    }
    constexpr int32_t number() const { return number_; }
    // The name the status was given ("kNoSuchStation"), or null for a
    // number from outside and for no failure.
    constexpr const char* name() const { return name_; }
    // Whether the status is another family's, carried under its name.
    constexpr bool carried() const { return carried_; }
    // The very status: the same number under the same name (a number from
    // outside is only itself).
    constexpr bool is(StatusOf other) const {
        return number_ == other.number_ && tag_ == other.tag_;
    }
    // A failure, and a warning (the work done, with something to say), as
    // the family tells them.
    constexpr bool failed() const requires requires { Family::failed(int32_t{}); }
    { return Family::failed(number_); }
    constexpr bool warning() const requires requires { Family::warning(int32_t{}); }
    { return Family::warning(number_); }
    // Two names are two statuses even where their numbers agree; a number
    // from outside is the status of any name of that number.
    friend constexpr bool operator==(StatusOf a, StatusOf b) {
        return a.number_ == b.number_ && (a.tag_ == b.tag_ || a.tag_ == 0 || b.tag_ == 0);
    }
    friend constexpr bool operator==(StatusOf s, NoFailure) { return s.number_ == 0; }

  private:
    // The name's mark, the same wherever the name is spelt (a status handed
    // on under its own name to another family and back is itself again).
    static constexpr uint32_t name_tag(const char* name) {
        if (name == nullptr) return 0;
        uint32_t h = 2166136261u;
        for (; *name != '\0'; ++name)
            h = (h ^ static_cast<unsigned char>(*name)) * 16777619u;
        return h == 0 ? 1 : h;
    }
    int32_t number_ = 0;
    uint32_t tag_ = 0;
    bool carried_ = false;
    const char* name_ = nullptr;
};

// A status's name for traces and test messages: the name the code gives it,
// "kNoFailure", or "" for a number from outside (write its number).
template <class Family> constexpr std::string_view status_name(StatusOf<Family> status) {
    if (status.name() != nullptr) return status.name();
    return status == kNoFailure ? "kNoFailure" : "";
}

// Handing a status on to a routine of another family (a builder's own
// failure that the opener hands on, a reader's failure that a fetch hands
// on) goes by the pair's table: a specialisation HandOn<From, To>, beside
// the higher of the two families, whose `rows` give each status handed on
// and the receiving family's status it becomes, of the same number (what
// reaches a file or a user is unchanged). A status the receiving family has
// no name of its own for is carried under its own name (`carried`), and a
// status carried so goes on under that name wherever it is handed on next;
// the table lists the giving family's own names. The table read backwards
// hands the statuses back: a fetch's failure carried through a derivation
// comes out as the fetch's again.
template <class From, class To> struct HandOn;

template <class From, class To> struct HandedAs {
    From from;
    To to;
};

// The receiving family's status for one it has no name of its own for: the
// same number, under the status's own name.
template <class To, class From> constexpr To carried(StatusOf<From> status) {
    if constexpr (std::is_same_v<To, StatusOf<From>>)
        return status;
    else
        return To::carrying(status);
}

// A row that carries a status (of either family, or of a third one) under
// its own name.
template <class From, class To, class Of> constexpr HandedAs<From, To> carried_row(StatusOf<Of> s) {
    return {carried<From>(s), carried<To>(s)};
}

// The rows that carry each status of the lists under its own name.
template <class From, class To, class... Of, std::size_t... N>
constexpr auto carrying_each(const StatusOf<Of> (&... lists)[N]) {
    std::array<HandedAs<From, To>, (N + ... + 0)> rows{};
    std::size_t i = 0;
    (
        [&] {
            for (const auto& s : lists)
                rows[i++] = carried_row<From, To>(s);
        }(),
        ...);
    return rows;
}

// Rows of a table put together.
template <class Row, std::size_t A, std::size_t B>
constexpr std::array<Row, A + B> joined_rows(const std::array<Row, A>& a,
                                             const std::array<Row, B>& b) {
    std::array<Row, A + B> rows{};
    for (std::size_t i = 0; i < A; ++i)
        rows[i] = a[i];
    for (std::size_t i = 0; i < B; ++i)
        rows[A + i] = b[i];
    return rows;
}

namespace detail {

template <class Table>
concept HasRows = requires {
    Table::rows;
};

// A table whose rows keep the number and name both sides, each status once.
template <class From, class To> constexpr bool sound_rows() {
    if constexpr (!HasRows<HandOn<From, To>>) {
        return true;
    } else {
        const auto& rows = HandOn<From, To>::rows;
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            const auto& r = rows[i];
            if (r.from.number() != r.to.number() || r.from.name() == nullptr ||
                r.to.name() == nullptr)
                return false;
            for (std::size_t j = 0; j < i; ++j)
                if (rows[j].from.is(r.from)) return false;
        }
        return true;
    }
}

// Notes a named status that the pair's table does not hand on (the tests
// fail on it; the status goes on as its number, as it always did).
void note_hand_on_miss(const char* name, int32_t number);

} // namespace detail

// The statuses handed on that no table listed since the last call, one
// "name number" per line (empty when none).
std::string take_hand_on_misses();

template <class To, class From> constexpr To handed_on(StatusOf<From> status) {
    using FromStatus = StatusOf<From>;
    static_assert(std::is_same_v<To, FromStatus> || detail::HasRows<HandOn<FromStatus, To>> ||
                      detail::HasRows<HandOn<To, FromStatus>>,
                  "no table hands statuses of this family on to that one");
    static_assert(detail::sound_rows<FromStatus, To>() && detail::sound_rows<To, FromStatus>(),
                  "a row of the hand-on table changes the number or names nothing, or a status "
                  "is listed twice");
    if (status == kNoFailure) return kNoFailure;
    if constexpr (std::is_same_v<To, FromStatus>) return status;
    if constexpr (detail::HasRows<HandOn<FromStatus, To>>)
        for (const auto& row : HandOn<FromStatus, To>::rows)
            if (row.from.is(status)) return row.to;
    if constexpr (detail::HasRows<HandOn<To, FromStatus>>)
        for (const auto& row : HandOn<To, FromStatus>::rows)
            if (row.to.is(status)) return row.from;
    if (status.carried()) return carried<To>(status);
    if (status.name() != nullptr) detail::note_hand_on_miss(status.name(), status.number());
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
inline constexpr StationLookupStatus kNoSuchStation =
    StationLookupStatus::named(999, "kNoSuchStation");
// The station dialog's Cancel.
inline constexpr StationLookupStatus kStationDialogCancelled =
    StationLookupStatus::named(999, "kStationDialogCancelled");
// The display dialogs' Cancel: shell/statuses.h.
// DATA\STNID.DAT cannot be opened (or, for STLTLN, a record not read).
inline constexpr StationLookupStatus kStationTableUnreadable =
    StationLookupStatus::named(1, "kStationTableUnreadable");
// STNLTLN: the reply holds too few station identifiers.
inline constexpr StationLookupStatus kTooFewStationIds =
    StationLookupStatus::named(1, "kTooFewStationIds");

// The section set-ups (sections/section_setup.h): the section was
// re-established, or none is defined (back to the plan view); a time
// section's point off the time view's window.
using SectionStatus = StatusOf<struct SectionFamily>;
inline constexpr SectionStatus kSectionReestablished =
    SectionStatus::named(1, "kSectionReestablished");
inline constexpr SectionStatus kSectionNotDefined = SectionStatus::named(2, "kSectionNotDefined");
inline constexpr SectionStatus kSectionPointOffWindow =
    SectionStatus::named(-1, "kSectionPointOffWindow");
// The section is shown: drawn, re-established, or a time section's point
// off the window (the section as it was).
constexpr bool section_shown(SectionStatus s) {
    return s.number() < kSectionNotDefined.number();
}

// A grid number's description (core/nav/gridnums.h).
using GridNumberStatus = StatusOf<struct GridNumberFamily>;
inline constexpr GridNumberStatus kGridNumberUnknown =
    GridNumberStatus::named(1, "kGridNumberUnknown");

// The interpolation from grid to grid (core/nav/intgrib.h).
using InterpolationStatus = StatusOf<struct InterpolationFamily>;
inline constexpr InterpolationStatus kSameGridCopied =
    InterpolationStatus::named(-1, "kSameGridCopied"); // the fields copied as they are
inline constexpr InterpolationStatus kNoInterpolationMethod =
    InterpolationStatus::named(1, "kNoInterpolationMethod");
// No output point on the input grid.
inline constexpr InterpolationStatus kNoPointConverted =
    InterpolationStatus::named(2, "kNoPointConverted");
inline constexpr InterpolationStatus kNoOutputPoints =
    InterpolationStatus::named(3, "kNoOutputPoints");
inline constexpr InterpolationStatus kBadCoverageOption =
    InterpolationStatus::named(32, "kBadCoverageOption");
inline constexpr InterpolationStatus kGridWithoutPoints =
    InterpolationStatus::named(101, "kGridWithoutPoints");
// An interpolation that gave the output field: done, or the same grid copied.
constexpr bool interpolated(InterpolationStatus s) {
    return s == kNoFailure || s == kSameGridCopied;
}

// The text routines (core/text/strings.h): failures below 0, warnings
// above.
using TextStatus = StatusOf<struct TextFamily>;
inline constexpr TextStatus kBlankText = TextStatus::named(-1, "kBlankText");
inline constexpr TextStatus kNotANumber = TextStatus::named(-2, "kNotANumber");
inline constexpr TextStatus kListItemNotANumber = TextStatus::named(-3, "kListItemNotANumber");
inline constexpr TextStatus kTooFewOccurrences = TextStatus::named(-5, "kTooFewOccurrences");
inline constexpr TextStatus kMoreItemsThanRoom = TextStatus::named(1, "kMoreItemsThanRoom");
inline constexpr TextStatus kEmptySearchText = TextStatus::named(3, "kEmptySearchText");
inline constexpr TextStatus kEmptyReplacementText = TextStatus::named(4, "kEmptyReplacementText");
inline constexpr TextStatus kNoSearchLength = TextStatus::named(5, "kNoSearchLength");
inline constexpr TextStatus kNoReplacementLength = TextStatus::named(6, "kNoReplacementLength");

// Dates and times (core/text/datetime.h).
using TimeStatus = StatusOf<struct TimeFamily>;
inline constexpr TimeStatus kBadDateText = TimeStatus::named(-1, "kBadDateText");
inline constexpr TimeStatus kBadYear = TimeStatus::named(-7, "kBadYear");
inline constexpr TimeStatus kBadMonth = TimeStatus::named(-8, "kBadMonth");
inline constexpr TimeStatus kBadDay = TimeStatus::named(-9, "kBadDay");
inline constexpr TimeStatus kBadHour = TimeStatus::named(-10, "kBadHour");
inline constexpr TimeStatus kBadMinute = TimeStatus::named(-11, "kBadMinute");
inline constexpr TimeStatus kNegativeMinutes = TimeStatus::named(-16, "kNegativeMinutes");

// Resizing an array (core/text/numerics.h).
using ArrayStatus = StatusOf<struct ArrayFamily>;
inline constexpr ArrayStatus kAllocationError = ArrayStatus::named(1, "kAllocationError");
// A negative keep count or no entry.
inline constexpr ArrayStatus kBadArraySize = ArrayStatus::named(10, "kBadArraySize");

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
