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
    GempakStatus::from_number(-1); // the file cannot be opened
inline constexpr GempakStatus kFlFolderUnreadable =
    GempakStatus::from_number(-1); // a data set's folder
inline constexpr GempakStatus kFlNotOpen =
    GempakStatus::from_number(-2); // closing a unit without a file
inline constexpr GempakStatus kFlReadFailed = GempakStatus::from_number(-4);
inline constexpr GempakStatus kFlWriteFailed = GempakStatus::from_number(-5);
// A date field of a file name that is no number or month.
inline constexpr GempakStatus kFlBadDateField = GempakStatus::from_number(-14);
inline constexpr GempakStatus kFlNoFreeUnit = GempakStatus::from_number(-21);

// Packing slots and grid unpackers (gempak/dm/dp.h).
inline constexpr GempakStatus kDpBadSlot = GempakStatus::from_number(-1); // a slot outside 1 to 160
inline constexpr GempakStatus kDpNoFreeSlot = GempakStatus::from_number(-2);
inline constexpr GempakStatus kDpBadParameterCount = GempakStatus::from_number(-3);
inline constexpr GempakStatus kDpBadBitCount = GempakStatus::from_number(-4);
inline constexpr GempakStatus kDpBadBits =
    GempakStatus::from_number(-10); // bits per value of a grid
inline constexpr GempakStatus kDpBadScale = GempakStatus::from_number(-12); // 0.0, or no number
inline constexpr GempakStatus kDpNoRoom =
    GempakStatus::from_number(-18); // the points do not fit the grid
// A slot not in use, or packed words too few for a record.
inline constexpr GempakStatus kDpNotUnpacked = GempakStatus::from_number(-19);
inline constexpr GempakStatus kDpTooFewWords =
    GempakStatus::from_number(-31); // for the points, or no row

// The data-management file access (gempak/dm/access.h, search.h, record.h).
inline constexpr GempakStatus kDmCannotOpen = GempakStatus::from_number(-2);
inline constexpr GempakStatus kDmBadFileNumber = GempakStatus::from_number(-4);
inline constexpr GempakStatus kDmWriteFailed = GempakStatus::from_number(-6);
inline constexpr GempakStatus kDmOutsideFile =
    GempakStatus::from_number(-7); // a word, table or pointer
inline constexpr GempakStatus kDmEmptyFileHeader = GempakStatus::from_number(-8);
inline constexpr GempakStatus kDmOutsideTable = GempakStatus::from_number(-9); // a row or column
inline constexpr GempakStatus kDmNoSuchPart = GempakStatus::from_number(-10);
inline constexpr GempakStatus kDmColumnNotInUse = GempakStatus::from_number(-11);
// A packing record's real that is no number.
inline constexpr GempakStatus kDmPackingNotANumber = GempakStatus::from_number(-12);
inline constexpr GempakStatus kDmNoSuchKey = GempakStatus::from_number(-14);
inline constexpr GempakStatus kDmNoData = GempakStatus::from_number(-15);
inline constexpr GempakStatus kDmPackingNotSetUp = GempakStatus::from_number(-16);
inline constexpr GempakStatus kDmNoMatch =
    GempakStatus::from_number(-17); // a search found none (left)
inline constexpr GempakStatus kDmNoRoom = GempakStatus::from_number(-18); // the values do not fit
inline constexpr GempakStatus kDmNotPackedPart = GempakStatus::from_number(-19);
inline constexpr GempakStatus kDmNoLabel = GempakStatus::from_number(-20);
inline constexpr GempakStatus kDmWrongDataType = GempakStatus::from_number(-21);
inline constexpr GempakStatus kDmPartialRecords = GempakStatus::from_number(-24);
inline constexpr GempakStatus kDmNoSuchFileHeader = GempakStatus::from_number(-29);
// A packing that does not describe its data (or none the reader knows).
inline constexpr GempakStatus kDmBadPacking = GempakStatus::from_number(-31);
inline constexpr GempakStatus kDmBadKindForWriting = GempakStatus::from_number(-32);
inline constexpr GempakStatus kDmBadMachineKind = GempakStatus::from_number(-33);
// A count of the label or tables, or a record length, beyond the tables.
inline constexpr GempakStatus kDmBadCount = GempakStatus::from_number(-34);
inline constexpr GempakStatus kDmNoBuffer = GempakStatus::from_number(-35);

