// Forms that must not compile: a bare number stored in, compared with or
// handed as a status, whatever the variable's name; statuses ordered; a
// status of one family compared with, stored in or handed as another's; a
// status result left unread; a status handed on to a family without the
// pair's table, or, where the compiler can tell, under a name the table
// leaves out, and a table that changes a number. The suite compiles this file once for each
// form (NIMBO_BARE_STATUS=1, 2 ...), unread results as errors, and expects
// each compile to fail for its own reason: the compiler's message that the
// form's "fails:" line gives (in the C locale), and no name undeclared or
// missing on the way. Without the macro it holds only the sound forms,
// which compile.
//
// The "fails:" lines hold the messages of this compiler, and the forms
// run only where it builds the suite:
// messages of: GNU
#include <cstdint>

#include "command/statuses.h"
#include "core/console/statuses.h"
#include "core/grid/statuses.h"
#include "core/text/datetime.h"
#include "diagnostics/statuses.h"
#include "fields/statuses.h"
#include "gempak/statuses.h"
#include "gridfile/statuses.h"
#include "maps/statuses.h"
#include "planview/statuses.h"
#include "sounding/statuses.h"

namespace {

// A family of this file's own.
using FetchStatus = nimbo::StatusOf<struct FetchFamily>;

constexpr FetchStatus kNotFound = FetchStatus::named(301, "kNotFound");

void fetch(FetchStatus& status) {
    status = kNotFound;
}

// Two families of their own, with the same numbers.
using ReadStatus = nimbo::StatusOf<struct ReadFamily>;
using DrawStatus = nimbo::StatusOf<struct DrawFamily>;
constexpr ReadStatus kReadFailed = ReadStatus::named(1, "kReadFailed");
constexpr DrawStatus kDrawFailed = DrawStatus::named(1, "kDrawFailed");
// A read cut short: a name the hand-on table leaves out.
constexpr ReadStatus kReadShort = ReadStatus::named(2, "kReadShort");

ReadStatus read_file() {
    return kReadFailed;
}

} // namespace

// The table that hands a read's failure on as a drawing's.
template <> struct nimbo::HandOn<::ReadStatus, ::DrawStatus> {
    static constexpr HandedAs<::ReadStatus, ::DrawStatus> rows[] = {{kReadFailed, kDrawFailed}};
};

