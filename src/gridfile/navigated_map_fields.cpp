#include "gridfile/navigated_map_fields.h"

#include <algorithm>
#include <vector>

#include "core/nav/map_fields.h"
#include "gridfile/pgdfile_v3.h"
#include "gridfile/records.h"
#include "kit/runlog.h"

namespace nimbo {

namespace {

// The positions of the stored window of the last description asked for.
struct Positions {
    Kgds kgds{};
    int32_t i1 = 0, i2 = -1, j1 = 0, j2 = -1;
    bool ok = false;
    std::vector<float> lat, lon;
};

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

} // namespace

bool navigated_map_field(const C8& param, const C4& level) {
    MapField f;
    return NAVBLK.own_format && KGDBLK.saved_KGDS[kExactMapFieldsWord] == kNavigatedMapFields &&
           map_field_of(param, f) && (level == " SFC" || level == "0000");
}

Status read_navigated_map_field(const C8& param, const Pak181Window& w, std::span<float> grid,
                                int32_t ld, int32_t nrows) {
    MapField f;
    if (!map_field_of(param, f)) return kFieldUnreadable;
    const Positions& p =
        positions(KGDBLK.saved_KGDS, NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE);
    const int32_t nx = NAVBLK.IXE - NAVBLK.IXS + 1, ny = NAVBLK.JYE - NAVBLK.JYS + 1;
    if (!p.ok || nx != w.nxs || ny != w.nys) {
        runlog::line("*********** THE GRID'S NAVIGATION CANNOT PLACE ITS POINTS: " +
                     param.trimmed());
        return kFieldUnreadable;
    }
    std::vector<float> values;
    map_field_values(f, p.lat, p.lon, nx, ny, values, &KGDBLK.saved_KGDS);
    if (NAVBLK.version == 3 || NAVBLK.version == 4) {
        store_window(values, w, false, grid, ld, nrows);
        return kNoFailure;
    }
    // The points the packed reader takes: from the window's first row and
    // column at the stride.
    const int32_t s = std::max(1, w.stride);
    int32_t row = 0;
    for (int32_t j = w.jstart; j <= std::min(w.jend, w.nys); j += s) {
        ++row;
        int32_t col = 0;
        for (int32_t i = w.istart; i <= std::min(w.iend, w.nxs); i += s) {
            ++col;
            const std::size_t at = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(ld) +
                                   static_cast<std::size_t>(col - 1);
            if (i < 1 || j < 1 || col > ld || row > nrows || at >= grid.size()) continue;
            grid[at] = values[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(nx) +
                              static_cast<std::size_t>(i - 1)];
        }
    }
    return kNoFailure;
}

} // namespace nimbo
