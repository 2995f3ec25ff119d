/*
 * Converts positions between latitude/longitude and grid coordinates for whichever projection a
 * four-letter word selects. The forward path handles spans of points, and its one-point form is a
 * span of length one; the reverse path takes one point at a time. The NPST and LTLN branches copy
 * the active description out of the shared KGDBLK and hand it to the navigation routines, while
 * NLCC works from a cached cone built from the caller's numbers. KGDBLK must therefore hold the
 * right grid before a call. Longitudes are positive west for callers and are negated on the way
 * into and out of the east-positive routines.
 */
#include "core/nav/earth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/lambert_cone.h"
#include "core/nav/mercator_nav.h"
#include "core/nav/navmath.h"

namespace kgds = nimbo::kgds;

namespace {

using nimbo::KGDBLK;
using nimbo::nav::kFill;

// The description the NPST and LTLN branches navigate by: the custom grid
// while one is active, else the current grid. A private copy, so that the
// navigation's side effects never reach KGDBLK.
nimbo::Kgds branch_description() {
    return KGDBLK.CGRFLG ? KGDBLK.custom_KGDS : KGDBLK.KGDS;
}

// Navigates one point by the caller's private description.
void one_point_of(nimbo::Kgds& kgds, nimbo::NavRoutine* nav, int32_t iopt, float& x, float& y,
                  float& lon, float& lat) {
    // The count in nret is dropped, so a caller that must know whether the point was placed has to
    // compare the result with kFill.
    int32_t nret = 0;
    nav(kgds, iopt, 1, kFill, {&x, 1}, {&y, 1}, {&lon, 1}, {&lat, 1}, nret, 0, {}, {});
}

void one_point(nimbo::NavRoutine* nav, int32_t iopt, float& x, float& y, float& lon, float& lat) {
    nimbo::Kgds k = branch_description();
    one_point_of(k, nav, iopt, x, y, lon, lat);
}

// A Gaussian description (word 1 = 4) navigates as a latitude/longitude
// grid: through its own routine, in the same offsets from the first point;
// beyond its first and last rows (where the picture's window may reach) as
// the evenly spaced grid between them.
bool gaussian() {
    return (KGDBLK.CGRFLG ? KGDBLK.custom_KGDS : KGDBLK.KGDS)[kgds::kProjection] == 4;
}

nimbo::Kgds evenly_spaced(const nimbo::Kgds& g) {
    nimbo::Kgds k = g;
    k[kgds::kProjection] = 0;
    const auto gauss = kgds::view<kgds::gaussian>(g);
    const auto latlon = kgds::view<kgds::latlon>(k);
    k[kgds::kLat1] = gauss[kgds::gaussian::kLat2]; // the last row's latitude
    latlon[kgds::latlon::kLat2] = g[kgds::kLat1];  // the first row's
    // Whole-number division in thousandths of a degree, which truncates: rows from 87864 to -87864
    // with 64 rows give -175728 / 63 = -2789. A single row gets step 0 rather than a division by
    // zero.
    latlon[kgds::latlon::kDlat] =
        g[kgds::kNy] > 1 ? (gauss[kgds::gaussian::kLat2] - g[kgds::kLat1]) / (g[kgds::kNy] - 1) : 0;
    latlon[kgds::latlon::kDlon] = gauss[kgds::gaussian::kDlon]; // the longitude increment
    k[kgds::kSubKind] = 0;
    return k;
}

// Earth to grid for many points by one private description, in chunks the
// stack holds. The routines convert each point on its own (their only write
// to the description, word 11 by the latitude/longitude routine, feeds no
// later point), so a chunk gives what one point at a time gives. With the
// navigation's debug log on, the points go one at a time so that the log
// reads as before.
constexpr std::size_t kChunk = 256;

std::size_t chunk_size() {
    return KGDBLK.nav_debug ? 1 : kChunk;
}

// The spans alon, gx and gy must be at least as long as alat, whose size alone drives the loop.
// With the debug log off, 600 points go as chunks of 256, 256 and 88.
void npst_to_grid_n(std::span<const float> alat, std::span<const float> alon, std::span<float> gx,
                    std::span<float> gy) {
    // Shared state, set before the first chunk and cleared after the last, so every chunk of a
    // call runs under the same setting.
    KGDBLK.pole_at_origin = true;
    nimbo::Kgds k = branch_description();
    std::array<float, kChunk> lon, lat; // NOLINT: filled before use
    const std::size_t chunk = chunk_size();
    for (std::size_t at = 0; at < alat.size(); at += chunk) {
        const std::size_t n = std::min(chunk, alat.size() - at);
        for (std::size_t i = 0; i < n; ++i) {
            // West-positive to east-positive: 97 (97W) becomes -97. Writing to a local buffer also
            // leaves the caller's input untouched.
            lon[i] = -alon[at + i];
            lat[i] = alat[at + i];
        }
        int32_t nret = 0;
        GDSWIZ05(k, -1, static_cast<int32_t>(n), kFill, gx.subspan(at, n), gy.subspan(at, n),
                 {lon.data(), n}, {lat.data(), n}, nret, 0, {}, {});
    }
    KGDBLK.pole_at_origin = false;
}

// Same chunking as the NPST form, but a Gaussian grid takes a second pass over each chunk to shift
// the results and to fill in points its own routine could not place.
void ltln_to_grid_n(std::span<const float> alat, std::span<const float> alon, std::span<float> gx,
                    std::span<float> gy) {
    const bool gauss = gaussian();
    nimbo::Kgds k = branch_description();
    nimbo::Kgds even{};
    bool even_made = false;
    std::array<float, kChunk> lon, lat; // NOLINT: filled before use
    const std::size_t chunk = chunk_size();
    for (std::size_t at = 0; at < alat.size(); at += chunk) {
        const std::size_t n = std::min(chunk, alat.size() - at);
        const std::span<float> x = gx.subspan(at, n), y = gy.subspan(at, n);
        for (std::size_t i = 0; i < n; ++i) {
            lon[i] = -alon[at + i];
            lat[i] = alat[at + i];
        }
        int32_t nret = 0;
        if (!gauss) {
            GDSWIZ00(k, -1, static_cast<int32_t>(n), kFill, x, y, {lon.data(), n}, {lat.data(), n},
                     nret, 0, {}, {});
            continue;
        }
        GDSWIZ04(k, -1, static_cast<int32_t>(n), kFill, x, y, {lon.data(), n}, {lat.data(), n},
                 nret, 0, {}, {});
        for (std::size_t i = 0; i < n; ++i) {
            // GDSWIZ04 counts from 1 and callers expect offsets from 0, so its point (1, 1)
            // becomes (0, 0). The test against kFill has to come before the subtraction, which
            // would otherwise disguise the marker. If either coordinate is kFill, both are
            // replaced.
            if (x[i] != kFill && y[i] != kFill) {
                x[i] -= 1;
                y[i] -= 1;
                continue;
            }
            // Beyond the first and last rows: the evenly spaced grid.
            if (!even_made) {
                even = evenly_spaced(k);
                even_made = true;
            }
            // Taken again from the caller's input, because the lon and lat buffers were already
            // handed to GDSWIZ04 as writable spans. The result needs no shift by 1, as GDSWIZ00
            // already yields offsets.
            float ex = 0, ey = 0, elon = -alon[at + i], elat = alat[at + i];
            one_point_of(even, GDSWIZ00, -1, ex, ey, elon, elat);
            x[i] = ex;
            y[i] = ey;
        }
    }
}

void npst_to_grid(float alat, float alon, float& gx, float& gy) {
    npst_to_grid_n({&alat, 1}, {&alon, 1}, {&gx, 1}, {&gy, 1});
}

void npst_to_earth(float gx, float gy, float& alat, float& alon) {
    KGDBLK.pole_at_origin = true;
    float x = gx, y = gy, lon = 0, lat = 0;
    one_point(GDSWIZ05, 1, x, y, lon, lat);
    alat = lat;
    alon = -lon;
    // One turn either way brings the longitude into -180..180 for anything within 540 degrees: 262
    // east becomes -262, then 98 west.
    if (alon > 180) alon -= 360;
    if (alon < -180) alon += 360;
}

void ltln_to_grid(float alat, float alon, float& gx, float& gy) {
    ltln_to_grid_n({&alat, 1}, {&alon, 1}, {&gx, 1}, {&gy, 1});
}

void ltln_to_earth(float gx, float gy, float& alat, float& alon) {
    float x = gx, y = gy, lon = 0, lat = 0;
    if (gaussian()) {
        nimbo::Kgds k = branch_description();
        // The reverse of the shift in ltln_to_grid_n: offset 0 is column or row 1 to GDSWIZ04.
        x = gx + 1;
        y = gy + 1;
        one_point_of(k, GDSWIZ04, 1, x, y, lon, lat);
        if (lon == kFill) {
            x = gx;
            y = gy;
            nimbo::Kgds even = evenly_spaced(k);
            one_point_of(even, GDSWIZ00, 1, x, y, lon, lat);
        }
        alat = lat;
        alon = -lon;
        if (alon < -180) alon += 360;
        if (alon > 180) alon -= 360;
        return;
    }
    one_point(GDSWIZ00, 1, x, y, lon, lat);
    alat = lat;
    // A nonzero WAFSFLG keeps the sign that GDSWIZ00 returned. Unlike the Gaussian branch, nothing
    // is folded here, so a lon of 262 comes back as -262.
    alon = KGDBLK.WAFSFLG == 0 ? -lon : lon;
}

} // namespace

