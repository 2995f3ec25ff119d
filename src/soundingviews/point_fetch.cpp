/*
 * Cuts a small window out of the grid around a point and reads fields on it. A caller gets the
 * window from fetch_window, builds a PointFetch with it, and then calls at once per field; each
 * call reuses the same block and takes level and hour from SPCBLK. A window crossing the seam of a
 * global grid is read in two parts and joined before interpolation.
 */
#include "soundingviews/point_fetch.h"

#include <algorithm>
#include <string>

#include "core/format/fortran_format.h"
#include "core/grid/interp_point.h"
#include "core/grid/missing.h"
#include "core/nav/gdswiz.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "kit/runlog.h"
#include "sounding/library/ingredients.h"

namespace nimbo {

// For x 45.6 the columns are 42 to 49, fewer at the grid's edge. For x 360.5 on a global grid of
// 360 columns they are 357 to 360, and `across` adds 1 to 4.
FetchWindow fetch_window(float x, float y) {
    const NavBlk& nav = NAVBLK;
    const auto i = static_cast<int32_t>(x), j = static_cast<int32_t>(y);
    FetchWindow w{std::max(i - 3, nav.IXS), std::min(i + 4, nav.IXE), std::max(j - 3, nav.JYS),
                  std::min(j + 4, nav.JYE)};
    // East of the last column of a global grid the window goes on from
    // the first column.
    if (seam_columns() > 0 && x > static_cast<float>(nav.IXE))
        w.across = std::min(i + 4 - nav.IXE, nav.IXE);
    return w;
}

bool inside_display_grid(float x, float y) {
    const NavBlk& nav = NAVBLK;
    // The upper bound is strict past the last column: with 360 columns and a seam, 360.9 is inside
    // and 361 is not.
    const float east = static_cast<float>(nav.IXE) + (seam_columns() > 0 ? 1.0f : 0.0f);
    return x >= static_cast<float>(nav.IXS) && (x <= static_cast<float>(nav.IXE) || x < east) &&
           y >= static_cast<float>(nav.JYS) && y <= static_cast<float>(nav.JYE);
}

PointFetch::PointFetch(std::string_view prefix, float x, float y, const FetchWindow& w)
    : w_(w), custom_(KGDBLK.CGRFLG), i_(static_cast<int32_t>(x)), j_(static_cast<int32_t>(y)) {
    const std::string p(prefix);
    // On a custom display grid the whole grid is read and the point's own
    // grid value taken.
    if (custom_) w_.across = 0;
    nx = custom_ ? KGDBLK.custom_nx : w.i2 - w.i1 + 1 + w_.across;
    ny = custom_ ? KGDBLK.custom_ny : w.j2 - w.j1 + 1;
    // The window is held as a member, so it lasts as long as this object does; a custom grid sets
    // none.
    if (!custom_) window_.emplace(w.i1, w.i2, w.j1, w.j2);
    runlog::line(p + ": VALID DATA POINTS...");
    runlog::line(" IXWST,IXEST,IYSTH,IYNTH,ISBSKP,RSCRN=" + fmt_i(w.i1, 5) + fmt_i(w.i2, 5) +
                 fmt_i(w.j1, 5) + fmt_i(w.j2, 5) + fmt_i(1, 5) +
                 fmt_f(static_cast<double>(nx) * ny, 7, 1));
    runlog::line(
        (ListLine("SUBSET: IXWST,IXEST,IYSTH,IYNTH") << w.i1 << w.i2 << w.j1 << w.j2).str());
    runlog::line((ListLine(p + " - XGRDPT,YGRDPT,IXS,IXE,IYS,IYE = ")
                  << x << y << w.i1 << w.i2 << w.j1 << w.j2)
                     .str());
    // Positions in the window count from 1: x 45.6 in a window starting at column 42 becomes 4.6.
    px_ = x - static_cast<float>(w.i1) + 1;
    py_ = y - static_cast<float>(w.j1) + 1;
    points_ = static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    block_.assign(10 * points_, 0.0f);
}

// Reads the two sides into separate buffers, because their columns are not neighbours in the grid.
// block_ is written only after both reads succeed.
bool PointFetch::at_round(std::string_view name) {
    const int32_t west = w_.i2 - w_.i1 + 1, east = w_.across;
    const auto rows = static_cast<std::size_t>(std::max(ny, 0));
    std::vector<float> a(10 * static_cast<std::size_t>(west) * rows),
        b(10 * static_cast<std::size_t>(east) * rows);
    if (thermo::fetch_field(name, a.data(), west, ny, SPCBLK.LVL, SPCBLK.IFHR) != kNoFailure)
        return false;
    {
        // This window lives only inside the braces, and so ends on the failing return too.
        const PointWindow across(1, east, w_.j1, w_.j2);
        if (thermo::fetch_field(name, b.data(), east, ny, SPCBLK.LVL, SPCBLK.IFHR) != kNoFailure)
            return false;
    }
    // With columns 357 to 360 and 1 to 4, each joined row has eight values. Position 360.5 becomes
    // 4.5, between column 360 and column 1.
    for (std::size_t j = 0; j < rows; ++j) {
        float* row = block_.data() + j * static_cast<std::size_t>(nx);
        std::copy_n(a.data() + j * static_cast<std::size_t>(west), west, row);
        std::copy_n(b.data() + j * static_cast<std::size_t>(east), east, row + west);
    }
    return true;
}

// On false `v` is left as it was. A point outside a custom grid still returns true, with `v` set
// to GMISS, so callers must test the value as well.
bool PointFetch::at(std::string_view name, float& v) {
    const bool read = w_.across > 0 ? at_round(name)
                                    : thermo::fetch_field(name, block_.data(), nx, ny, SPCBLK.LVL,
                                                          SPCBLK.IFHR) == kNoFailure;
    if (!read) return false;
    if (custom_ && (i_ < 1 || j_ < 1 || i_ > nx || j_ > ny))
        v = GMISS;
    else if (custom_)
        v = block_[static_cast<std::size_t>(j_ - 1) * static_cast<std::size_t>(nx) +
                   static_cast<std::size_t>(i_ - 1)];
    else
        BILIN(block_.data(), nx, ny, px_, py_, v);
    return true;
}

} // namespace nimbo
