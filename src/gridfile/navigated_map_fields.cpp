/*
 * Computes map fields from the grid description's navigation instead of reading them from the
 * file. navigated_map_field decides from the open file's state in NAVBLK and KGDBLK whether a
 * request belongs here, and read_navigated_map_field then builds the values for the whole stored
 * window and copies the wanted part into the caller's grid. Fields made from latitudes and
 * longitudes share one cached set of positions, while those of the grid alone are worked out
 * afresh each time.
 */
#include "gridfile/navigated_map_fields.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/nav/kgds_words.h"
#include "core/nav/map_fields.h"
#include "gridfile/pgdfile_v3.h"
#include "gridfile/records.h"
#include "kit/runlog.h"

namespace nimbo {

namespace {

// The positions of the stored window of the last description asked for.
struct Positions {
    Kgds kgds{};
    // The window starts out empty (0 to -1) and ok false, so the first request for a real window
    // does not match and is computed.
    int32_t i1 = 0, i2 = -1, j1 = 0, j2 = -1;
    bool ok = false;
    std::vector<float> lat, lon;
};

// The reference is to the one shared cache: a call with another description or window overwrites
// what it shows. A failure is kept too, so asking again for a grid that cannot be placed costs no
// second attempt.
const Positions& positions(const Kgds& k, int32_t i1, int32_t i2, int32_t j1, int32_t j2) {
    // The positions of the last description and window: needs no reset.
    static Positions cache;
    if (cache.kgds != k || cache.i1 != i1 || cache.i2 != i2 || cache.j1 != j1 || cache.j2 != j2) {
        cache.kgds = k;
        cache.i1 = i1;
        cache.i2 = i2;
        cache.j1 = j1;
        cache.j2 = j2;
        cache.ok = grid_positions(k, i1, i2, j1, j2, cache.lat, cache.lon);
    }
    return cache;
}

// The fields of the grid alone.
enum class GridField { North, Mask, Column, Row };

// On false, field keeps the value it had.
bool grid_field_of(const C8& name, GridField& field) {
    static constexpr std::pair<const char*, GridField> kNames[] = {{"EDIR", GridField::North},
                                                                   {"MSG0", GridField::Mask},
                                                                   {"GRDX", GridField::Column},
                                                                   {"GRDY", GridField::Row}};
    for (const auto& [text, f] : kNames)
        if (name == text) {
            field = f;
            return true;
        }
    return false;
}

// A grid field over columns i1..i2 and rows j1..j2 of the full grid; false
// where the navigation cannot turn the grid's axes.
bool grid_field_values(GridField f, const Kgds& k, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
                       std::vector<float>& out) {
    if (f == GridField::North) return grid_north_turns(k, i1, i2, j1, j2, out);
    const int32_t nx = i2 - i1 + 1, ny = j2 - j1 + 1;
    // An empty window gives an empty vector, so the loop below never divides by a zero nx.
    out.assign(static_cast<std::size_t>(std::max(nx, 0)) *
                   static_cast<std::size_t>(std::max(ny, 0)),
               1.0f);
    if (f == GridField::Mask) return true;
    // Values run row by row, numbered in the full grid and not from the window's corner. With i1 =
    // 5, i2 = 7 and j1 = 2, nx is 3 and p = 4 gives column 5 + 1 = 6 and row 2 + 1 = 3.
    for (std::size_t p = 0; p < out.size(); ++p) {
        const auto at = static_cast<int32_t>(p);
        out[p] = static_cast<float>(f == GridField::Column ? i1 + at % nx : j1 + at / nx);
    }
    return true;
}

} // namespace

bool navigated_map_field(const C8& param, const C4& level) {
    if (!NAVBLK.own_format || !(level == " SFC" || level == "0000")) return false;
    MapField f;
    GridField g;
    const Kgds& k = KGDBLK.saved_KGDS;
    // The two families have separate conditions: the map fields need the description's word to
    // leave them to the navigation, the grid's own fields need only map_fields_exact. Which field
    // matched is not used here.
    return (k[kgds::kMapFields] == kNavigatedMapFields && map_field_of(param, f)) ||
           (map_fields_exact(k) && grid_field_of(param, g));
}

FieldStatus read_navigated_map_field(const C8& param, const Pak181Window& w, std::span<float> grid,
                                     int32_t ld, int32_t nrows) {
    MapField f = MapField::Lat;
    GridField g = GridField::Mask;
    const bool from_grid = grid_field_of(param, g);
    if (!from_grid && !map_field_of(param, f)) return kFieldUnreadable;
    const Kgds& k = KGDBLK.saved_KGDS;
    const int32_t nx = NAVBLK.IXE - NAVBLK.IXS + 1, ny = NAVBLK.JYE - NAVBLK.JYS + 1;
    std::vector<float> values;
    // The window must have the stored window's size, since the copy below indexes values by nx
    // while its loops are bounded by w.nxs and w.nys. A mismatch ends in kFieldUnreadable.
    bool placed = nx == w.nxs && ny == w.nys;
    if (grid.empty()) {
        // Asked only whether the field can be read: no position is kept.
        if (placed && !(from_grid && g != GridField::North))
            placed = grid_placed(k, NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE);
    } else if (placed && from_grid) {
        placed = grid_field_values(g, k, NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE, values);
    } else if (placed) {
        // A request for latitudes followed by one for longitudes of the same window works out the
        // positions once.
        const Positions& p = positions(k, NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE);
        placed = p.ok;
        if (placed) map_field_values(f, p.lat, p.lon, nx, ny, values, &k);
    }
    if (!placed) {
        runlog::line("*********** THE GRID'S NAVIGATION CANNOT PLACE ITS POINTS: " +
                     param.trimmed());
        return kFieldUnreadable;
    }
    if (grid.empty()) return kNoFailure;
    if (NAVBLK.version == 3 || NAVBLK.version == 4) {
        store_window(values, w, false, grid, ld, nrows);
        return kNoFailure;
    }
    // The points the packed reader takes: from the window's first row and
    // column at the stride.
    const int32_t s = std::max(1, w.stride);
    int32_t row = 0;
    // Points taken at the stride are packed together in grid. With istart = 2, iend = 9, nxs at
    // least 9 and a stride of 3, columns 2, 5 and 8 go to columns 1, 2 and 3.
    for (int32_t j = w.jstart; j <= std::min(w.jend, w.nys); j += s) {
        ++row;
        int32_t col = 0;
        for (int32_t i = w.istart; i <= std::min(w.iend, w.nxs); i += s) {
            ++col;
            const std::size_t at =
                static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(ld) +
                static_cast<std::size_t>(col - 1);
            // A point outside the window or the caller's grid is skipped after row and col have
            // counted it, so the others keep their places: with istart = 0 and a stride of 1,
            // column 1 still lands in the second column and the first is left untouched.
            if (i < 1 || j < 1 || col > ld || row > nrows || at >= grid.size()) continue;
            grid[at] = values[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx) +
                              static_cast<std::size_t>(i - 1)];
        }
    }
    return kNoFailure;
}

} // namespace nimbo
