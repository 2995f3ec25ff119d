// The whole-grid operators of gridops.h: constant grids, distances, rotation,
// the hemisphere flag, copies and the border fill.

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/format/fortran_format.h"
#include "core/grid/grid_window.h"
#include "core/grid/gridops.h"
#include "core/grid/missing.h"
#include "kit/trace.h"

using nimbo::grid_at;
using nimbo::grid_points;

void ACONST(float* a, int32_t nx, int32_t ny, float val) {
    nimbo::trace("aconst start");
    const std::ptrdiff_t n = grid_points(nx, ny);
    // An empty grid has no first point to scale, so the test covers both writes. With VAL = 5 the
    // first point becomes 5.005.
    if (n > 0) {
        std::fill_n(a, n, val);
        a[0] *= 1.001f;
    }
    nimbo::trace("aconst end");
}

void HDIST(const float* lat, const float* lon, int32_t nx, int32_t ny, float lat0, float lon0,
           float* dist) {
    nimbo::trace("hdist start");
    const std::ptrdiff_t n = grid_points(nx, ny);
    for (std::ptrdiff_t k = 0; k < n; ++k) {
        // Both coordinates are read before DIST is written, which is why DIST may be LAT.
        const float phi = lat[k];
        float dl = lon[k] - lon0;
        // Fold across the date line; a missing longitude stays huge.
        for (int step = 0; step < 2; ++step) {
            // Each pass removes one turn, so two are needed for a difference such as 700, which
            // goes to 340 and then to -20.
            dl = dl > 180.0f ? dl - 360.0f : dl;
            dl = dl < -180.0f ? dl + 360.0f : dl;
        }
        // 0.00872665 is half of pi/180, so the argument is the mean of the two latitudes in
        // radians. At latitude 60 a longitude difference of 2 degrees counts as 1 degree.
        const float dx = dl * std::cos((phi + lat0) * 0.00872665f);
        const float dy = phi - lat0;
        // Flat-earth distance in degrees, turned into metres at 111111.1 per degree.
        dist[k] = std::sqrt(dx * dx + dy * dy) * 111111.1f;
    }
    nimbo::trace("hdist end");
}

void ROTATE(float* u, float* v, int32_t nx, int32_t ny, float x1, float y1, float x2, float y2,
            const float* hx, const float* hy) {
    nimbo::trace("rotate start");
    const float dx = x2 - x1, dy = y2 - y1;
    if (std::fabs(dx) >= 1.0E-25f || std::fabs(dy) >= 1.0E-25f) {
        const float len = std::sqrt(dx * dx + dy * dy);
        const float c = dx / len, s = dy / len;
        const std::ptrdiff_t n = grid_points(nx, ny);
        for (std::ptrdiff_t k = 0; k < n; ++k) {
            float ck = c, sk = s;
            // The line's step on the earth at the point: its grid step in
            // metres along each axis (a latitude/longitude grid's columns
            // close up towards the poles, where its line turns).
            if (hx && hy && hx[k] >= 1.0f && hy[k] >= 1.0f && !nimbo::is_missing(hx[k]) &&
                !nimbo::is_missing(hy[k])) {
                // With a grid step of 1 by 1 and intervals of 50000 and 100000 m, the direction
                // becomes about (0.447, 0.894) instead of the grid's (0.707, 0.707). E cannot be
                // zero, as both intervals are at least 1 and at least one step is not zero.
                const double ex = static_cast<double>(dx) * hx[k],
                             ey = static_cast<double>(dy) * hy[k];
                const double e = std::sqrt(ex * ex + ey * ey);
                ck = static_cast<float>(ex / e);
                sk = static_cast<float>(ey / e);
            }
            // Both old components are saved first, since the new V needs the old U. For a line
            // straight up a column (c = 0, s = 1) a wind of (0, 10) becomes (10, 0).
            const float uo = u[k], vo = v[k];
            u[k] = ck * uo + sk * vo;
            v[k] = ck * vo - sk * uo;
        }
    }
    nimbo::trace("rotate end");
}