// The grid file layer (gempak/grid/gd_file.h).
inline constexpr GempakStatus kGdCannotOpen = GempakStatus::from_number(-2);
inline constexpr GempakStatus kGdCloseFailed = GempakStatus::from_number(-3);
inline constexpr GempakStatus kGdNotOpen = GempakStatus::from_number(-4);
inline constexpr GempakStatus kGdGridUnreadable = GempakStatus::from_number(-6);
inline constexpr GempakStatus kGdNotGridFile = GempakStatus::from_number(-7);
inline constexpr GempakStatus kGdNoNavigation = GempakStatus::from_number(-8);
inline constexpr GempakStatus kGdGridWithoutTime = GempakStatus::from_number(-9);
inline constexpr GempakStatus kGdNoSuchGrid = GempakStatus::from_number(-12);
inline constexpr GempakStatus kGdHeaderTooLong = GempakStatus::from_number(-13);
inline constexpr GempakStatus kGdBlankName = GempakStatus::from_number(-14);
inline constexpr GempakStatus kGdNoSuchAccess = GempakStatus::from_number(-16);
inline constexpr GempakStatus kGdAccessExhausted = GempakStatus::from_number(-17);
inline constexpr GempakStatus kGdCutShort = GempakStatus::from_number(-18);

// The grid fetch front end (gempak/grid/dg_fetch.h). The front end gives
// each of these a run-log line; some it never gives itself.
inline constexpr GempakStatus kDgGridNotRead = GempakStatus::from_number(-7);
inline constexpr GempakStatus kDgWrongSize = GempakStatus::from_number(-8);
inline constexpr GempakStatus kDgGridListFull = GempakStatus::from_number(-10);
inline constexpr GempakStatus kDgNotScalar = GempakStatus::from_number(-12);
inline constexpr GempakStatus kDgNotInFile = GempakStatus::from_number(-13);
inline constexpr GempakStatus kDgBadProjection = GempakStatus::from_number(-16);
inline constexpr GempakStatus kDgNotLayer = GempakStatus::from_number(-17);
inline constexpr GempakStatus kDgStackFull = GempakStatus::from_number(-20);
inline constexpr GempakStatus kDgStackEmpty = GempakStatus::from_number(-21);
// A bad time, specification or range, or the time list is full.
inline constexpr GempakStatus kDgBadTime = GempakStatus::from_number(-22);
inline constexpr GempakStatus kDgBadLevel = GempakStatus::from_number(-23);
inline constexpr GempakStatus kDgBadVcoord = GempakStatus::from_number(-24);
// The times of a file cannot be had, or the file cannot be reopened.
inline constexpr GempakStatus kDgFileUnavailable = GempakStatus::from_number(-30);
inline constexpr GempakStatus kDgBadFileEntry = GempakStatus::from_number(-32);
inline constexpr GempakStatus kDgBadFileList =
    GempakStatus::from_number(-33); // or more than 8 files
inline constexpr GempakStatus kDgCannotOpen = GempakStatus::from_number(-56);
inline constexpr GempakStatus kDgListedFileNotOpened = GempakStatus::from_number(-62);

// Grid times (gempak/tg_time.h).
inline constexpr GempakStatus kTgBadTime = GempakStatus::from_number(-1);      // a text or integers
inline constexpr GempakStatus kTgBlankRequest = GempakStatus::from_number(-1); // TG_FULL
inline constexpr GempakStatus kTgRequestFailed = GempakStatus::from_number(-1); // GR_GTIM
inline constexpr GempakStatus kTgBadForecastType = GempakStatus::from_number(-2);
inline constexpr GempakStatus kTgBadForecastNumber = GempakStatus::from_number(-3);
inline constexpr GempakStatus kTgBadIncrement = GempakStatus::from_number(-14);
inline constexpr GempakStatus kTgTooManyTimes = GempakStatus::from_number(-15);
// A folded pair of no time.
inline constexpr GempakStatus kTgNoTime = GempakStatus::from_number(-9999);