namespace {

[[maybe_unused]] bool sound_forms() {
    FetchStatus kind;
    fetch(kind);
    const FetchStatus read = FetchStatus::from_number(999); // a number from a file
    DrawStatus drawn = nimbo::kNoFailure;
    const ReadStatus got = read_file();
    nimbo::ignore_status(read_file()); // only its side effect wanted
    // A status handed on by name to a family that gives it the same meaning.
    drawn = nimbo::handed_on<DrawStatus>(got);
    return kind == kNotFound && kind != nimbo::kNoFailure && read.number() == 999 &&
           got == kReadFailed && drawn == kDrawFailed && got != nimbo::kNoFailure;
}

// Two names of one number are two statuses; a number from outside is either.
static_assert(nimbo::kNoSuchStation != nimbo::kStationDialogCancelled &&
              nimbo::kNoSuchStation.number() == nimbo::kStationDialogCancelled.number());
static_assert(nimbo::StationLookupStatus::from_number(999) == nimbo::kNoSuchStation &&
              nimbo::StationLookupStatus::from_number(999) == nimbo::kStationDialogCancelled);
// A hand-on goes name to name, and a status carried through another family
// comes back as itself.
static_assert(nimbo::handed_on<nimbo::FileStatus>(nimbo::kFileNotDeleted).is(nimbo::kFileFailed));
static_assert(nimbo::handed_on<nimbo::FieldStatus>(
                  nimbo::handed_on<nimbo::DiagnosticStatus>(nimbo::kFieldNotFound))
                  .is(nimbo::kFieldNotFound));

#if NIMBO_BARE_STATUS == 1
// form 1 fails: no match for 'operator=' .*FetchFamily.*and 'int'
[[maybe_unused]] void assigned() {
    FetchStatus kind;
    kind = 999;
}
#elif NIMBO_BARE_STATUS == 26
// form 26 fails: no table hands statuses of this family on to that one
[[maybe_unused]] nimbo::LineStatus station_as_line(nimbo::StationLookupStatus found) {
    return nimbo::handed_on<nimbo::LineStatus>(found);
}
#elif NIMBO_BARE_STATUS == 27
// form 27 fails: call to non-'constexpr' function .*note_hand_on_miss
[[maybe_unused]] constexpr DrawStatus kShortDrawing = nimbo::handed_on<DrawStatus>(kReadShort);
#elif NIMBO_BARE_STATUS == 28
// form 28 fails: a row of the hand-on table changes the number
using ShortDrawStatus = nimbo::StatusOf<struct ShortDrawFamily>;
constexpr ShortDrawStatus kDrawnShort = ShortDrawStatus::named(3, "kDrawnShort");
} // namespace
template <> struct nimbo::HandOn<::ReadStatus, ::ShortDrawStatus> {
    static constexpr HandedAs<::ReadStatus, ::ShortDrawStatus> rows[] = {{kReadShort, kDrawnShort}};
};
namespace {
[[maybe_unused]] ShortDrawStatus drawn_short() {
    return nimbo::handed_on<ShortDrawStatus>(kReadShort);
}
#elif NIMBO_BARE_STATUS == 2
// form 2 fails: conversion from 'int' to non-scalar type .*FetchFamily.* requested
[[maybe_unused]] FetchStatus initialised() {
    FetchStatus s = 301;
    return s;
}
#elif NIMBO_BARE_STATUS == 3
// form 3 fails: no match for 'operator==' .*FetchFamily.*and 'int'
[[maybe_unused]] bool compared(FetchStatus outcome) {
    return outcome == 301;
}
#elif NIMBO_BARE_STATUS == 4
// form 4 fails: no match for 'operator>' .*FetchFamily.*and 'int'
[[maybe_unused]] bool ordered(FetchStatus status) {
    return status > 0;
}
#elif NIMBO_BARE_STATUS == 5
// form 5 fails: invalid initialization of reference of type .*FetchFamily.*from .*'int32_t'
[[maybe_unused]] void handed() {
    int32_t st = 0;
    fetch(st);
}
#elif NIMBO_BARE_STATUS == 6
// form 6 fails: cannot convert .*FetchFamily.* to 'const int32_t'
[[maybe_unused]] int32_t stored() {
    const int32_t code = kNotFound;
    return code;
}
#elif NIMBO_BARE_STATUS == 7
// form 7 fails: no matching function for call to .*FetchFamily>::StatusOf\(<brace-enclosed
[[maybe_unused]] FetchStatus braced() {
    return FetchStatus{3};
}
#elif NIMBO_BARE_STATUS == 8
// form 8 fails: could not convert '99' from 'int' to .*FetchFamily
[[maybe_unused]] FetchStatus returned() {
    return 99;
}
#elif NIMBO_BARE_STATUS == 9
// form 9 fails: no match for 'operator==' .*ReadFamily.*and .*DrawFamily
[[maybe_unused]] bool mixed() {
    return kReadFailed == kDrawFailed;
}
#elif NIMBO_BARE_STATUS == 10
// form 10 fails: ignoring returned value of type .*ReadFamily.*declared with attribute 'nodiscard'
[[maybe_unused]] void unread() {
    read_file();
}
#elif NIMBO_BARE_STATUS == 11
// form 11 fails: conversion from .*ReadFamily.* to non-scalar type .*DrawFamily.* requested
[[maybe_unused]] DrawStatus crossed() {
    DrawStatus drawn = read_file();
    return drawn;
}
#elif NIMBO_BARE_STATUS == 12
// form 12 fails: no match for 'operator<' .*ReadFamily.*and .*ReadFamily
[[maybe_unused]] bool ordered_alike(ReadStatus a) {
    return a < kReadFailed;
}
#elif NIMBO_BARE_STATUS == 13
// form 13 fails: no match for 'operator==' .*FileFamily.*and .*GempakFamily
[[maybe_unused]] bool real_families_mixed() {
    return nimbo::kFileFailed == nimbo::kDmNoData;
}
#elif NIMBO_BARE_STATUS == 14
// form 14 fails: no match for 'operator==' .*SectionFamily.*and .*ColumnFamily
[[maybe_unused]] bool upper_families_mixed() {
    return nimbo::kSectionNotDefined == nimbo::kColumnTooFewLevels;
}
#elif NIMBO_BARE_STATUS == 15
// form 15 fails: no match for 'operator==' .*TimeFamily.*and .*TextFamily
[[maybe_unused]] bool lower_families_mixed() {
    return nimbo::kBadDateText == nimbo::kBlankText; // both -1
}
#elif NIMBO_BARE_STATUS == 16
// form 16 fails: invalid initialization of reference of type .*TimeFamily.*from .*TextFamily
[[maybe_unused]] void text_status_for_a_date() {
    nimbo::Dttim t{};
    nimbo::TextStatus read;
    TI_CTOI("240101/1200", t, read);
}
#elif NIMBO_BARE_STATUS == 20
// form 20 fails: no match for 'operator==' .*DiagnosticFamily.*and .*StackFamily
[[maybe_unused]] bool no_slot_is_no_stack_status() {
    return nimbo::kNoSuchSlot == nimbo::kTooFewGrids; // both 11
}
#elif NIMBO_BARE_STATUS == 21
// form 21 fails: no match for 'operator==' .*DrawFamily.*and .*ContourConfigFamily
[[maybe_unused]] bool drawn_read_as_a_file_missing(nimbo::DrawStatus drawn) {
    return drawn == nimbo::kConfigNotFound;
}
#elif NIMBO_BARE_STATUS == 22
// form 22 fails: no match for 'operator==' .*IsentropicFamily.*and .*DiagnosticFamily
[[maybe_unused]] bool isentropic_refusal_read_as_a_diagnostic() {
    return nimbo::kNotEnoughData == nimbo::kTooFewLevels; // both 2
}
#elif NIMBO_BARE_STATUS == 25
// form 25 fails: 'Status' in namespace 'nimbo' does not name a type
// Every status is of a family: there is no status type without one.
[[maybe_unused]] nimbo::Status familyless() {
    return nimbo::kNoFailure;
}
#elif NIMBO_BARE_STATUS == 17
// form 17 fails: no match for 'operator==' .*StepFamily.*and .*StoredGridFamily
[[maybe_unused]] bool data_file_families_mixed() {
    return nimbo::kStepOffList == nimbo::kStoredGridNotWritten; // both 2
}
#elif NIMBO_BARE_STATUS == 19
// form 19 fails: no match for 'operator==' .*LineFamily.*and .*OperatorFamily
[[maybe_unused]] bool listing_of_a_line_and_of_an_operator() {
    return nimbo::kLineListed == nimbo::kListingDone; // both 998
}
#endif

} // namespace

