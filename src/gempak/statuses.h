// The statuses of the GEMPAK reader's routines, each family with its own
// names: the data management (files, units, packing), the grid file layer,
// the grid fetch front end, grid times, levels and vertical coordinates, and
// the GRIB2 unpacking. The numbers are the ones these routines have always
// given: they reach the trace and run-log lines ("iret = -7", "-22 = TIME is
// invalid") and the reasons a refused file is given. One number means
// different things to different families (-7 is a word outside the file, a
// file that is no grid file or a grid that cannot be read).
#pragma once

#include <cstdint>

#include "core/console/statuses.h"
#include "gridfile/statuses.h"

namespace nimbo {

// The reader's routines give failures below 0 and warnings above.
struct GempakFamily {
    static constexpr bool failed(int32_t number) { return number < 0; }
    static constexpr bool warning(int32_t number) { return number > 0; }
};
using GempakStatus = StatusOf<GempakFamily>;
// The GRIB2 section readers and decoders: anything but kNoFailure is a
// failure (see below).
struct Grib2Family {
    static constexpr bool failed(int32_t number) { return number != 0; }
};
using Grib2Status = StatusOf<Grib2Family>;

// File units (gempak/dm/fl.h).
inline constexpr GempakStatus kFlNotOpened =
    GempakStatus::named(-1, "kFlNotOpened"); // the file cannot be opened
inline constexpr GempakStatus kFlFolderUnreadable =
    GempakStatus::named(-1, "kFlFolderUnreadable"); // a data set's folder
inline constexpr GempakStatus kFlNotOpen =
    GempakStatus::named(-2, "kFlNotOpen"); // closing a unit without a file
inline constexpr GempakStatus kFlReadFailed = GempakStatus::named(-4, "kFlReadFailed");
inline constexpr GempakStatus kFlWriteFailed = GempakStatus::named(-5, "kFlWriteFailed");
// A date field of a file name that is no number or month.
inline constexpr GempakStatus kFlBadDateField = GempakStatus::named(-14, "kFlBadDateField");
inline constexpr GempakStatus kFlNoFreeUnit = GempakStatus::named(-21, "kFlNoFreeUnit");

// Packing slots and grid unpackers (gempak/dm/dp.h).
inline constexpr GempakStatus kDpBadSlot =
    GempakStatus::named(-1, "kDpBadSlot"); // a slot outside 1 to 160
inline constexpr GempakStatus kDpNoFreeSlot = GempakStatus::named(-2, "kDpNoFreeSlot");
inline constexpr GempakStatus kDpBadParameterCount =
    GempakStatus::named(-3, "kDpBadParameterCount");
inline constexpr GempakStatus kDpBadBitCount = GempakStatus::named(-4, "kDpBadBitCount");
inline constexpr GempakStatus kDpBadBits =
    GempakStatus::named(-10, "kDpBadBits"); // bits per value of a grid
inline constexpr GempakStatus kDpBadScale =
    GempakStatus::named(-12, "kDpBadScale"); // 0.0, or no number
inline constexpr GempakStatus kDpNoRoom =
    GempakStatus::named(-18, "kDpNoRoom"); // the points do not fit the grid
// A slot not in use, or packed words too few for a record.
inline constexpr GempakStatus kDpNotUnpacked = GempakStatus::named(-19, "kDpNotUnpacked");
inline constexpr GempakStatus kDpTooFewWords =
    GempakStatus::named(-31, "kDpTooFewWords"); // for the points, or no row

// The data-management file access (gempak/dm/access.h, search.h, record.h).
inline constexpr GempakStatus kDmCannotOpen = GempakStatus::named(-2, "kDmCannotOpen");
inline constexpr GempakStatus kDmBadFileNumber = GempakStatus::named(-4, "kDmBadFileNumber");
inline constexpr GempakStatus kDmWriteFailed = GempakStatus::named(-6, "kDmWriteFailed");
inline constexpr GempakStatus kDmOutsideFile =
    GempakStatus::named(-7, "kDmOutsideFile"); // a word, table or pointer
inline constexpr GempakStatus kDmEmptyFileHeader = GempakStatus::named(-8, "kDmEmptyFileHeader");
inline constexpr GempakStatus kDmOutsideTable =
    GempakStatus::named(-9, "kDmOutsideTable"); // a row or column
inline constexpr GempakStatus kDmNoSuchPart = GempakStatus::named(-10, "kDmNoSuchPart");
inline constexpr GempakStatus kDmColumnNotInUse = GempakStatus::named(-11, "kDmColumnNotInUse");
// A packing record's real that is no number.
inline constexpr GempakStatus kDmPackingNotANumber =
    GempakStatus::named(-12, "kDmPackingNotANumber");
inline constexpr GempakStatus kDmNoSuchKey = GempakStatus::named(-14, "kDmNoSuchKey");
inline constexpr GempakStatus kDmNoData = GempakStatus::named(-15, "kDmNoData");
inline constexpr GempakStatus kDmPackingNotSetUp = GempakStatus::named(-16, "kDmPackingNotSetUp");
inline constexpr GempakStatus kDmNoMatch =
    GempakStatus::named(-17, "kDmNoMatch"); // a search found none (left)
inline constexpr GempakStatus kDmNoRoom =
    GempakStatus::named(-18, "kDmNoRoom"); // the values do not fit
inline constexpr GempakStatus kDmNotPackedPart = GempakStatus::named(-19, "kDmNotPackedPart");
inline constexpr GempakStatus kDmNoLabel = GempakStatus::named(-20, "kDmNoLabel");
inline constexpr GempakStatus kDmWrongDataType = GempakStatus::named(-21, "kDmWrongDataType");
inline constexpr GempakStatus kDmPartialRecords = GempakStatus::named(-24, "kDmPartialRecords");
inline constexpr GempakStatus kDmNoSuchFileHeader = GempakStatus::named(-29, "kDmNoSuchFileHeader");
// A packing that does not describe its data (or none the reader knows).
inline constexpr GempakStatus kDmBadPacking = GempakStatus::named(-31, "kDmBadPacking");
inline constexpr GempakStatus kDmBadKindForWriting =
    GempakStatus::named(-32, "kDmBadKindForWriting");
inline constexpr GempakStatus kDmBadMachineKind = GempakStatus::named(-33, "kDmBadMachineKind");
// A count of the label or tables, or a record length, beyond the tables.
inline constexpr GempakStatus kDmBadCount = GempakStatus::named(-34, "kDmBadCount");
inline constexpr GempakStatus kDmNoBuffer = GempakStatus::named(-35, "kDmNoBuffer");

// The grid file layer (gempak/grid/gd_file.h).
inline constexpr GempakStatus kGdCannotOpen = GempakStatus::named(-2, "kGdCannotOpen");
inline constexpr GempakStatus kGdCloseFailed = GempakStatus::named(-3, "kGdCloseFailed");
inline constexpr GempakStatus kGdNotOpen = GempakStatus::named(-4, "kGdNotOpen");
inline constexpr GempakStatus kGdGridUnreadable = GempakStatus::named(-6, "kGdGridUnreadable");
inline constexpr GempakStatus kGdNotGridFile = GempakStatus::named(-7, "kGdNotGridFile");
inline constexpr GempakStatus kGdNoNavigation = GempakStatus::named(-8, "kGdNoNavigation");
inline constexpr GempakStatus kGdGridWithoutTime = GempakStatus::named(-9, "kGdGridWithoutTime");
inline constexpr GempakStatus kGdNoSuchGrid = GempakStatus::named(-12, "kGdNoSuchGrid");
inline constexpr GempakStatus kGdHeaderTooLong = GempakStatus::named(-13, "kGdHeaderTooLong");
inline constexpr GempakStatus kGdBlankName = GempakStatus::named(-14, "kGdBlankName");
inline constexpr GempakStatus kGdNoSuchAccess = GempakStatus::named(-16, "kGdNoSuchAccess");
inline constexpr GempakStatus kGdAccessExhausted = GempakStatus::named(-17, "kGdAccessExhausted");
inline constexpr GempakStatus kGdCutShort = GempakStatus::named(-18, "kGdCutShort");

// The grid fetch front end (gempak/grid/dg_fetch.h). The front end gives
// each of these a run-log line; some it never gives itself.
inline constexpr GempakStatus kDgGridNotRead = GempakStatus::named(-7, "kDgGridNotRead");
inline constexpr GempakStatus kDgWrongSize = GempakStatus::named(-8, "kDgWrongSize");
inline constexpr GempakStatus kDgGridListFull = GempakStatus::named(-10, "kDgGridListFull");
inline constexpr GempakStatus kDgNotScalar = GempakStatus::named(-12, "kDgNotScalar");
inline constexpr GempakStatus kDgNotInFile = GempakStatus::named(-13, "kDgNotInFile");
inline constexpr GempakStatus kDgBadProjection = GempakStatus::named(-16, "kDgBadProjection");
inline constexpr GempakStatus kDgNotLayer = GempakStatus::named(-17, "kDgNotLayer");
inline constexpr GempakStatus kDgStackFull = GempakStatus::named(-20, "kDgStackFull");
inline constexpr GempakStatus kDgStackEmpty = GempakStatus::named(-21, "kDgStackEmpty");
// A bad time, specification or range, or the time list is full.
inline constexpr GempakStatus kDgBadTime = GempakStatus::named(-22, "kDgBadTime");
inline constexpr GempakStatus kDgBadLevel = GempakStatus::named(-23, "kDgBadLevel");
inline constexpr GempakStatus kDgBadVcoord = GempakStatus::named(-24, "kDgBadVcoord");
// The times of a file cannot be had, or the file cannot be reopened.
inline constexpr GempakStatus kDgFileUnavailable = GempakStatus::named(-30, "kDgFileUnavailable");
inline constexpr GempakStatus kDgBadFileEntry = GempakStatus::named(-32, "kDgBadFileEntry");
inline constexpr GempakStatus kDgBadFileList =
    GempakStatus::named(-33, "kDgBadFileList"); // or more than 8 files
inline constexpr GempakStatus kDgCannotOpen = GempakStatus::named(-56, "kDgCannotOpen");
inline constexpr GempakStatus kDgListedFileNotOpened =
    GempakStatus::named(-62, "kDgListedFileNotOpened");

// Grid times (gempak/tg_time.h).
inline constexpr GempakStatus kTgBadTime =
    GempakStatus::named(-1, "kTgBadTime"); // a text or integers
inline constexpr GempakStatus kTgBlankRequest =
    GempakStatus::named(-1, "kTgBlankRequest"); // TG_FULL
inline constexpr GempakStatus kTgRequestFailed =
    GempakStatus::named(-1, "kTgRequestFailed"); // GR_GTIM
inline constexpr GempakStatus kTgBadForecastType = GempakStatus::named(-2, "kTgBadForecastType");
inline constexpr GempakStatus kTgBadForecastNumber =
    GempakStatus::named(-3, "kTgBadForecastNumber");
inline constexpr GempakStatus kTgBadIncrement = GempakStatus::named(-14, "kTgBadIncrement");
inline constexpr GempakStatus kTgTooManyTimes = GempakStatus::named(-15, "kTgTooManyTimes");
// A folded pair of no time.
inline constexpr GempakStatus kTgNoTime = GempakStatus::named(-9999, "kTgNoTime");

// Levels and vertical coordinates (gempak/grid/levels.h, vcoord.h).
inline constexpr GempakStatus kLvNoRoom = GempakStatus::named(-1, "kLvNoRoom");
inline constexpr GempakStatus kLvBadRange = GempakStatus::named(-1, "kLvBadRange");     // LV_GRNG
inline constexpr GempakStatus kLvUnreadable = GempakStatus::named(-1, "kLvUnreadable"); // LV_DECD
inline constexpr GempakStatus kLvMandatoryNotPressure =
    GempakStatus::named(-2, "kLvMandatoryNotPressure");
inline constexpr GempakStatus kLvBadLevelText =
    GempakStatus::named(-2, "kLvBadLevelText"); // GR_LEVL
inline constexpr GempakStatus kLvBadTwoLevels = GempakStatus::named(-3, "kLvBadTwoLevels");
inline constexpr GempakStatus kLvUnknownCoordinate =
    GempakStatus::named(-3, "kLvUnknownCoordinate");
inline constexpr GempakStatus kLvRangeWithoutIncrement =
    GempakStatus::named(-4, "kLvRangeWithoutIncrement");
// No item, or a range through level 0.
inline constexpr GempakStatus kLvNoItem = GempakStatus::named(-5, "kLvNoItem");
inline constexpr GempakStatus kLvRangeThroughZero = GempakStatus::named(-5, "kLvRangeThroughZero");
inline constexpr GempakStatus kLvNotALevel = GempakStatus::named(-6, "kLvNotALevel");
inline constexpr GempakStatus kLvMoreThanRoom = GempakStatus::named(1, "kLvMoreThanRoom");

// The package set-up (gempak/grid/ip_setup.h): more names than are kept.
inline constexpr GempakStatus kIpTooManyNames = GempakStatus::named(-3, "kIpTooManyNames");

// The navigation and analysis blocks (gempak/frontend/navigation.h).
inline constexpr GempakStatus kBadNavigation = GempakStatus::named(-6, "kBadNavigation");
inline constexpr GempakStatus kUnknownAnalysis = GempakStatus::named(-10, "kUnknownAnalysis");
// A field fetch (gempak/frontend/fetch.h): a level code the file cannot
// hold.
inline constexpr GempakStatus kFetchNoLevel = GempakStatus::named(-7, "kFetchNoLevel");

// The GRIB2 section readers and decoders (gempak/grib2/sections.h, data.h).
inline constexpr Grib2Status kG2NoWorkList =
    Grib2Status::named(1, "kG2NoWorkList"); // simple packing
inline constexpr Grib2Status kG2GroupsDoNotFit =
    Grib2Status::named(1, "kG2GroupsDoNotFit"); // complex packing
inline constexpr Grib2Status kG2WrongSection = Grib2Status::named(2, "kG2WrongSection");
inline constexpr Grib2Status kG2NotDecoded =
    Grib2Status::named(4, "kG2NotDecoded"); // a data template not decoded
inline constexpr Grib2Status kG2TemplateMissing = Grib2Status::named(5, "kG2TemplateMissing");
// Template 5.51 over a grid template outside 3.50 to 3.53.
inline constexpr Grib2Status kG2SpectralGridMismatch =
    Grib2Status::named(5, "kG2SpectralGridMismatch");
// A list, the values or an image decoder that cannot be obtained, or an
// optional list whose count is not positive.
inline constexpr Grib2Status kG2NoList = Grib2Status::named(6, "kG2NoList");
inline constexpr Grib2Status kG2DataTemplateMissing =
    Grib2Status::named(7, "kG2DataTemplateMissing");
inline constexpr Grib2Status kG2ComplexFailed = Grib2Status::named(7, "kG2ComplexFailed");
inline constexpr Grib2Status kG2SpectralNot32Bit = Grib2Status::named(-3, "kG2SpectralNot32Bit");
// A damaged message: a length, count or width that does not fit the bytes
// it describes (the check is named in the trace).
inline constexpr Grib2Status kG2Damaged = Grib2Status::named(9, "kG2Damaged");
// The message of a GEMPAK record cannot be unpacked (gempak/grib2/unpack.h).
inline constexpr GempakStatus kG2Unpackable = GempakStatus::named(-31, "kG2Unpackable");
// A template module's number not in its table (gempak/grib2/utilities.h).
inline constexpr Grib2Status kG2NotInModule = Grib2Status::named(1, "kG2NotInModule");
// The index builder (IXGB2).
inline constexpr Grib2Status kIxNoBuffer = Grib2Status::named(1, "kIxNoBuffer");
inline constexpr Grib2Status kIxNotEdition2 = Grib2Status::named(3, "kIxNotEdition2");
inline constexpr Grib2Status kIxBufferNotGrown = Grib2Status::named(4, "kIxBufferNotGrown");
inline constexpr Grib2Status kIxBadSection = Grib2Status::named(5, "kIxBadSection");

// Every status of the reader's routines, as the fetch carries them.
inline constexpr GempakStatus kGempakStatuses[] = {
    kFlNotOpened,
    kFlFolderUnreadable,
    kFlNotOpen,
    kFlReadFailed,
    kFlWriteFailed,
    kFlBadDateField,
    kFlNoFreeUnit,
    kDpBadSlot,
    kDpNoFreeSlot,
    kDpBadParameterCount,
    kDpBadBitCount,
    kDpBadBits,
    kDpBadScale,
    kDpNoRoom,
    kDpNotUnpacked,
    kDpTooFewWords,
    kDmCannotOpen,
    kDmBadFileNumber,
    kDmWriteFailed,
    kDmOutsideFile,
    kDmEmptyFileHeader,
    kDmOutsideTable,
    kDmNoSuchPart,
    kDmColumnNotInUse,
    kDmPackingNotANumber,
    kDmNoSuchKey,
    kDmNoData,
    kDmPackingNotSetUp,
    kDmNoMatch,
    kDmNoRoom,
    kDmNotPackedPart,
    kDmNoLabel,
    kDmWrongDataType,
    kDmPartialRecords,
    kDmNoSuchFileHeader,
    kDmBadPacking,
    kDmBadKindForWriting,
    kDmBadMachineKind,
    kDmBadCount,
    kDmNoBuffer,
    kGdCannotOpen,
    kGdCloseFailed,
    kGdNotOpen,
    kGdGridUnreadable,
    kGdNotGridFile,
    kGdNoNavigation,
    kGdGridWithoutTime,
    kGdNoSuchGrid,
    kGdHeaderTooLong,
    kGdBlankName,
    kGdNoSuchAccess,
    kGdAccessExhausted,
    kGdCutShort,
    kDgGridNotRead,
    kDgWrongSize,
    kDgGridListFull,
    kDgNotScalar,
    kDgNotInFile,
    kDgBadProjection,
    kDgNotLayer,
    kDgStackFull,
    kDgStackEmpty,
    kDgBadTime,
    kDgBadLevel,
    kDgBadVcoord,
    kDgFileUnavailable,
    kDgBadFileEntry,
    kDgBadFileList,
    kDgCannotOpen,
    kDgListedFileNotOpened,
    kTgBadTime,
    kTgBlankRequest,
    kTgRequestFailed,
    kTgBadForecastType,
    kTgBadForecastNumber,
    kTgBadIncrement,
    kTgTooManyTimes,
    kTgNoTime,
    kLvNoRoom,
    kLvBadRange,
    kLvUnreadable,
    kLvMandatoryNotPressure,
    kLvBadLevelText,
    kLvBadTwoLevels,
    kLvUnknownCoordinate,
    kLvRangeWithoutIncrement,
    kLvNoItem,
    kLvRangeThroughZero,
    kLvNotALevel,
    kLvMoreThanRoom,
    kIpTooManyNames,
    kBadNavigation,
    kUnknownAnalysis,
    kFetchNoLevel,
    kG2Unpackable,
};

// Handing statuses on (core/console/statuses.h, HandOn): each carried under
// its own name but where said, a date's and a text's status to the request
// or code read from it, the front end's failure to the fetch.
// A date text that cannot be read is a bad time.
template <> struct HandOn<TimeStatus, GempakStatus> {
    static constexpr auto rows =
        joined_rows(std::to_array<HandedAs<TimeStatus, GempakStatus>>({{kBadDateText, kTgBadTime}}),
                    carrying_each<TimeStatus, GempakStatus>(
                        {kBadYear, kBadMonth, kBadDay, kBadHour, kBadMinute, kNegativeMinutes}));
};
template <> struct HandOn<TextStatus, GempakStatus> {
    static constexpr auto rows = carrying_each<TextStatus, GempakStatus>(
        {kBlankText, kNotANumber, kListItemNotANumber, kTooFewOccurrences, kMoreItemsThanRoom,
         kEmptySearchText, kEmptyReplacementText, kNoSearchLength, kNoReplacementLength});
};
template <> struct HandOn<GempakStatus, FieldStatus> {
    static constexpr auto rows = carrying_each<GempakStatus, FieldStatus>(kGempakStatuses);
};

} // namespace nimbo
