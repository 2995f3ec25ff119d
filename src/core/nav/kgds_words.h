// The words of a grid description (Kgds), named. The comments, the log and
// the messages count the words from 1, as the file layouts do ("word 99 is
// the file's version"); the array counts from 0. Each name below is the
// array index of the word its comment gives, so code reads
// kgds[kgds::kVersion], never kgds[98].
//
// Words 1 to 6 and 11 mean the same for every projection; words 7 to 14
// mean what the projection (word 1) makes them, and their names live in the
// namespace of that projection. Words 97 to 100 are this system's own, and
// so are a Mercator grid's words 93 to 96.
// All angles are thousandths of a degree (longitudes east), all lengths
// metres.
#pragma once

#include <cstddef>

namespace nimbo::kgds {

using Word = std::size_t;

// The word number (from 1) of an index: for messages and the log.
constexpr int number(Word w) {
    return static_cast<int>(w) + 1;
}

// ---- Every projection ------------------------------------------------------
inline constexpr Word kProjection = 0;  // word 1: 0 lat/lon, 1 Mercator, 3 Lambert, 4 Gaussian,
                                        // 5 polar stereographic (201-203 staggered E grids)
inline constexpr Word kNx = 1;          // word 2: points along a row (65535: rows vary)
inline constexpr Word kNy = 2;          // word 3: rows
inline constexpr Word kLat1 = 3;        // word 4: first point's latitude
inline constexpr Word kLon1 = 4;        // word 5: first point's longitude
inline constexpr Word kResolution = 5;  // word 6: flags: 128 increments given, 64 the earth an
                                        // ellipsoid, 8 wind components along the grid
inline constexpr Word kScanMode = 10;   // word 11: 128 i runs west, 64 j runs north, 32 points
                                        // consecutive along j, 256 staggered
inline constexpr Word kRowLengths = 16; // word 17 on: rows of varying length, one word a row
inline constexpr Word kListPlace = 19;  // word 20: where a list follows the description, 255 none

// ---- This system's own words ----------------------------------------------
inline constexpr Word kFineLength = 96; // word 97: the grid length of word 8 (Lambert, polar) or
                                        // 13 (Mercator) in millimetres, where it is not whole
                                        // metres (0: the whole metres hold)
inline constexpr Word kMapFields = 97;  // word 98: how the file's map fields place its points:
                                        // 1 as they are, 2 navigated (no map fields), 0 older
                                        // converters
inline constexpr Word kVersion = 98;    // word 99: the processed file's version (observation
                                        // files: their sub-kind)
inline constexpr Word kSubKind = 99;    // word 100: the file's sub-kind (WAFS readers 1 and 2)

// ---- Latitude/longitude (projection 0) ------------------------------------
namespace latlon {
inline constexpr Word kLat2 = 6; // word 7: last point's latitude
inline constexpr Word kLon2 = 7; // word 8: last point's longitude
inline constexpr Word kDlat = 8; // word 9: latitude increment
inline constexpr Word kDlon = 9; // word 10: longitude increment
} // namespace latlon

// ---- Mercator (projection 1) -----------------------------------------------
namespace mercator {
inline constexpr Word kLat2 = 6;    // word 7: last point's latitude
inline constexpr Word kLon2 = 7;    // word 8: last point's longitude
inline constexpr Word kTrueLat = 8; // word 9: latitude of true scale
inline constexpr Word kDx = 11;     // word 12: column spacing (m)
inline constexpr Word kDy = 12;     // word 13: row spacing (m), the one the navigation reads
// This system's own: the first point and the last longitude to millionths
// of a degree, each read where it rounds to the thousandths of its word 4,
// 5 or 8, and the radius (m) of the sphere the grid is laid on, read where
// it is an earth's (0 in files written before: words 4, 5 and 8 and the
// navigation's sphere hold). A fine grid's points are placed by them
// within a thousandth of a grid length, where the thousandths of a degree
// and the navigation's own sphere would move them by tens of metres.
inline constexpr Word kFineLat1 = 92; // word 93: first point's latitude, millionths
inline constexpr Word kFineLon1 = 93; // word 94: first point's longitude, millionths
inline constexpr Word kFineLon2 = 94; // word 95: last point's longitude, millionths
inline constexpr Word kRadius = 95;   // word 96: the sphere's radius (m)
} // namespace mercator

// ---- Gaussian (projection 4) -----------------------------------------------
namespace gaussian {
inline constexpr Word kLat2 = 6;    // word 7: last point's latitude
inline constexpr Word kLon2 = 7;    // word 8: last point's longitude
inline constexpr Word kDlon = 8;    // word 9: longitude increment
inline constexpr Word kCircles = 9; // word 10: latitude circles from a pole to the equator
} // namespace gaussian

// ---- Lambert conformal (3) and polar stereographic (5) alike ---------------
namespace conformal {
inline constexpr Word kOrientation = 6; // word 7: orientation longitude
inline constexpr Word kDx = 7;          // word 8: column spacing (m)
inline constexpr Word kDy = 8;          // word 9: row spacing (m)
inline constexpr Word kPole = 9;        // word 10: projection centre: 0 north pole, 128 south
} // namespace conformal

namespace lambert {
using conformal::kDx;
using conformal::kDy;
using conformal::kOrientation;
using conformal::kPole;
inline constexpr Word kLatin1 = 11;    // word 12: first tangent latitude
inline constexpr Word kLatin2 = 12;    // word 13: second tangent latitude
inline constexpr Word kSouthPole = 13; // word 14: latitude of the southern pole
} // namespace lambert

namespace polar {
using conformal::kDx;
using conformal::kDy;
using conformal::kOrientation;
using conformal::kPole;
} // namespace polar

// ---- Staggered E grids (projections 201 and 202) ---------------------------
namespace egrid {
inline constexpr Word kColumns = 6; // word 7: columns of the staggered grid
inline constexpr Word kRows = 7;    // word 8: rows
} // namespace egrid

} // namespace nimbo::kgds
