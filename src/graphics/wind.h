// Wind barbs and wind arrows in device pixels: the G level turns a
// direction from true north to the map's projection, the D level skips
// missing winds and sets the sizes, the I level draws one barb or arrow in
// special colour 8. Angles at the I level are degrees from the device x
// axis toward the y axis.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "graphics/statuses.h"

// Type digits of a barb or an arrow: t1 1 plain, 2 filled, 3 plain on a
// blank box, 4 filled on a blank box; t2 1 from the point, 2 centred on
// it, 3 from the station circle; t3 1 calm winds drawn, 2 not.
using WindTypes = std::array<int32_t, 3>;

// Turns a direction (degrees from north) at a longitude (positive west) to
// the projection of the current grid: a polar stereographic grid by its
// orientation, the others as they are. The direction is brought into
// 0..360 and a negative speed set to 0, both in place. An unknown
// projection word is logged and leaves the turned direction as the
// direction. u and v: the wind's components along the turned direction.
void XDDROTUV(int32_t count, float longitude, float& direction, float& speed,
              float& turned_direction, float& u, float& v);
// Barbs at a station (one latitude and longitude for all; feathers on the
// other side south of the equator) and arrows at points of their own
// longitudes; missing or non-finite winds are skipped.
void GBARB(int32_t count, std::span<const float> x, std::span<const float> y, float latitude,
           float longitude, std::span<const float> speed, std::span<const float> direction,
           nimbo::DrawStatus& status);
void GARRW(int32_t count, std::span<const float> x, std::span<const float> y, float latitude,
           std::span<const float> longitude, std::span<const float> speed,
           std::span<const float> direction, nimbo::DrawStatus& status);
// Barbs (44 pixels at the device barb base of 20) and arrows (1.75 pixels
// per speed unit, heads of 10 pixels); a negative speed draws a barb for
// the southern hemisphere.
void DBARB(int32_t count, std::span<const float> x, std::span<const float> y,
           std::span<const float> speed, std::span<const float> direction, nimbo::DrawStatus& status);
void DARRW(int32_t count, std::span<const float> x, std::span<const float> y,
           std::span<const float> speed, std::span<const float> direction, nimbo::DrawStatus& status);
// One barb of staff length `size`: flags of 50, barbs of 10 and a half barb
// of 5 speed units (speed rounded up from 2.5), the calm circle below 0.5.
void IBARB(int32_t x, int32_t y, float speed, float angle, int32_t hemisphere,
           const WindTypes& types, float size, nimbo::DrawStatus& status);
// One arrow of 0.5 x size pixels per speed unit with a head of `head`
// pixels; below 0.5 a head only (or nothing when calm winds are not drawn).
void IARRW(int32_t x, int32_t y, float speed, float angle, const WindTypes& types, float size,
           float head, nimbo::DrawStatus& status);
