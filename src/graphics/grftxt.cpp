#include "graphics/grftxt.h"

#include <algorithm>
#include <string>

#include "core/state/panels.h"
#include "kit/runlog.h"
#include "kit/surface.h"

void GRFTXT(int32_t row, int32_t, int32_t, std::string_view text, int32_t length) {
    using namespace nimbo;
    const PnlBlk& p = PNLBLK;
    const int32_t n = row == 0 ? 1 : row;
    const int32_t RH = p.row_height;

    // The row's band in pixels: from n rows to n + 1 rows.
    int32_t ix = 0, ya = 0, yb = 0;
    IGrUnitsToPixels(p.sx, static_cast<float>(n) * p.row_world, ix, ya);
    IGrUnitsToPixels(p.sx, static_cast<float>(n + 1) * p.row_world, ix, yb);

    // The band to clear, in window pixels from the top.
    int32_t top = ya + 3, bottom = RH <= 13 ? yb + 2 : yb + 5;
    if (row == 0) {
        top = RH == 13 ? 1 : ya;
        bottom = RH == 13 ? yb - 3 : yb - 5;
    } else if (row == 2) {
        top = 1;
        bottom = yb + 2;
    }
    WindowClear(SETBLK.background.value(), 1, top, 90 * p.char_width, bottom);

    IGrColourN(SETBLK.text.value());
    IGrPenWidth(0);
    const auto n_chars =
        std::min<std::size_t>(static_cast<std::size_t>(std::max(0, length)), text.size());
    const std::string_view shown = text.substr(0, n_chars);
    IGrCharOut(p.sx, (p.rows_fit - static_cast<float>(n)) * p.row_world, shown);

    std::size_t keep = shown.size();
    while (keep > 0 && (shown[keep - 1] == ' ' || shown[keep - 1] == '\0'))
        --keep;
    runlog::line(shown.substr(0, keep));
}
