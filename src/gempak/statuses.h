// The statuses of the GEMPAK reader's routines, each family with its own
// names: the data management (files, units, packing), the grid file layer,
// the grid fetch front end, grid times, levels and vertical coordinates, and
// the GRIB2 unpacking. The numbers are the ones these routines have always
// given: they reach the trace and run-log lines ("iret = -7", "-22 = TIME is
// invalid") and the reasons a refused file is given. One number means
// different things to different families (-7 is a word outside the file, a
// file that is no grid file or a grid that cannot be read).
#pragma once

#include "core/console/statuses.h"

namespace nimbo {

// File units (gempak/dm/fl.h).
inline constexpr Status kFlNotOpened = Status::from_number(-1);        // the file cannot be opened
inline constexpr Status kFlFolderUnreadable = Status::from_number(-1); // a data set's folder
inline constexpr Status kFlNotOpen = Status::from_number(-2); // closing a unit without a file
inline constexpr Status kFlReadFailed = Status::from_number(-4);
inline constexpr Status kFlWriteFailed = Status::from_number(-5);
// A date field of a file name that is no number or month.
inline constexpr Status kFlBadDateField = Status::from_number(-14);
inline constexpr Status kFlNoFreeUnit = Status::from_number(-21);

// Packing slots and grid unpackers (gempak/dm/dp.h).
inline constexpr Status kDpBadSlot = Status::from_number(-1); // a slot outside 1 to 160
inline constexpr Status kDpNoFreeSlot = Status::from_number(-2);
inline constexpr Status kDpBadParameterCount = Status::from_number(-3);
inline constexpr Status kDpBadBitCount = Status::from_number(-4);
inline constexpr Status kDpBadBits = Status::from_number(-10);  // bits per value of a grid
inline constexpr Status kDpBadScale = Status::from_number(-12); // 0.0, or no number
inline constexpr Status kDpNoRoom = Status::from_number(-18);   // the points do not fit the grid
// A slot not in use, or packed words too few for a record.
inline constexpr Status kDpNotUnpacked = Status::from_number(-19);
inline constexpr Status kDpTooFewWords = Status::from_number(-31); // for the points, or no row

// The data-management file access (gempak/dm/access.h, search.h, record.h).
inline constexpr Status kDmCannotOpen = Status::from_number(-2);
inline constexpr Status kDmBadFileNumber = Status::from_number(-4);
inline constexpr Status kDmWriteFailed = Status::from_number(-6);
inline constexpr Status kDmOutsideFile = Status::from_number(-7); // a word, table or pointer
inline constexpr Status kDmEmptyFileHeader = Status::from_number(-8);
inline constexpr Status kDmOutsideTable = Status::from_number(-9); // a row or column
inline constexpr Status kDmNoSuchPart = Status::from_number(-10);
inline constexpr Status kDmColumnNotInUse = Status::from_number(-11);
// A packing record's real that is no number.
inline constexpr Status kDmPackingNotANumber = Status::from_number(-12);
inline constexpr Status kDmNoSuchKey = Status::from_number(-14);
inline constexpr Status kDmNoData = Status::from_number(-15);
inline constexpr Status kDmPackingNotSetUp = Status::from_number(-16);
inline constexpr Status kDmNoMatch = Status::from_number(-17); // a search found none (left)
inline constexpr Status kDmNoRoom = Status::from_number(-18);  // the values do not fit
inline constexpr Status kDmNotPackedPart = Status::from_number(-19);
inline constexpr Status kDmNoLabel = Status::from_number(-20);
inline constexpr Status kDmWrongDataType = Status::from_number(-21);
inline constexpr Status kDmPartialRecords = Status::from_number(-24);
inline constexpr Status kDmNoSuchFileHeader = Status::from_number(-29);
// A packing that does not describe its data (or none the reader knows).
inline constexpr Status kDmBadPacking = Status::from_number(-31);
inline constexpr Status kDmBadKindForWriting = Status::from_number(-32);
inline constexpr Status kDmBadMachineKind = Status::from_number(-33);
// A count of the label or tables, or a record length, beyond the tables.
inline constexpr Status kDmBadCount = Status::from_number(-34);
inline constexpr Status kDmNoBuffer = Status::from_number(-35);

// The grid file layer (gempak/grid/gd_file.h).
inline constexpr Status kGdCannotOpen = Status::from_number(-2);
inline constexpr Status kGdCloseFailed = Status::from_number(-3);
inline constexpr Status kGdNotOpen = Status::from_number(-4);
inline constexpr Status kGdGridUnreadable = Status::from_number(-6);
inline constexpr Status kGdNotGridFile = Status::from_number(-7);
inline constexpr Status kGdNoNavigation = Status::from_number(-8);
inline constexpr Status kGdGridWithoutTime = Status::from_number(-9);
inline constexpr Status kGdNoSuchGrid = Status::from_number(-12);
inline constexpr Status kGdHeaderTooLong = Status::from_number(-13);
inline constexpr Status kGdBlankName = Status::from_number(-14);
inline constexpr Status kGdNoSuchAccess = Status::from_number(-16);
inline constexpr Status kGdAccessExhausted = Status::from_number(-17);
inline constexpr Status kGdCutShort = Status::from_number(-18);

// The grid fetch front end (gempak/grid/dg_fetch.h). The front end gives
// each of these a run-log line; some it never gives itself.
inline constexpr Status kDgGridNotRead = Status::from_number(-7);
inline constexpr Status kDgWrongSize = Status::from_number(-8);
inline constexpr Status kDgGridListFull = Status::from_number(-10);
inline constexpr Status kDgNotScalar = Status::from_number(-12);
inline constexpr Status kDgNotInFile = Status::from_number(-13);
inline constexpr Status kDgBadProjection = Status::from_number(-16);
inline constexpr Status kDgNotLayer = Status::from_number(-17);
inline constexpr Status kDgStackFull = Status::from_number(-20);
inline constexpr Status kDgStackEmpty = Status::from_number(-21);
// A bad time, specification or range, or the time list is full.
inline constexpr Status kDgBadTime = Status::from_number(-22);
inline constexpr Status kDgBadLevel = Status::from_number(-23);
inline constexpr Status kDgBadVcoord = Status::from_number(-24);
// The times of a file cannot be had, or the file cannot be reopened.
inline constexpr Status kDgFileUnavailable = Status::from_number(-30);
inline constexpr Status kDgBadFileEntry = Status::from_number(-32);
inline constexpr Status kDgBadFileList = Status::from_number(-33); // or more than 8 files
inline constexpr Status kDgCannotOpen = Status::from_number(-56);
inline constexpr Status kDgListedFileNotOpened = Status::from_number(-62);

// Grid times (gempak/tg_time.h).
inline constexpr Status kTgBadTime = Status::from_number(-1);       // a text or integers
inline constexpr Status kTgBlankRequest = Status::from_number(-1);  // TG_FULL
inline constexpr Status kTgRequestFailed = Status::from_number(-1); // GR_GTIM
inline constexpr Status kTgBadForecastType = Status::from_number(-2);
inline constexpr Status kTgBadForecastNumber = Status::from_number(-3);
inline constexpr Status kTgBadIncrement = Status::from_number(-14);
inline constexpr Status kTgTooManyTimes = Status::from_number(-15);
inline constexpr Status kTgNoTime = Status::from_number(-9999); // a folded pair of no time

// Levels and vertical coordinates (gempak/grid/levels.h, vcoord.h).
inline constexpr Status kLvNoRoom = Status::from_number(-1);
inline constexpr Status kLvBadRange = Status::from_number(-1);   // LV_GRNG
inline constexpr Status kLvUnreadable = Status::from_number(-1); // LV_DECD
inline constexpr Status kLvMandatoryNotPressure = Status::from_number(-2);
inline constexpr Status kLvBadLevelText = Status::from_number(-2); // GR_LEVL
inline constexpr Status kLvBadTwoLevels = Status::from_number(-3);
inline constexpr Status kLvUnknownCoordinate = Status::from_number(-3);
inline constexpr Status kLvRangeWithoutIncrement = Status::from_number(-4);
// No item, or a range through level 0.
inline constexpr Status kLvNoItem = Status::from_number(-5);
inline constexpr Status kLvRangeThroughZero = Status::from_number(-5);
inline constexpr Status kLvNotALevel = Status::from_number(-6);
inline constexpr Status kLvMoreThanRoom = Status::from_number(1);

// The package set-up (gempak/grid/ip_setup.h): more names than are kept.
inline constexpr Status kIpTooManyNames = Status::from_number(-3);

// The navigation and analysis blocks (gempak/frontend/navigation.h).
inline constexpr Status kBadNavigation = Status::from_number(-6);
inline constexpr Status kUnknownAnalysis = Status::from_number(-10);
// A field fetch (gempak/frontend/fetch.h): a level code the file cannot
// hold.
inline constexpr Status kFetchNoLevel = Status::from_number(-7);

// The GRIB2 section readers and decoders (gempak/grib2/sections.h, data.h).
inline constexpr Status kG2NoWorkList = Status::from_number(1);     // simple packing
inline constexpr Status kG2GroupsDoNotFit = Status::from_number(1); // complex packing
inline constexpr Status kG2WrongSection = Status::from_number(2);
inline constexpr Status kG2NotDecoded = Status::from_number(4); // a data template not decoded
inline constexpr Status kG2TemplateMissing = Status::from_number(5);
// Template 5.51 over a grid template outside 3.50 to 3.53.
inline constexpr Status kG2SpectralGridMismatch = Status::from_number(5);
// A list, the values or an image decoder that cannot be obtained, or an
// optional list whose count is not positive.
inline constexpr Status kG2NoList = Status::from_number(6);
inline constexpr Status kG2DataTemplateMissing = Status::from_number(7);
inline constexpr Status kG2ComplexFailed = Status::from_number(7);
inline constexpr Status kG2SpectralNot32Bit = Status::from_number(-3);
// A damaged message: a length, count or width that does not fit the bytes
// it describes (the check is named in the trace).
inline constexpr Status kG2Damaged = Status::from_number(9);
// The message of a GEMPAK record cannot be unpacked (gempak/grib2/unpack.h).
inline constexpr Status kG2Unpackable = Status::from_number(-31);
// A template module's number not in its table (gempak/grib2/utilities.h).
inline constexpr Status kG2NotInModule = Status::from_number(1);
// The index builder (IXGB2).
inline constexpr Status kIxNoBuffer = Status::from_number(1);
inline constexpr Status kIxNotEdition2 = Status::from_number(3);
inline constexpr Status kIxBufferNotGrown = Status::from_number(4);
inline constexpr Status kIxBadSection = Status::from_number(5);

} // namespace nimbo
