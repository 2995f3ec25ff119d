// Polylines of the G and D levels: a line in latitudes and longitudes, the
// line attributes in force and a line in device units.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "graphics/statuses.h"

// Draws line k (1 to 20) of the caller's latitude/longitude table: point i
// of line k is element (k - 1) + 20 (i - 1) of each span (longitudes
// positive west). Fewer than two points, a line number outside 1..20 and
// points beyond the spans draw nothing.
void GLINE(std::span<const float> lat, std::span<const float> lon, int32_t k, int32_t n,
           nimbo::DrawStatus& status);
// Requests line type, type flag (1 software dashes, 2 the kit's), width and
// width flag (1 drawn here, 2 not); 0 or less (a flag other than 1 or 2)
// keeps the value in force. The values in force come back. A new type
// derives the dash pattern: units digit the pattern, tens digit its size.
void DSLINE(int32_t type, int32_t type_flag, int32_t width, int32_t width_flag, int32_t& type_out,
            int32_t& type_flag_out, int32_t& width_out, int32_t& width_flag_out,
            nimbo::DrawStatus& status);
// Draws a line in device pixels (reals): smoothed as DRWBLK says, rounded to
// whole pixels and drawn 3 pixels wide (the width stays 3). Non-finite
// points are left out and break the line.
void DLINE(std::span<const float> x, std::span<const float> y, nimbo::DrawStatus& status);

namespace nimbo {

// A latitude and longitude (positive west) as a pixel of the picture (reals
// holding whole pixels), through the navigation, the map window and the
// plot transform; NaN when it has no plot position.
void lat_lon_pixel(float lat, float lon, float& px, float& py);
// The same position in plot units (world units of the plot area); false
// when it has none. The longitude is folded into -180..180 unless `fold` is
// false (a caller that keeps it continuous with the map's centre).
bool lat_lon_plot(float lat, float lon, float& x, float& y, bool fold = true);
// A line in device pixels smoothed as DRWBLK's smoothing kind and density
// ask (more than two points), rounded to whole pixels; each piece between
// non-finite points goes to `draw`.
using PixelRun = std::function<void(std::span<const int32_t>, std::span<const int32_t>)>;
void smoothed_pixels(std::span<const float> x, std::span<const float> y, const PixelRun& draw);

} // namespace nimbo