// Levels and vertical coordinates (gempak/grid/levels.h, vcoord.h).
inline constexpr GempakStatus kLvNoRoom = GempakStatus::from_number(-1);
inline constexpr GempakStatus kLvBadRange = GempakStatus::from_number(-1);   // LV_GRNG
inline constexpr GempakStatus kLvUnreadable = GempakStatus::from_number(-1); // LV_DECD
inline constexpr GempakStatus kLvMandatoryNotPressure = GempakStatus::from_number(-2);
inline constexpr GempakStatus kLvBadLevelText = GempakStatus::from_number(-2); // GR_LEVL
inline constexpr GempakStatus kLvBadTwoLevels = GempakStatus::from_number(-3);
inline constexpr GempakStatus kLvUnknownCoordinate = GempakStatus::from_number(-3);
inline constexpr GempakStatus kLvRangeWithoutIncrement = GempakStatus::from_number(-4);
// No item, or a range through level 0.
inline constexpr GempakStatus kLvNoItem = GempakStatus::from_number(-5);
inline constexpr GempakStatus kLvRangeThroughZero = GempakStatus::from_number(-5);
inline constexpr GempakStatus kLvNotALevel = GempakStatus::from_number(-6);
inline constexpr GempakStatus kLvMoreThanRoom = GempakStatus::from_number(1);

// The package set-up (gempak/grid/ip_setup.h): more names than are kept.
inline constexpr GempakStatus kIpTooManyNames = GempakStatus::from_number(-3);

// The navigation and analysis blocks (gempak/frontend/navigation.h).
inline constexpr GempakStatus kBadNavigation = GempakStatus::from_number(-6);
inline constexpr GempakStatus kUnknownAnalysis = GempakStatus::from_number(-10);
// A field fetch (gempak/frontend/fetch.h): a level code the file cannot
// hold.
inline constexpr GempakStatus kFetchNoLevel = GempakStatus::from_number(-7);

// The GRIB2 section readers and decoders (gempak/grib2/sections.h, data.h).
inline constexpr Grib2Status kG2NoWorkList = Grib2Status::from_number(1);     // simple packing
inline constexpr Grib2Status kG2GroupsDoNotFit = Grib2Status::from_number(1); // complex packing
inline constexpr Grib2Status kG2WrongSection = Grib2Status::from_number(2);
inline constexpr Grib2Status kG2NotDecoded =
    Grib2Status::from_number(4); // a data template not decoded
inline constexpr Grib2Status kG2TemplateMissing = Grib2Status::from_number(5);
// Template 5.51 over a grid template outside 3.50 to 3.53.
inline constexpr Grib2Status kG2SpectralGridMismatch = Grib2Status::from_number(5);
// A list, the values or an image decoder that cannot be obtained, or an
// optional list whose count is not positive.
inline constexpr Grib2Status kG2NoList = Grib2Status::from_number(6);
inline constexpr Grib2Status kG2DataTemplateMissing = Grib2Status::from_number(7);
inline constexpr Grib2Status kG2ComplexFailed = Grib2Status::from_number(7);
inline constexpr Grib2Status kG2SpectralNot32Bit = Grib2Status::from_number(-3);
// A damaged message: a length, count or width that does not fit the bytes
// it describes (the check is named in the trace).
inline constexpr Grib2Status kG2Damaged = Grib2Status::from_number(9);
// The message of a GEMPAK record cannot be unpacked (gempak/grib2/unpack.h).
inline constexpr GempakStatus kG2Unpackable = GempakStatus::from_number(-31);
// A template module's number not in its table (gempak/grib2/utilities.h).
inline constexpr Grib2Status kG2NotInModule = Grib2Status::from_number(1);
// The index builder (IXGB2).
inline constexpr Grib2Status kIxNoBuffer = Grib2Status::from_number(1);
inline constexpr Grib2Status kIxNotEdition2 = Grib2Status::from_number(3);
inline constexpr Grib2Status kIxBufferNotGrown = Grib2Status::from_number(4);
inline constexpr Grib2Status kIxBadSection = Grib2Status::from_number(5);

} // namespace nimbo
