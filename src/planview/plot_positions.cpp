#include "planview/plot_positions.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "command/executor.h"
#include "command/section_columns.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/text/textconv.h"
#include "graphics/label_layout.h"
#include "kit/trace.h"
#include "maps/mapgeometry.h"
#include "maps/records.h"

void GETDSRS(int16_t& mode, char& letter, char& res) {
    using namespace nimbo;
    // The mode letters, split once from their list.
    static const std::array<char, 3> letters = [] {
        constexpr std::string_view list = "P,X,T";
        std::array<char, 3> l{};
        char status = '0';
        PARSE1(list, static_cast<int32_t>(list.size()), 3, 1, l, status);
        return l;
    }();
    if (MODBLK.xsect_size == 1 && MODBLK.tsect_size == 1)
        mode = 1;
    else if (MODBLK.tsect_size == 1)
        mode = 2;
    else
        mode = 3;
    letter = letters[static_cast<std::size_t>(mode - 1)];

    const int32_t thin = SUBWIN.ISBSKP;
    if (thin < 16) {
        res = fmt_i(thin, 1)[0];
        return;
    }
    constexpr std::array<int32_t, 5> powers = {16, 32, 64, 128, 256};
    const auto it = std::find(powers.begin(), powers.end(), thin);
    if (it != powers.end()) res = static_cast<char>('A' + (it - powers.begin()));
}

namespace nimbo {
namespace {

// The part of the picture's width right of a section's last column: the
// half of an end label of seven characters and a colour key's column.
float section_key_room() {
    const float width = static_cast<float>(std::max(PNLBLK.width, 1));
    const float character = std::max(PNLBLK.text_width, 8.0f / width);
    return std::min(0.3f, maps::colour_key_room() + 3.5f * character);
}

// The rows of a whole grid drawn `fy` rows to the plot area's height, row r
// at lift + (r + 0.5) / fy: fy and lift set so that the rows lie between
// the title lines of two overlaid groups (half a text row under them; a
// section's picture is kept for the lines drawn over it) and the colour
// bar (a text row and a half over it), closer together where need be.
void fit_between_titles_and_bar(float rows, float& fy, float& lift) {
    const PixelBox area = label_area_of(2);
    const auto row = static_cast<float>(PNLBLK.row_height);
    const float top = (area.y1 - 0.5f * row) * PNLBLK.sy;
    const float bottom = (area.y0 + 1.5f * row) * PNLBLK.sy;
    if (rows < 2 || top <= bottom) return;
    lift = std::max(0.0f, bottom - 0.5f / fy);
    if (lift + (rows - 0.5f) / fy <= top) return;
    fy = (rows - 1) / (top - bottom);
    lift = bottom - 0.5f / fy;
}

} // namespace
} // namespace nimbo

void CTRANS(std::span<float> x, std::span<float> y, int32_t n, int32_t nx, int32_t ny) {
    using namespace nimbo;
    if (n <= 0 || nx < 1 || ny < 1) return;
    const std::size_t count = std::min({static_cast<std::size_t>(n), x.size(), y.size()});
    float x0 = 0, y0 = 0, fx = 0, fy = 0, lift = 0;
    const GridWindow& zoom = PNLBLK.plot;
    if (!zoom.set()) {
        // The whole grid: rows at least 0.667 of the columns, columns at
        // least 1.5 times the rows, so the cells stay square in the area.
        fx = static_cast<float>(nx);
        fy = static_cast<float>(ny);
        if (fy / fx < 0.667f) fy = 0.667f * fx;
        if (fx / fy < 1.5f) fx = 1.5f * fy;
        // A section keeps between the title lines and the colour bar at
        // every panel size: its top row, with the label that stands on it,
        // under the one, and its bottom row, which holds the labels of its
        // columns (a text row under it), above the other; where its rows
        // reach further they are drawn closer together. Right of its last
        // point column it leaves room for the label under it and a fill's
        // colour key beside that.
        if (MODBLK.xsect_size > 1 || MODBLK.tsect_size > 1) {
            const int32_t last = section_point_columns(EXCBLK.section_sizes, nx).last;
            fx = std::max(fx, (static_cast<float>(last) + 0.5f) / (1.0f - section_key_room()));
            fit_between_titles_and_bar(static_cast<float>(ny), fy, lift);
        }
        x0 = -0.5f;
        y0 = -0.5f;
    } else {
        fx = zoom.XURHT - zoom.XLLFT;
        fy = zoom.YURHT - zoom.YLLFT;
        x0 = zoom.XLLFT - static_cast<float>(WINBLK.IXWST);
        y0 = zoom.YLLFT - static_cast<float>(WINBLK.IYSTH);
    }
    const float rx = 1.0f / fx, ry = 1.0f / fy;
    float* px = x.data();
    float* py = y.data();
    for (std::size_t i = 0; i < count; ++i) {
        px[i] = (px[i] - x0) * rx;
        py[i] = (py[i] - y0) * ry + lift;
    }
}

void LSTDSRS() {
    nimbo::trace("lstdsrs start");
    int16_t mode = 0;
    char letter = ' ', res = ' ';
    GETDSRS(mode, letter, res);
    nimbo::C78 message("Display mode/resolution:");
    WTVLMMSG(message, std::string{letter, '/', res}, 0, 1);
    nimbo::trace("lstdsrs end");
}
