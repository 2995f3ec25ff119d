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
inline constexpr FileStatus kFileOpenedOtherGrid = FileStatus::from_number(-1);
// No latitude/longitude fields: not drawable.
inline constexpr FileStatus kFileNoLatLon = FileStatus::from_number(-99);
// Failed (a builder's own code of 1 or more too).
inline constexpr FileStatus kFileFailed = FileStatus::from_number(999);
// "EXIT" or "X" for the name: nothing done.
inline constexpr FileStatus kFileNameExit = FileStatus::from_number(9999);
// A file word refused (none gives it today).
inline constexpr FileStatus kFileWordRefused = FileStatus::from_number(-98);
// A GEMPAK file found every slot in use.
inline constexpr FileStatus kFileNoFreeSlot = FileStatus::from_number(998);
// A directory builder's own failures, 1 and above (its read errors 1 to 4).
inline constexpr FileStatus kBuilderFailed = FileStatus::from_number(1);
inline constexpr FileStatus kBuilderLastReadError = FileStatus::from_number(4);
// A build's own failures before they become kFileFailed
// (gridfile/buildsteps.h).
inline constexpr FileStatus kOpenError = FileStatus::from_number(1);
inline constexpr FileStatus kGridNotListed = FileStatus::from_number(2);
inline constexpr FileStatus kGridTableMissing = FileStatus::from_number(3);
inline constexpr FileStatus kInventoryMissing = FileStatus::from_number(4);
inline constexpr FileStatus kNavigationImpossible = FileStatus::from_number(5);
inline constexpr FileStatus kCutShort = FileStatus::from_number(6);
// FINDIT: the group holds no file word (or was rewritten to show the
// section again): the executor runs it.
inline constexpr FileStatus kGroupForExecutor = FileStatus::from_number(-1);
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
inline constexpr DeletionStatus kFileNotDeleted = DeletionStatus::from_number(999);
inline constexpr DeletionStatus kDeletionNameExit = DeletionStatus::from_number(9999);
inline constexpr DeletionStatus kFilePartlyDeleted = DeletionStatus::from_number(1);

// Stepping through the hour and level lists (gridfile/stepping.h): the
// step ran off the list.
using StepStatus = StatusOf<struct StepFamily>;
inline constexpr StepStatus kStepOffList = StepStatus::from_number(2);

// The stored-grid files (gridfile/stored_grids.h).
using StoredGridStatus = StatusOf<struct StoredGridFamily>;
// A bad kind, number or slot.
inline constexpr StoredGridStatus kStoredGridBadSlot = StoredGridStatus::from_number(1);
inline constexpr StoredGridStatus kStoredGridNotWritten = StoredGridStatus::from_number(2);
// Missing, empty or short.
inline constexpr StoredGridStatus kStoredGridMissing = StoredGridStatus::from_number(3);

// The listing of the open file (gridfile/listing.h): its work file cannot
// be written (nothing listed), and the hour and level lists not written
// anew after it.
using ListingStatus = StatusOf<struct ListingFamily>;
inline constexpr ListingStatus kListingUnwritten = ListingStatus::from_number(999);
inline constexpr ListingStatus kListsNotRewritten = ListingStatus::from_number(1);

// The open file's hour, level and parameter lists and the look-ups in them
// (gridfile/tables.h, gridfile/lookups.h).
using FileListStatus = StatusOf<struct FileListFamily>;
// The file has no hours (levels, parameters).
inline constexpr FileListStatus kListEmpty = FileListStatus::from_number(9999);

using FieldStatus = StatusOf<struct FieldFamily>;
// Not found (or refused by an isentropic derivation).
inline constexpr FieldStatus kFieldNotFound = FieldStatus::from_number(301);
// The grid readers (fields/gridread.h, fields/climo.h and the field files'
// reader): the field is listed but cannot be read.
inline constexpr FieldStatus kFieldUnreadable = FieldStatus::from_number(1);
// A reader's status is told by its low sixteen bits, as the readers' own
// callers keep it (a status a reader hands on from a stored file can carry
// more).
constexpr bool reader_failed(FieldStatus s) {
    return static_cast<int16_t>(s.number() & 0xffff) != 0;
}
// A look for a field alone (CHKFLG 1) that no reader has answered yet.
inline constexpr FieldStatus kFieldCheckPending = FieldStatus::from_number(-973);

// The level and hour lines of a list file (gridfile/named_levels.h): the
// file ended before the line, a number field that holds no number, and a
// line that cannot hold what its count says (its numbers are the line's
// error numbers the log and the start-up's message give).
using ListLineStatus = StatusOf<struct ListLineFamily>;
inline constexpr ListLineStatus kListLineEnded = ListLineStatus::from_number(-1);
inline constexpr ListLineStatus kListLineNotANumber = ListLineStatus::from_number(5010);
inline constexpr ListLineStatus kListLineBadLayout = ListLineStatus::from_number(5006);

// Whether a file's grid fits the grid on display.
using GridFitStatus = StatusOf<struct GridFitFamily>;
// Unreadable file, or grid type not listed.
inline constexpr GridFitStatus kGridsNotCompared = GridFitStatus::from_number(0);
inline constexpr GridFitStatus kGridsFit = GridFitStatus::from_number(10);
inline constexpr GridFitStatus kGridsDiffer = GridFitStatus::from_number(100);

} // namespace nimbo
