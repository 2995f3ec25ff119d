// The statuses of the data files' routines, each family with its own names:
// opening a file (the opener, the directory builders and the file words),
// stepping through the hour and level lists, the stored grids, the listing,
// the deletion and the open file's lists; and a field's fetch: the readers
// of the data files, the stored-field and climatology readers above them,
// the fetch by name (GRDGET) and the derived fields that hand a fetch's
// status on as their own (fields/statuses.h adds the fetch's and the
// derivations' own names). The numbers are the ones these routines have
// always given (the log, a stored macro, a user's notes and the reasons an
// unattended run gives name them).
#pragma once

#include <cstdint>

#include "core/console/statuses.h"

namespace nimbo {

// Opening and changing a data file: the opener, the directory builders
// (whose status the opener hands on as its own) and the file words. These
// are also what a file word leaves as the status of its command line:
// kFileWordRefused, kFileNoLatLon, kFileFailed and kFileNameExit end the
// line at once.
using FileStatus = StatusOf<struct FileFamily>;
// Opened; its grid is not the one on display.
inline constexpr FileStatus kFileOpenedOtherGrid = FileStatus::named(-1, "kFileOpenedOtherGrid");
// No latitude/longitude fields: not drawable.
inline constexpr FileStatus kFileNoLatLon = FileStatus::named(-99, "kFileNoLatLon");
// Failed (a builder's own code of 1 or more too).
inline constexpr FileStatus kFileFailed = FileStatus::named(999, "kFileFailed");
// "EXIT" or "X" for the name: nothing done.
inline constexpr FileStatus kFileNameExit = FileStatus::named(9999, "kFileNameExit");
// A file word refused (none gives it today).
inline constexpr FileStatus kFileWordRefused = FileStatus::named(-98, "kFileWordRefused");
// A GEMPAK file found every slot in use.
inline constexpr FileStatus kFileNoFreeSlot = FileStatus::named(998, "kFileNoFreeSlot");
// A directory builder's own failures, 1 and above (its read errors 1 to 4).
inline constexpr FileStatus kBuilderFailed = FileStatus::named(1, "kBuilderFailed");
inline constexpr FileStatus kBuilderLastReadError = FileStatus::named(4, "kBuilderLastReadError");
// A build's own failures before they become kFileFailed
// (gridfile/buildsteps.h).
inline constexpr FileStatus kOpenError = FileStatus::named(1, "kOpenError");
inline constexpr FileStatus kGridNotListed = FileStatus::named(2, "kGridNotListed");
inline constexpr FileStatus kGridTableMissing = FileStatus::named(3, "kGridTableMissing");
inline constexpr FileStatus kInventoryMissing = FileStatus::named(4, "kInventoryMissing");
inline constexpr FileStatus kNavigationImpossible = FileStatus::named(5, "kNavigationImpossible");
inline constexpr FileStatus kCutShort = FileStatus::named(6, "kCutShort");
// FINDIT: the group holds no file word (or was rewritten to show the
// section again): the executor runs it.
inline constexpr FileStatus kGroupForExecutor = FileStatus::named(-1, "kGroupForExecutor");
// An open that left the file not current: a refusal (a builder's own code,
// kFileFailed, kFileNoFreeSlot, kFileNameExit) or kFileNoLatLon.
constexpr bool open_refused(FileStatus s) {
    return s.number() > 0 || s == kFileNoLatLon;
}
// A directory build that failed: a builder's own code or the opener's
// refusal (kFileFailed, kFileNoFreeSlot, kFileNameExit).
constexpr bool build_failed(FileStatus s) {
    return s.number() > 0;
}
// An open that failed with its reason to give: a build that failed, but for
// "EXIT" given for the name, or kFileNoLatLon.
constexpr bool open_failed(FileStatus s) {
    return s == kFileNoLatLon || (build_failed(s) && s != kFileNameExit);
}
// A builder's own failure, before it becomes kFileFailed: the first builder's
// read errors, and the later builders' own codes.
constexpr bool first_builder_failure(FileStatus s) {
    return s.number() >= kBuilderFailed.number() && s.number() <= kBuilderLastReadError.number();
}
constexpr bool builder_failure(FileStatus s) {
    return s.number() >= kOpenError.number() && s.number() <= kCutShort.number();
}
// FINDIT: the group left to the executor (kGroupForExecutor, and any other
// status below 0 a file word has not ended the line with).
constexpr bool left_to_executor(FileStatus s) {
    return s.number() < 0;
}

// Deleting a data file (gridfile/deletion.h): nothing deleted (a bad or open
// name, an unreadable family), "EXIT" or "X" for the name, and a deletion
// that removed some of the family's files, not all. The numbers are the
// file words' (kFileFailed, kFileNameExit) that the deletion's word hands on.
using DeletionStatus = StatusOf<struct DeletionFamily>;
inline constexpr DeletionStatus kFileNotDeleted = DeletionStatus::named(999, "kFileNotDeleted");
inline constexpr DeletionStatus kDeletionNameExit =
    DeletionStatus::named(9999, "kDeletionNameExit");
inline constexpr DeletionStatus kFilePartlyDeleted = DeletionStatus::named(1, "kFilePartlyDeleted");

// Stepping through the hour and level lists (gridfile/stepping.h): the
// step ran off the list.
using StepStatus = StatusOf<struct StepFamily>;
inline constexpr StepStatus kStepOffList = StepStatus::named(2, "kStepOffList");

// The stored-grid files (gridfile/stored_grids.h).
using StoredGridStatus = StatusOf<struct StoredGridFamily>;
// A bad kind, number or slot.
inline constexpr StoredGridStatus kStoredGridBadSlot =
    StoredGridStatus::named(1, "kStoredGridBadSlot");
inline constexpr StoredGridStatus kStoredGridNotWritten =
    StoredGridStatus::named(2, "kStoredGridNotWritten");
// Missing, empty or short.
inline constexpr StoredGridStatus kStoredGridMissing =
    StoredGridStatus::named(3, "kStoredGridMissing");

// The listing of the open file (gridfile/listing.h): its work file cannot
// be written (nothing listed), and the hour and level lists not written
// anew after it.
using ListingStatus = StatusOf<struct ListingFamily>;
inline constexpr ListingStatus kListingUnwritten = ListingStatus::named(999, "kListingUnwritten");
inline constexpr ListingStatus kListsNotRewritten = ListingStatus::named(1, "kListsNotRewritten");

// The open file's hour, level and parameter lists and the look-ups in them
// (gridfile/tables.h, gridfile/lookups.h).
using FileListStatus = StatusOf<struct FileListFamily>;
// The file has no hours (levels, parameters).
inline constexpr FileListStatus kListEmpty = FileListStatus::named(9999, "kListEmpty");

using FieldStatus = StatusOf<struct FieldFamily>;
// Not found (or refused by an isentropic derivation).
inline constexpr FieldStatus kFieldNotFound = FieldStatus::named(301, "kFieldNotFound");
// The grid readers (fields/gridread.h, fields/climo.h and the field files'
// reader): the field is listed but cannot be read.
inline constexpr FieldStatus kFieldUnreadable = FieldStatus::named(1, "kFieldUnreadable");
// A reader's status is told by its low sixteen bits, as the readers' own
// callers keep it (a status a reader hands on from a stored file can carry
// more).
constexpr bool reader_failed(FieldStatus s) {
    return static_cast<int16_t>(s.number() & 0xffff) != 0;
}
// A look for a field alone (CHKFLG 1) that no reader has answered yet.
inline constexpr FieldStatus kFieldCheckPending = FieldStatus::named(-973, "kFieldCheckPending");

// The level and hour lines of a list file (gridfile/named_levels.h): the
// file ended before the line, a number field that holds no number, and a
// line that cannot hold what its count says (its numbers are the line's
// error numbers the log and the start-up's message give).
using ListLineStatus = StatusOf<struct ListLineFamily>;
inline constexpr ListLineStatus kListLineEnded = ListLineStatus::named(-1, "kListLineEnded");
inline constexpr ListLineStatus kListLineNotANumber =
    ListLineStatus::named(5010, "kListLineNotANumber");
inline constexpr ListLineStatus kListLineBadLayout =
    ListLineStatus::named(5006, "kListLineBadLayout");

// Whether a file's grid fits the grid on display.
using GridFitStatus = StatusOf<struct GridFitFamily>;
// Unreadable file, or grid type not listed.
inline constexpr GridFitStatus kGridsNotCompared = GridFitStatus::named(0, "kGridsNotCompared");
inline constexpr GridFitStatus kGridsFit = GridFitStatus::named(10, "kGridsFit");
inline constexpr GridFitStatus kGridsDiffer = GridFitStatus::named(100, "kGridsDiffer");

// Handing statuses on (core/console/statuses.h, HandOn): a deletion's
// failure is the file word's, "EXIT" for the name the same; a deletion
// that removed some files is carried.
template <> struct HandOn<DeletionStatus, FileStatus> {
    static constexpr HandedAs<DeletionStatus, FileStatus> rows[] = {
        {kFileNotDeleted, kFileFailed},
        {kDeletionNameExit, kFileNameExit},
        carried_row<DeletionStatus, FileStatus>(kFilePartlyDeleted),
    };
};

// Every status of the opener and the file words, as the words that hand
// them on carry them.
inline constexpr FileStatus kFileStatuses[] = {
    kFileOpenedOtherGrid,
    kFileNoLatLon,
    kFileFailed,
    kFileNameExit,
    kFileWordRefused,
    kFileNoFreeSlot,
    kBuilderFailed,
    kBuilderLastReadError,
    kOpenError,
    kGridNotListed,
    kGridTableMissing,
    kInventoryMissing,
    kNavigationImpossible,
    kCutShort,
    kGroupForExecutor,
};

} // namespace nimbo