void W3FBC4(float alat, float& alon, float lat1, float lon1, float spacing, float orient,
            float truelat, float& gx, float& gy) {
    const auto& cone = nimbo::nav::cached_lambert_cone(true, lat1, lon1, spacing, orient, truelat);
    nimbo::nav::lambert_to_grid(cone, alat, alon, gx, gy);
}

void W3FBC5(float gx, float gy, float lat1, float lon1, float spacing, float orient, float truelat,
            float& alat, float& alon) {
    const auto& cone = nimbo::nav::cached_lambert_cone(false, lat1, lon1, spacing, orient, truelat);
    nimbo::nav::lambert_to_earth(cone, gx, gy, alat, alon);
}

// Direction 0 or 1 goes from grid to earth and -1 from earth to grid. Another direction, or a
// description that is not Mercator, leaves the outputs as they were, so callers should set them
// beforehand.
void GDSWIZ01VLM(const nimbo::Kgds& kgds, int32_t direction, float& gx, float& gy, float& alat,
                 float& alon) {
    if (kgds[kgds::kProjection] != 1) return;
    const nimbo::nav::MercatorNav m = nimbo::nav::mercator_nav(kgds);
    if (direction == 0 || direction == 1) {
        float lam = 0;
        nimbo::nav::mercator_to_earth(m, gx, gy, alat, lam);
        // The fold happens while the longitude is still east-positive: 262 becomes -98, and the
        // negation then gives 98 west.
        if (lam > 180) lam -= 360;
        if (lam < -180) lam += 360;
        alon = -lam;
    } else if (direction == -1) {
        nimbo::nav::mercator_to_grid(m, alat, -alon, gx, gy);
    }
}

