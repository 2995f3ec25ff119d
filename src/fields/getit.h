// A stored field on the grid the program displays.
//
// GETIT reads one field of the open data file (or of the climatology, or
// through the hybrid-to-pressure conversion) at a level and hour. A file of
// hybrid levels gives a field at a pressure level it holds as it stands,
// at any other pressure level by the conversion. Normally
// the result is the current sub-window at the current stride:
// NX = (i2 - i1) div s + 1 columns by NY = (j2 - j1) div s + 1 rows. While a
// custom display grid is active (CGRFLG) the file's own grid is read whole
// at stride 1 and interpolated to the custom grid, whose points the result
// then holds; "UGRD" and "VGRD" are then read and turned together as a wind
// pair, and "DMAP" (map scale) is computed for the custom grid. On the
// file's own grid, a file of our converters whose Lambert or polar grid
// stores its winds towards true north gives "UGRD" and "VGRD" along the
// grid's axes, read and turned together (core/nav/earth_wind.h), as every
// other grid's winds are held.
//
// Status: kNoFailure read; otherwise the reader's status (kFieldNotFound not in the
// directory, kFieldUnreadable listed but unreadable). A wind pair with one component unreadable
// fails with that component's status (the "UGRD" one when both fail).
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"
#include "fields/statuses.h"
#include "gridfile/records.h"

void GETIT(const nimbo::C8& param, std::span<float> grid, const nimbo::C4& level, int16_t hour,
           nimbo::FieldStatus& status);

// The map scale of the custom grid, from the file's "ALAT" and "ALON"
// interpolated to it: `out` receives O values. inputGrid is the file's own
// description (N points, NX x NY), outputGrid the custom one. Status: that
// of the failing read, handed on, else kNoFailure; kNoMapScale for a
// projection without a map scale (0, 1, 3 and 5 have one). `out` holds 9.9E31 where no value was
// made.
void GETDMAPINTGRIB(std::span<int32_t> options, const nimbo::Kgds& inputGrid, int32_t N,
                    std::span<uint8_t> inBitmap, std::span<float> work, std::span<float> work2,
                    const nimbo::Kgds& outputGrid, int32_t O, int32_t& outCount,
                    std::span<uint8_t> outBitmap, std::span<float> out, std::span<float> out2,
                    int32_t NX, int32_t NY, const nimbo::C4& level, int16_t hour,
                    nimbo::MapScaleStatus& status);

namespace nimbo {

// GETIT at the request's current forecast hour (SPCBLK.IFHR), for callers
// that name the field with up to ten characters.
void getit_at_current_hour(const C10& name, std::span<float> grid, const C4& level,
                           FieldStatus& status);

// GETIT at the current forecast hour that raises `count` by one when the
// field was delivered and leaves it alone otherwise.
void getit_counting(const C8& param, std::span<float> grid, const C4& level, int16_t& count);

// Level codes read directly from a hybrid-level file.
bool surface_like_level(const C4& level);

} // namespace nimbo
