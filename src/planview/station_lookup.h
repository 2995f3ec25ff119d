// Look-ups in the station table DATA\STNID.DAT (planview/station_table.h).
// The table is only read; every position handed to the rest of the system
// has its longitude positive west.
#pragma once

#include <array>
#include <cstdint>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"

// The record of one station: MODE 1 by exact position (RLAT, RLON in), 2
// by identifier STNID (when no record has it, a key beginning with "K" is
// tried once more with a blank in its place, and a key beginning with a
// blank with "K" in its place; the key found is left in STNID), 3 by
// station number STNUM (a five-digit WMO number also as the six-digit
// number ending in 0). Found (IRET kNoFailure): the identifier (the key in
// mode 2), number, name, state, country and elevation (m), and in modes 2
// and 3 the position. Not found: IRET kNoSuchStation with every argument as
// it came. A table that cannot be opened: IRET kStationTableUnreadable and a
// line in the log and text row 2.
void STNIDINFO(int32_t MODE, nimbo::FixedText<5>& STNID, nimbo::FixedText<5>& STNIDOUT,
               const nimbo::FixedText<6>& STNUM, nimbo::FixedText<6>& STNUMOUT,
               nimbo::FixedText<30>& NAME, nimbo::C2& STATE, nimbo::C2& COUNTRY, float& RLAT,
               float& RLON, float& ELEV, nimbo::StationLookupStatus& IRET);

// The position of a station identifier (up to four characters, compared
// without regard to case): tried as given, then a leading "K" as a blank,
// then a leading blank as "K". IRET kNoFailure found; kNoSuchStation no
// pass found it; kStationTableUnreadable the table cannot be opened or a
// record cannot be read. RLAT, RLON are 0 unless found.
void STLTLN(const nimbo::C8& STN, float& RLAT, float& RLON, nimbo::StationLookupStatus& IRET);

// The "Station ID Entry" dialog: MODE 1 one station (dialog 110), 2 the
// left and right ends of a section (dialog 111). Identifiers or station
// numbers (five-digit WMO numbers too) are looked up over five passes; a
// station no pass finds beeps and shows the dialog again. TEXT receives
// each station's table latitude and longitude as text with their
// hemisphere letters (1-4 the first station, 5-8 the second). IRET
// kNoFailure found, kStationDialogCancelled Cancel, kStationTableUnreadable the
// table cannot be opened (message 2 shown).
using StationTexts = std::array<nimbo::FixedText<72>, 8>;
void STNIDLKUP(int32_t MODE, StationTexts& TEXT, nimbo::StationLookupStatus& IRET);

// The text-row form of the look-up: asks "Type station id:" (MODE 2 "Type
// left and right station id:") on row 0, reads the reply and looks each
// identifier up with STLTLN (longitudes positive west). IRET as STLTLN's,
// the first failure standing; kTooFewStationIds when the reply holds too
// few identifiers. The program does not call it: its tests do.
void STNLTLN(int32_t MODE, float& RLAT1, float& RLON1, float& RLAT2, float& RLON2,
             nimbo::StationLookupStatus& IRET);
