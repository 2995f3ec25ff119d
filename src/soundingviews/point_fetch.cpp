#include "soundingviews/point_fetch.h"

#include <algorithm>
#include <string>

#include "core/format/fortran_format.h"
#include "core/grid/interp_point.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "kit/runlog.h"
#include "sounding/library/ingredients.h"

namespace nimbo {

FetchWindow fetch_window(float x, float y) {
    const NavBlk& nav = NAVBLK;
    const auto i = static_cast<int32_t>(x), j = static_cast<int32_t>(y);
    return {std::max(i - 3, nav.IXS), std::min(i + 4, nav.IXE), std::max(j - 3, nav.JYS),
            std::min(j + 4, nav.JYE)};
}

bool inside_display_grid(float x, float y) {
    const NavBlk& nav = NAVBLK;
    return x >= static_cast<float>(nav.IXS) && x <= static_cast<float>(nav.IXE) &&
           y >= static_cast<float>(nav.JYS) && y <= static_cast<float>(nav.JYE);
}

PointFetch::PointFetch(std::string_view prefix, float x, float y, const FetchWindow& w)
    : custom_(KGDBLK.CGRFLG), i_(static_cast<int32_t>(x)), j_(static_cast<int32_t>(y)) {
    const std::string p(prefix);
    // On a custom display grid the whole grid is read and the point's own
    // grid value taken.
    nx = custom_ ? KGDBLK.custom_nx : w.i2 - w.i1 + 1;
    ny = custom_ ? KGDBLK.custom_ny : w.j2 - w.j1 + 1;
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
    px_ = x - static_cast<float>(w.i1) + 1;
    py_ = y - static_cast<float>(w.j1) + 1;
    points_ = static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    block_.assign(10 * points_, 0.0f);
}

bool PointFetch::at(std::string_view name, float& v) {
    if (thermo::fetch_field(name, block_.data(), nx, ny, SPCBLK.LVL, SPCBLK.IFHR) != 0)
        return false;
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
