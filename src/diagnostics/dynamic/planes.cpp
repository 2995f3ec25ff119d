/*
 * Keeps missing values out of the arithmetic by tracking them beside it: absent points are marked
 * in a byte mask, the mask is widened to the neighbours a difference reads, and the differencing
 * runs on copies whose gaps are 0. Derivatives near a gap are thus finite but meaningless until
 * the mask is applied. wind_scalar_gradients returns its mask unapplied, so that step is left to
 * its caller. Frame filling is separate: it works in place and tests for absent values itself.
 */
#include "diagnostics/dynamic/planes.h"

#include <algorithm>

#include "core/grid/derivs.h"
#include "core/grid/missing.h"
#include "diagnostics/dynamic/column.h"

namespace nimbo {

void mark_absent(std::span<const float> a, MissingMask& mask) {
    // Only an empty mask is sized here. A mask from an earlier call keeps its marks, so calls over
    // several planes gather their union, and those planes must be of equal size.
    if (mask.empty()) mask.assign(a.size(), 0);
    for (std::size_t q = 0; q < a.size(); ++q) // branch-free, so it vectorises
        mask[q] = static_cast<unsigned char>(mask[q] | (is_absent(a[q]) ? 1 : 0));
}

MissingMask spread(const MissingMask& mask, int32_t nx, int32_t ny) {
    // Marks are read from the input and written to the copy, so each travels one step only.
    // Marking in place would carry a mark on across the grid as the loop advances.
    MissingMask out = mask;
    const auto sx = static_cast<std::size_t>(nx);
    for (int32_t j = 1; j <= ny; ++j)
        for (int32_t i = 1; i <= nx; ++i) {
            const std::size_t q = plane_at(nx, i, j);
            if (!mask[q]) continue;
            // The edge tests stop a mark from wrapping into another row: with NX = 4 the point (4,
            // 1) has offset 3, and offset 4 is already (1, 2).
            if (i > 1) out[q - 1] = 1;
            if (i < nx) out[q + 1] = 1;
            if (j > 1) out[q - sx] = 1;
            if (j < ny) out[q + sx] = 1;
        }
    return out;
}

void write_missing(const MissingMask& mask, std::span<float> a) {
    for (std::size_t q = 0; q < a.size(); ++q)
        if (mask[q]) a[q] = GMISS;
}

std::vector<float> finite_copy(std::span<const float> a) {
    std::vector<float> out(a.begin(), a.end());
    for (float& x : out)
        if (is_absent(x)) x = 0.0f;
    return out;
}

void gradient(const float* a, const float* dmap, int32_t nx, int32_t ny, float* ax, float* ay) {
    // The index limits are narrowed to 16 bits, so neither side of the grid may exceed 32767.
    const auto i2 = static_cast<int16_t>(nx), j2 = static_cast<int16_t>(ny);
    DDX(a, ax, dmap, nx, ny, 1, i2, 1, j2);
    DDY(a, ay, dmap, nx, ny, 1, i2, 1, j2);
}

WindScalarGradients wind_scalar_gradients(const float* u, const float* v, const float* s,
                                          const float* dmap, int32_t nx, int32_t ny) {
    const std::size_t np =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    WindScalarGradients g;
    for (const float* a : {u, v, s})
        mark_absent({a, np}, g.missing);
    g.missing = spread(g.missing, nx, ny);
    // Marked after the spreading, so a point without a map spacing marks itself and not its
    // neighbours.
    mark_absent({dmap, np}, g.missing);
    for (auto* d : {&g.ux, &g.uy, &g.vx, &g.vy, &g.sx, &g.sy})
        d->resize(np);
    const std::pair<const float*, std::pair<std::vector<float>*, std::vector<float>*>> planes[] = {
        {u, {&g.ux, &g.uy}}, {v, {&g.vx, &g.vy}}, {s, {&g.sx, &g.sy}}};
    for (const auto& [a, d] : planes) {
        const std::vector<float> f = finite_copy({a, np});
        gradient(f.data(), dmap, nx, ny, d.first->data(), d.second->data());
    }
    return g;
}

void fill_frame(float* g, int32_t nx, int32_t ny, FrameRule rule) {
    if (nx < 3 || ny < 3) {
        std::fill_n(g, static_cast<std::size_t>(std::max(nx, 0)) * std::max(ny, 0), GMISS);
        return;
    }
    const auto at = [&](int32_t i, int32_t j) -> float& { return g[plane_at(nx, i, j)]; };
    // Linear continuation: 5 next to the edge and 3 behind it give 7 on the edge.
    const auto line = [](float a, float b) {
        return is_absent(a) || is_absent(b) ? GMISS : 2.0f * a - b;
    };
    // The edge point continued from the two points inward of it (di, dj
    // point inward), or the one interior point when there is only one.
    const auto continued = [&](int32_t i, int32_t j, int32_t di, int32_t dj) {
        // With three columns, two steps inward from column 1 land on column 3, which is frame and
        // not interior, so the single interior value is used.
        const bool one = (di != 0 && nx == 3) || (dj != 0 && ny == 3);
        return one ? at(i + di, j + dj) : line(at(i + di, j + dj), at(i + 2 * di, j + 2 * dj));
    };
    const auto columns = [&](int32_t j1, int32_t j2) {
        for (int32_t j = j1; j <= j2; ++j) {
            at(1, j) = rule == FrameRule::kCopy ? at(2, j) : continued(1, j, 1, 0);
            at(nx, j) = rule == FrameRule::kCopy ? at(nx - 1, j) : continued(nx, j, -1, 0);
        }
    };
    const auto rows = [&](int32_t i1, int32_t i2) {
        for (int32_t i = i1; i <= i2; ++i) {
            at(i, 1) = rule == FrameRule::kCopy ? at(i, 2) : continued(i, 1, 0, 1);
            at(i, ny) = rule == FrameRule::kCopy ? at(i, ny - 1) : continued(i, ny, 0, -1);
        }
    };
    switch (rule) {
    case FrameRule::kCopy:
        // Columns go first because the row pass copies their ends into the corners: (1, 1) takes
        // (1, 2), which took (2, 2).
        columns(2, ny - 1);
        rows(1, nx);
        return;
    case FrameRule::kFromRows:
        // The row pass also writes the corners, from side columns not yet filled, but the column
        // pass replaces those corners with values continued along the new rows.
        rows(1, nx);
        columns(1, ny);
        return;
    case FrameRule::kEdgeSum:
    case FrameRule::kDiagonal:
        break;
    }
    // Neither edge pass reads what the other wrote, but both must precede the corners, since
    // kEdgeSum reads the finished edges.
    columns(2, ny - 1);
    rows(2, nx - 1);
    const int32_t corners[4][2] = {{1, 1}, {nx, 1}, {1, ny}, {nx, ny}};
    for (const auto& [i, j] : corners) {
        const int32_t di = i == 1 ? 1 : -1, dj = j == 1 ? 1 : -1;
        if (rule == FrameRule::kDiagonal) {
            at(i, j) = nx == 3 || ny == 3 ? at(i + di, j + dj)
                                          : line(at(i + di, j + dj), at(i + 2 * di, j + 2 * dj));
            continue;
        }
        // Extends the plane through the three neighbours: edges of 5 and 6 around a diagonal value
        // of 4 give a corner of 7.
        const float a = at(i + di, j), b = at(i, j + dj), d = at(i + di, j + dj);
        at(i, j) = is_absent(a) || is_absent(b) || is_absent(d) ? GMISS : a + b - d;
    }
}

} // namespace nimbo