namespace {

// The value with the lowest bit of its pattern set to flag: the low byte,
// read as a signed 8-bit integer b, becomes 2*trunc(b/2) + flag.
float with_flag_bit(float value, int flag) {
    auto bits = std::bit_cast<uint32_t>(value);
    const auto b = static_cast<int8_t>(bits & 0xffu);
    // Division truncates towards zero, so byte 0xFD (-3) becomes 0xFE or 0xFF, but 0xFF (-1)
    // becomes 0x00 or 0x01. The upper three bytes stay as they are, and the result is odd exactly
    // when the flag is 1.
    const int nb = 2 * (b / 2) + flag;
    bits = (bits & ~0xffu) | static_cast<uint8_t>(nb);
    return std::bit_cast<float>(bits);
}

} // namespace

void HEMIFL(float* a, const float* b, int32_t nx, int32_t ny, std::string_view mode) {
    if (nimbo::TRCFLG) nimbo::trace((nimbo::ListLine("hemifl start ") << mode.substr(0, 1)).str());
    // An empty MODE acts as an unlisted letter and clears the bits.
    const char letter = mode.empty() ? ' ' : mode[0];
    const int32_t d = letter == 'P' ? 1 : 2;
    for (int32_t j = d; j <= ny; ++j) {
        for (int32_t i = d; i <= nx; ++i) {
            int flag = 0;
            if (letter == 'P')
                flag = b[grid_at(nx, i, j)] < 0.0f;
            else if (letter == 'X')
                flag = b[grid_at(nx, i, 2)] < 0.0f;
            else if (letter == 'T')
                flag = b[0] < 0.0f;
            float& x = a[grid_at(nx, i, j)];
            if (!nimbo::is_missing(x)) x = with_flag_bit(x, flag);
        }
    }
    nimbo::trace("hemifl end");
}

void GCOPY(float* a, float* b, int32_t nx, int32_t ny, int32_t iswap) {
    nimbo::trace("gcopy start");
    const std::ptrdiff_t n = grid_points(nx, ny);
    // A grid exchanged with itself is left out because swap_ranges requires ranges that do not
    // overlap; the copy below uses memmove, which allows overlap.
    if (n > 0 && a != b) {
        if (iswap != 0)
            std::swap_ranges(a, a + n, b);
        else
            std::memmove(b, a, static_cast<std::size_t>(n) * sizeof(float));
    }
    nimbo::trace("gcopy end");
}

void COPY(const float* a, float* b, int32_t nx, int32_t ny) {
    nimbo::trace("COPY START");
    const std::ptrdiff_t n = grid_points(nx, ny);
    if (n > 0) std::memmove(b, a, static_cast<std::size_t>(n) * sizeof(float));
    nimbo::trace("COPY END");
}

void COPY1(const float* a, float* b, int32_t n) {
    nimbo::trace("COPY1 START");
    if (n > 0) std::memmove(b, a, static_cast<std::size_t>(n) * sizeof(float));
    nimbo::trace("COPY1 END");
}

void FILLIT(float* a, int32_t nxd, int32_t nyd, int32_t nz, int32_t nx, int32_t ny, int32_t i1,
            int32_t i2, int32_t j1, int32_t j2) {
    // Layers and rows are stepped by the declared sizes NXD and NYD, while only the nx by ny part
    // is filled. The window must be non-empty and lie inside that part, since its edge values are
    // read without a check.
    const std::ptrdiff_t layer = static_cast<std::ptrdiff_t>(nxd) * nyd;
    for (int32_t k = 0; k < nz; ++k) {
        float* g = a + k * layer;
        for (int32_t j = j1; j <= j2; ++j) {
            float* row = g + grid_at(nxd, 1, j);
            // With nx = 6 and a window of columns 3 to 4, column 3 is copied into 1 and 2, and
            // column 4 into 5 and 6.
            if (i1 >= 2) std::fill(row, row + (i1 - 1), row[i1 - 1]);
            if (i2 < nx) std::fill(row + i2, row + nx, row[i2 - 1]);
        }
        // Must follow the sideways fill: the edge rows are complete by then, so copying them whole
        // also gives the corners the nearest window corner.
        if (j1 >= 2)
            for (int32_t j = 1; j < j1; ++j)
                std::copy_n(g + grid_at(nxd, 1, j1), nx, g + grid_at(nxd, 1, j));
        if (j2 < ny)
            for (int32_t j = j2 + 1; j <= ny; ++j)
                std::copy_n(g + grid_at(nxd, 1, j2), nx, g + grid_at(nxd, 1, j));
    }
}
