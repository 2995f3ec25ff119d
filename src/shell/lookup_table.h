// The tables of named positions that come with the system: plan areas
// (DATA\AREA.DSP), cross sections (DATA\CROS.DSP) and time-section points
// (DATA\TIME.DSP). A line holds the name in columns 1-16 and the position
// fields after it; the line whose name is "***DELETED***" ends the table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/console/statuses.h"
#include "core/format/fixed_text.h"
#include "shell/statuses.h"

namespace nimbo {

// The position fields of an entry as they stand in the table: kind 1
// latitude, letter, longitude, letter, distance; kind 2 the left end's
// four and the right end's four; kind 3 the first four of kind 1.
using PositionTexts = std::array<FixedText<72>, 8>;

struct LookupTable {
    std::vector<std::string> names; // as listed: cut to the longest name
    std::vector<PositionTexts> fields;
};

// Reads the table of a kind (1 to 3): at most 32000 entries, up to the end
// line or the end of the file. The system's error number when it cannot be
// opened (a missing table is not created).
SystemStatus read_lookup_table(int16_t kind, LookupTable& table);

} // namespace nimbo

// The "Lookup Table" dialog (108) on the table of KIND: the user chooses an
// entry, whose fields go into TEXTS; ISEL its number (1 the first line), or
// -999 when none was chosen, the dialog was cancelled or the table cannot
// be opened (message 2 then). N, the number of texts the caller uses, is
// not read.
void MENUDISPLAYLOOKTABLE(int16_t KIND, int32_t N, nimbo::PositionTexts& TEXTS, int32_t& ISEL);
