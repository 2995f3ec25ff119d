// Look-ups in the station table DATA\STNID.DAT: one fixed-column line per
// station (identifier 1-5, latitude 6-11 F6.2, longitude 12-18 F7.2 east
// positive, elevation 19-23 I5, station number 26-31, name 33-62, state
// 64-65, country 67-68). The table is only read; every position handed
// back has its longitude positive west.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"

// The record of one station: MODE 1 by exact position (RLAT, RLON in), 2
// by identifier STNID (when no record has it, a key beginning with "K" is
// tried once more with a blank in its place, left in STNID), 3 by station
// number STNUM. Found (IRET 0): the identifier (the key in mode 2), number,
// name, state, country and elevation (m), and in modes 2 and 3 the
// position. Not found: IRET 999 with every argument as it came. A table
// that cannot be opened: IRET 1 and a line in the log and text row 2.
void STNIDINFO(int32_t MODE, nimbo::FixedText<5>& STNID, nimbo::FixedText<5>& STNIDOUT,
               const nimbo::FixedText<6>& STNUM, nimbo::FixedText<6>& STNUMOUT,
               nimbo::FixedText<30>& NAME, nimbo::C2& STATE, nimbo::C2& COUNTRY, float& RLAT,
               float& RLON, float& ELEV, int32_t& IRET);

// The position of a station identifier (up to four characters, compared
// without regard to case): tried as given, then a leading "K" as a blank,
// then a leading blank as "K". IRET 0 found; 999 no pass found it; 1 the
// table cannot be opened or a record cannot be read. RLAT, RLON are 0
// unless found.
void STLTLN(const nimbo::C8& STN, float& RLAT, float& RLON, int32_t& IRET);
