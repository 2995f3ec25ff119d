// Navigation aids: the pole position of polar-stereographic grids, from a
// grid description or from the standard grid number.
#pragma once

#include <cstdint>
#include <span>

#include "core/format/fixed_text.h"
#include "core/nav/map_fields.h" // great_circle_metres
#include "gridfile/records.h"
#include "maps/statuses.h"

// Pole position of a polar-stereographic description (word 1 = 5) in x(1),
// y(1) (grid units), status 0. The points passed in are not used. For any
// other description the x, y arrays (option <= 0) or the lon, lat arrays
// (option >= 0) get 9999 for count values, x(1) and y(1) then 0, and the
// status is left as the caller set it.
void GDSWIZ05VLM(const nimbo::Kgds& kgds, int32_t iopt, int32_t npts, float fill,
                 std::span<float> xpts, std::span<float> ypts, std::span<float> rlon,
                 std::span<float> rlat, int32_t& nret);

// Pole column and row of a polar-stereographic description: the north pole,
// or the south pole when its projection-centre word (word 10) is 128.
void description_pole(const nimbo::Kgds& kgds, float& polei, float& polej);

// Pole column and row of a standard polar-stereographic grid by number; a
// number not in the table leaves both outputs unchanged.
void GETPOLE(int32_t grid, float& polei, float& polej);

// Great circles on a sphere of 6371 km; angles in degrees.
//
// The point reached from (lat1, lon1) after `distance` metres along the
// great circle leaving at `bearing`; the longitude grows when the sine of
// the bearing is positive.
void GCIRCLE(float lat1, float lon1, float bearing, float distance, float& lat2, float& lon2);
// Heading from point 1 to point 2 (the longitude difference taken lon2 -
// lon1) and the distance in metres, 1.5 times the arc: the custom-grid
// set-up sizes its grids with this distance.
void GCDISTHEAD(float lat1, float lon1, float lat2, float lon2, float& heading, float& distance);
// Direction (clockwise from north, -180..180) and distance in metres from
// point 1 to point 2 on a sphere of 6371.2 km; longitudes positive east.
// The program does not call it: its tests do.
void W3CALCGRTCIRCL(float lat1, float lon1, float lat2, float lon2, float& direction,
                    float& distance);
// The point at `distance` metres from (lat1, lon1) in the direction `alpha`,
// counted clockwise from east (0 east, 90 south, 180 west, 270 north);
// longitudes positive west.
// The program does not call it: its tests do.
void CLY2LL(float alpha, float distance, float lat1, float lon1, float& lat2, float& lon2);

// "PLOTGC": a great circle over the map on display, in red, straight onto
// the kit (not recorded). Words 2 to 5 are the start latitude and
// longitude, the bearing (degrees) and the length (whole km, at most 40000);
// it is drawn toward the bearing plus 180 degrees, one segment per km, when
// its start lies in the plot area. Words that are no numbers, or a start
// outside the plot area, draw nothing, and the line fails with the reason
// (the run's outcome). The status is left as it is.
void PLOTGREATCIRCLE(std::span<const nimbo::C10> words, nimbo::GreatCircleStatus& status);
