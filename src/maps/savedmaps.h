// Zoom, pan and saved maps.
//
// The map toolbar's zoom and pan buttons write the macro MACROS\0000.CMD,
// which sets a new map area and draws it again. "SVMP" keeps the current
// map in the index MAPFIL\MAP.IDX (36-byte records; record n is saved map
// n - 1, record 1 the slot of the single-slot save) with copies of its
// stroke files MAPFIL\QCONTEMP.nnn and MAPFIL\QCONLTLN.nnn, nnn being the
// map's number.
#pragma once

#include <cstdint>
#include <string>

#include "core/format/fixed_text.h"
#include "maps/statuses.h"

namespace nimbo {

// One record of the saved-map index.
struct SavedMap {
    float lat = 0, lon = 0, size = 0; // centre (longitude positive west) and distance
    C4 projection;
    float reference_lon = 0;
    C8 label;
    C3 number;
    static constexpr float kFree = 9999.99f;
    bool free() const { return lat > 9999.98f && lat < 10000.0f; }
};
inline constexpr std::size_t kSavedMapRecord = 36;
void encode_saved_map(const SavedMap& m, unsigned char* record);
SavedMap decode_saved_map(const unsigned char* record);

// The three-digit number text of index record n.
std::string saved_map_number(int32_t record);

} // namespace nimbo

// Zoom (code 1 out, 2 in) or pan (3 west, 4 east, 5 north, 6 south) by a
// step that grows with the map's north-south distance: writes the map area
// macro and puts "0000." in the line.
void ADJMAP(nimbo::C555& line, int32_t code);
// Opens the saved-map index (created when missing), saves the map and
// closes the index; the open-request flag is left as it was.
void LSDMAP(int32_t mode);
// Saves the map into the open index: mode 1 into record 1; any other mode
// into the first free record, or a new one, unless the same map is saved
// already.
void SAVMAP(int32_t mode);
// Frees index record `record` and deletes the stroke copies of its map;
// status kNoFailure when they are gone, else kSavedMapNotDeleted (the record
// stays).
// The program does not call it: its tests do.
void DELMAP(int32_t record, nimbo::SavedMapStatus& status);
