/*
 * Both directions of the plot transform run through one linear formula: a set of factors is worked
 * out first, then one loop applies it to the x and y arrays in place. Forward factors come from a
 * window or, when none is set, from the column and row counts; inverse factors come from a window
 * of their own. The windows and the one-shot logging switch live in shared global state, so a
 * result depends on what was stored there before the call.
 */
#include "maps/transforms.h"

#include <algorithm>

#include "core/format/fortran_format.h"
#include "core/state/panels.h"
#include "gridfile/records.h"
#include "kit/runlog.h"

namespace {

using nimbo::GridWindow;
using nimbo::ListLine;

// The factors of one transform: x' = (x - xsub) * xf + xadd, and the same
// in y.
struct Factors {
    float xf = 0, yf = 0, xadd = 0, yadd = 0, xsub = 0, ysub = 0;
};

Factors forward_factors(const GridWindow& w, int32_t ix, int32_t iy, int32_t nc, int32_t nr) {
    Factors f;
    if (w.set()) {
        f.xf = 1.0f / (w.XURHT - w.XLLFT);
        f.yf = 1.0f / (w.YURHT - w.YLLFT);
        // Folding the origin ix into xsub lets drawing-relative positions be used directly. With
        // XLLFT 10, XURHT 30 and ix 5, xsub is 5, so x = 15 gives (15 - 5) / 20 = 0.5.
        f.xsub = w.XLLFT - static_cast<float>(ix);
        f.ysub = w.YLLFT - static_cast<float>(iy);
        return f;
    }
    // No window: the part keeps its shape, at most 1/1.5 of the width per
    // row height, and cell centres half a cell in from the edges.
    float rw = static_cast<float>(nr);
    float cw = static_cast<float>(nc);
    // Only the short side is stretched, so the drawing fills part of the area. For 5 columns by 10
    // rows cw becomes 15, and columns 0 to 4 land at about 0.03 to 0.3.
    if (rw / cw < 0.667f) rw = 0.667f * cw;
    if (cw / rw < 1.5f) cw = 1.5f * rw;
    f.xf = 1.0f / cw;
    f.yf = 1.0f / rw;
    f.xadd = 0.5f * f.xf;
    f.yadd = 0.5f * f.yf;
    return f;
}

void apply(const Factors& f, std::span<float> xa, std::span<float> ya) {
    const std::size_t n = std::min(xa.size(), ya.size());
    for (std::size_t i = 0; i < n; ++i) {
        xa[i] = (xa[i] - f.xsub) * f.xf + f.xadd;
        ya[i] = (ya[i] - f.ysub) * f.yf + f.yadd;
    }
}

void log_window(const GridWindow& w, int32_t ix, int32_t iy) {
    using nimbo::runlog::line;
    line(ListLine("CTRANSO: YURHT/YLLFT = ") << w.YURHT << w.YLLFT);
    line(ListLine("CTRANSO: XURHT/XLLFT = ") << w.XURHT << w.XLLFT);
    line(ListLine("CTRANSO: IXWST/IYSTH = ") << ix << iy);
    line(ListLine("CTRANSO: X1,Y1 = ") << w.XLLFT << w.YLLFT);
}

void log_factors(const Factors& f) {
    using nimbo::runlog::line;
    line(ListLine("CTRANSO: XFCTR,YFCTR = ") << f.xf << f.yf);
    line(ListLine("CTRANSO: XADD,YADD = ") << f.xadd << f.yadd);
    line(ListLine("CTRANSO: XSUB,YSUB = ") << f.xsub << f.ysub);
}

void log_first(const char* label, std::span<float> xa, std::span<float> ya) {
    if (xa.empty() || ya.empty()) return;
    nimbo::runlog::line(ListLine(label) << xa[0] << ya[0]);
}

} // namespace

void CTRANSO(std::span<float> xa, std::span<float> ya, int32_t nc, int32_t nr, int32_t imode) {
    using namespace nimbo;
    const bool verbose = KGDBLK.transform_verbose;
    // Cleared after the copy is taken and before the branches, so both exits leave it off.
    KGDBLK.transform_verbose = false;
    if (verbose) runlog::line(ListLine("CTRANSO: NC,NR,IMODE = ") << nc << nr << imode);

    if (imode == 1) {
        const auto& k = PNLBLK.keep;
        const Factors f = forward_factors(k.window, k.IXWST, k.IYSTH, nc, nr);
        if (verbose) {
            log_window(k.window, k.IXWST, k.IYSTH);
            log_factors(f);
            // Logged before apply, which overwrites the inputs.
            log_first("CTRANSO: X/YA(1) IN = ", xa, ya);
        }
        apply(f, xa, ya);
        if (verbose) log_first("CTRANSO: X/YA(1) OUT = ", xa, ya);
        return;
    }

    // Inverse: x = x' (XU - XL) + XL - IX.
    const auto& p = PNLBLK.picker_inverse;
    const GridWindow& w = p.window;
    // xsub and ysub stay 0 here, since the inverse scales first and shifts afterwards: with the
    // window 10 to 30 and IXWST 5, 0.5 gives 0.5 * 20 + 5 = 15.
    Factors f;
    f.xf = w.XURHT - w.XLLFT;
    f.yf = w.YURHT - w.YLLFT;
    f.xadd = w.XLLFT - static_cast<float>(p.IXWST);
    f.yadd = w.YLLFT - static_cast<float>(p.IYSTH);
    if (verbose) {
        log_window(w, p.IXWST, p.IYSTH);
        log_factors(f);
        log_first("CTRANSO: X/YA(1) IN = ", xa, ya);
    }
    apply(f, xa, ya);
    if (verbose) log_first("CTRANSO: X/YA(1) OUT = ", xa, ya);
}

void CTRANS1(std::span<float> xa, std::span<float> ya, int32_t nc, int32_t nr) {
    using namespace nimbo;
    // Logs nothing itself, yet uses up the switch, so a later CTRANSO stays quiet unless it is set
    // again.
    KGDBLK.transform_verbose = false;
    const auto& p = PNLBLK.picker_forward;
    apply(forward_factors(p.window, p.IXWST, p.IYSTH, nc, nr), xa, ya);
}
