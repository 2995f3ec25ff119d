// Parts, file headers, column headers and searches of a loaded
// data-management file (tables of DMTBLK). Every routine first checks the
// file number (kDmBadFileNumber).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/format/fixed_text.h"
#include "gempak/dm/tables.h"
#include "gempak/statuses.h"

// The last part of that name (its table entry); kDmNoSuchPart when none.
void DM_PART(int32_t iflno, std::string_view prtnam, nimbo::dm::DmPart& part,
             nimbo::GempakStatus& iret);
// Reads a file header into rdata (room = its size): the count read. No
// header of that name: kDmNoSuchFileHeader; not of real type:
// kDmWrongDataType; stored length above the room: kDmNoRoom and count 0;
// below 1: kDmEmptyFileHeader. The second word of NAVB (the
// projection name) arrives as stored.
void DM_RFHR(int32_t iflno, std::string_view fhdnam, std::span<float> rdata, int32_t& nword,
             nimbo::GempakStatus& iret);
// The key values of a column (as many as keys fits): a column outside the
// file kDmOutsideTable, one not in use kDmColumnNotInUse, both with -9999
// for every key.
void DM_RCLH(int32_t iflno, int32_t icol, std::span<int32_t> keys, nimbo::GempakStatus& iret);
// The first row ("ROW") or column ("COL") in use whose keys at the positions
// (from 1) equal the values; kDmNoMatch for no match or another kind.
// The program does not call it: its tests and benchmarks do.
void DM_SRCH(int32_t iflno, std::string_view type, std::span<const int32_t> keyloc,
             std::span<const int32_t> keyval, int32_t& irwcl, nimbo::GempakStatus& iret);
// Sets the primary search: each key between its lowest and highest value.
// A key count outside 1 to 12 or a key the file does not have: kDmNoSuchKey
// and the search off.
// The program does not call it: its tests do.
void DM_PSRC(int32_t iflno, std::span<const nimbo::C4> keys, std::span<const int32_t> low,
             std::span<const int32_t> high, nimbo::GempakStatus& iret);
// Restarts the walk.
// The program does not call it: its tests do.
void DM_BEGS(int32_t iflno, nimbo::GempakStatus& iret);
// The next row and column (column 1 or more) in use that pass the search;
// kDmNoMatch when none is left.
// The program does not call it: its tests do.
void DM_NEXT(int32_t iflno, int32_t& irow, int32_t& icol, nimbo::GempakStatus& iret);
// Whether a row and column (column 0: the row alone) pass the primary
// search (isrch 0; the file has no other).
void DM_COND(int32_t iflno, int32_t isrch, int32_t irow, int32_t icol, bool& pass,
             nimbo::GempakStatus& iret);