void W3FB04(float alat, float& alon, float spacing, float orient, float lat1, float lon1,
            float truelat, const nimbo::C4& word, float& gx, float& gy) {
    W3FB04N({&alat, 1}, {&alon, 1}, spacing, orient, lat1, lon1, truelat, word, {&gx, 1}, {&gy, 1});
}

// The word must match exactly, and four blanks mean NPST. An unknown word writes nothing to gx and
// gy. Spacing, orientation and the reference latitudes and longitude matter only to NLCC; the
// other branches read their grid from KGDBLK, and MERC takes the current grid even while a custom
// one is active.
void W3FB04N(std::span<const float> alat, std::span<float> alon, float spacing, float orient,
             float lat1, float lon1, float truelat, const nimbo::C4& word, std::span<float> gx,
             std::span<float> gy) {
    const std::string_view w = word.view();
    if (w == "NPST" || w == "    ") {
        npst_to_grid_n(alat, alon, gx, gy);
    } else if (w == "LTLN") {
        ltln_to_grid_n(alat, alon, gx, gy);
    } else if (w == "NLCC") {
        for (std::size_t i = 0; i < alat.size(); ++i)
            W3FBC4(alat[i], alon[i], lat1, lon1, spacing, orient, truelat, gx[i], gy[i]);
    } else if (w == "MERC") {
        for (std::size_t i = 0; i < alat.size(); ++i) {
            // A local copy, because GDSWIZ01VLM takes its latitude by writable reference and alat
            // is const.
            float lat = alat[i];
            GDSWIZ01VLM(KGDBLK.KGDS, -1, gx[i], gy[i], lat, alon[i]);
        }
    }
}

// Returns false for Gaussian grids, whose rows are not evenly spaced, and for words other than
// LTLN and NLCC; out is not written in those cases. NLCC asks for the cone with the same arguments
// as W3FBC4, so the range agrees with the point conversions.
bool nimbo::grid_range_of(const nav::EarthBox& box, float spacing, float orient, float lat1,
                          float lon1, float truelat, const C4& word, nav::GridRange& out) {
    if (word.view() == "LTLN") {
        if (gaussian()) return false;
        return latlon_grid_range(branch_description(), box, out);
    }
    if (word.view() != "NLCC") return false;
    const auto& cone = nav::cached_lambert_cone(true, lat1, lon1, spacing, orient, truelat);
    return nav::lambert_grid_range(cone, box, out);
}

void W3FB05(float gx, float gy, float spacing, float orient, float lat1, float lon1, float truelat,
            const nimbo::C4& word, float& alat, float& alon) {
    const std::string_view w = word.view();
    if (w == "NPST" || w == "    ")
        npst_to_earth(gx, gy, alat, alon);
    else if (w == "LTLN")
        ltln_to_earth(gx, gy, alat, alon);
    else if (w == "NLCC")
        W3FBC5(gx, gy, lat1, lon1, spacing, orient, truelat, alat, alon);
    else if (w == "MERC")
        GDSWIZ01VLM(KGDBLK.KGDS, 1, gx, gy, alat, alon);
}

// This and the three functions below keep unnamed float parameters that have no effect: the grid
// comes from KGDBLK, whatever numbers the caller passes.
void W3FBA4(float alat, float alon, float, float, float, float& gx, float& gy) {
    npst_to_grid(alat, alon, gx, gy);
}

void W3FBB4(float alat, float alon, float, float, float, float& gx, float& gy) {
    ltln_to_grid(alat, alon, gx, gy);
}

void W3FBA5(float gx, float gy, float, float, float, float& alat, float& alon) {
    npst_to_earth(gx, gy, alat, alon);
}

void W3FBB5(float gx, float gy, float, float, float, float& alat, float& alon) {
    ltln_to_earth(gx, gy, alat, alon);
}
