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

// The part of the picture's height over a section's top row: the title
// rows of a line of two groups (three lines a group from the second text
// row, and a gap of a row), a pixel more.
float section_title_room() {
    constexpr int32_t kTitleRows = 2 * 3 + 3;
    const PnlBlk& p = PNLBLK;
    const float H = static_cast<float>(std::max(p.height, 1));
    const float rest = std::max(0.0f, H - p.rows_fit * static_cast<float>(p.row_height));
    return std::min(0.5f, (rest + static_cast<float>(kTitleRows * p.row_height) + 1) / H);
}

} // namespace
} // namespace nimbo

void CTRANS(std::span<float> x, std::span<float> y, int32_t n, int32_t nx, int32_t ny) {
    using namespace nimbo;
    if (n <= 0 || nx < 1 || ny < 1) return;
    const std::size_t count = std::min({static_cast<std::size_t>(n), x.size(), y.size()});
    float x0 = 0, y0 = 0, fx = 0, fy = 0;
    const GridWindow& zoom = PNLBLK.plot;
    if (!zoom.set()) {
        // The whole grid: rows at least 0.667 of the columns, columns at
        // least 1.5 times the rows, so the cells stay square in the area.
        fx = static_cast<float>(nx);
        fy = static_cast<float>(ny);
        if (fy / fx < 0.667f) fy = 0.667f * fx;
        if (fx / fy < 1.5f) fx = 1.5f * fy;
        // A section leaves room right of its last point column for the label
        // under it and a fill's colour key beside that, and over its top
        // row for the titles of two overlaid groups (its picture is kept
        // for the lines drawn over it).
        if (MODBLK.xsect_size > 1 || MODBLK.tsect_size > 1) {
            const int32_t last = section_point_columns(EXCBLK.section_sizes, nx).last;
            fx = std::max(fx, (static_cast<float>(last) + 0.5f) / (1.0f - section_key_room()));
            fy = std::max(fy, (static_cast<float>(ny) - 0.5f) / (1.0f - section_title_room()));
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
        py[i] = (py[i] - y0) * ry;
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