// The fetch's statuses and the maps': a map field not delivered and a field
// not found are both 301, and are the same status only when handed on.

namespace {

[[maybe_unused]] bool map_field_fetched() {
#if NIMBO_BARE_STATUS == 18
    // form 18 fails: no match for 'operator==' .*FieldFamily.*and .*MapFieldFamily
    return nimbo::kFieldNotFound == nimbo::kMapFieldMissing;
#else
    return nimbo::handed_on<nimbo::FieldStatus>(nimbo::kMapFieldMissing) == nimbo::kFieldNotFound;
#endif
}

// The map window's set-up after an open leaves the opener's status alone:
// the two are never the same status.
#if NIMBO_BARE_STATUS == 24
// form 24 fails: no match for 'operator==' .*MapWindowFamily.*and .*FileFamily
[[maybe_unused]] bool map_set_up_read_as_the_open(nimbo::MapWindowStatus set_up) {
    return set_up == nimbo::kFileOpenedOtherGrid;
}
#endif

} // namespace

// A change of data file to another grid and the line's other grid shown are
// both 99, and the same status only where the file word hands it on.
namespace {

[[maybe_unused]] bool file_change_is_the_lines(nimbo::FileChangeStatus changed) {
#if NIMBO_BARE_STATUS == 23
    // form 23 fails: no match for 'operator==' .*FileChangeFamily.*and .*LineFamily
    return changed == nimbo::kOtherGridShown;
#else
    return nimbo::handed_on<nimbo::LineStatus>(changed) == nimbo::kOtherGridShown &&
           changed == nimbo::kFileChangedToOtherGrid;
#endif
}

} // namespace
