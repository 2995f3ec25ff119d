#include "soundingviews/wind_column.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

#include "core/grid/missing.h"
#include "core/state/settings.h"
#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "graphics/wind.h"
#include "sounding/analysis/sndprof.h"
#include "sounding/records.h"
#include "soundingviews/sounding_colours.h"

namespace nimbo {

namespace {

bool barbs_shown() {
    const std::string_view kind = SETBLK.wind_display.view().substr(0, 4);
    return kind == "BARB" || kind == "barb";
}

bool usable_wind(float dir, float spd) {
    return dir >= 0 && dir <= 360 && spd >= 0 && !is_missing(spd);
}

} // namespace

WindReach wind_symbol_reach(float speed, float direction) {
    const DrwBlk& d = DRWBLK;
    const double a = direction * std::numbers::pi / 180;
    // Unit vectors toward where the wind comes from and across it, rows
    // upward.
    const double ux = std::sin(a), uy = std::cos(a), nx = -uy, ny = ux;
    WindReach r;
    const auto take = [&](double along, double across) {
        const double x = along * ux + across * nx, y = along * uy + across * ny;
        r.left = std::max(r.left, static_cast<float>(-x));
        r.right = std::max(r.right, static_cast<float>(x));
        r.down = std::max(r.down, static_cast<float>(-y));
        r.up = std::max(r.up, static_cast<float>(y));
    };
    if (barbs_shown()) {
        // The staff points into the wind; its feathers, a third of its
        // length at 70 degrees to it, leave it from a sixth of its length
        // to its end. Many feathers lengthen it; a calm is a small circle.
        double length = d.BRBBAS * 2.2;
        const double feather = length / 3;
        if (speed < 0.5) {
            const double c = 0.13 * length + 1;
            for (const double s : {-c, c}) {
                take(s, 0);
                take(0, s);
            }
            return r;
        }
        const double s = speed + 2.5;
        const auto flags = static_cast<int32_t>(s / 50);
        const auto barbs = static_cast<int32_t>((s - 50.0 * flags) / 10);
        const int32_t halves = (static_cast<int64_t>(s) % 10) / 5;
        if (halves + barbs + 2 * flags > 6) length += (barbs + 2 * flags + halves - 6) * length / 6;
        const double out = feather * std::cos(70 * std::numbers::pi / 180) + 1;
        const double side = feather * std::sin(70 * std::numbers::pi / 180) + 1;
        take(0, 0);
        for (const double across : {-side, side}) {
            take(length / 6, across);
            take(length + out, across);
        }
        return r;
    }
    // The arrow points downwind from its foot, its head at the tip.
    const double length = speed < 0.5 ? 0 : 0.5 * d.ARWBAS * 0.7 * speed;
    const double head = d.AHDBAS * 0.4 + 1;
    take(0, 0);
    for (const double across : {-head, head}) {
        take(-length - head, across);
        take(-length + head, across);
    }
    return r;
}

float wind_column_reach(std::span<const float> DIR, std::span<const float> SPD, int32_t n) {
    float reach = 0;
    const std::size_t levels =
        std::min({DIR.size(), SPD.size(), static_cast<std::size_t>(std::max(0, n))});
    for (std::size_t i = 0; i < levels; ++i)
        if (usable_wind(DIR[i], SPD[i])) {
            const WindReach r = wind_symbol_reach(SPD[i], DIR[i]);
            reach = std::max(reach, kWindColumnInset + r.right + r.left);
        }
    return reach;
}

void draw_wind_column(std::span<const float> P, std::span<const float> Z,
                      std::span<const float> DIR, std::span<const float> SPD, int32_t n,
                      const PressureRow& row_of, bool size_arrows) {
    DrwBlk& d = DRWBLK;
    const SkwBlk& box = SKWBLK;
    const int32_t top = box.top;
    const float size = top > 900 ? 20.0f : top > 500 ? 15.0f : 10.0f;
    const auto set_size = [&] {
        d.BRBSIZ = size;
        if (size_arrows) d.ARWSIZ = size;
    };
    set_size();
    const int32_t found = d.SPCCLR[7];
    const bool barbs = barbs_shown();
    const std::size_t levels = std::min(
        {P.size(), Z.size(), DIR.size(), SPD.size(), static_cast<std::size_t>(std::max(0, n))});
    // The column is thinned to what fits: from the bottom up, a level closer
    // than the spacing to the last one drawn is left out, so that symbols do
    // not run together. The spacing is the column's size or, for longer
    // symbols, two fifths of their length.
    const float length = barbs ? d.BRBBAS * 2.2f : d.ARWBAS * 0.7f;
    const float spacing = std::max(size, 0.4f * length);
    float last_row = -1.0e9f;
    std::vector<PixelBox> drawn; // the bounds of the symbols drawn
    for (std::size_t i = 0; i < levels; ++i) {
        d.SPCCLR[7] = wind_band_rgb(wind_band(Z[i]));
        const float p = P[i], dir = DIR[i], spd = SPD[i];
        if (is_snd_missing(p)) continue;
        if (!usable_wind(dir, spd)) continue;
        int32_t row = 0;
        if (!row_of(p, row)) continue;
        if (std::fabs(static_cast<float>(row) - last_row) < spacing) continue;
        // Each symbol whole inside the box: its foot on the right edge, or
        // left of it by what an easterly wind reaches to the right; a level
        // whose symbol would cross the top or bottom is left out.
        const WindReach r = wind_symbol_reach(spd, dir);
        const float x = static_cast<float>(box.right) - kWindColumnInset - r.right,
                    y = static_cast<float>(row);
        if (y + r.up > static_cast<float>(box.top) - 3 ||
            y - r.down < static_cast<float>(box.bottom) + 3 ||
            x - r.left < static_cast<float>(box.left) + 3)
            continue;
        // Nor one that would reach into a symbol drawn below it: parallel
        // barbs a spacing apart cross each other's feathers where they
        // slant, so their bounds are kept apart.
        const PixelBox bounds{x - r.left, y - r.down, x + r.right, y + r.up};
        if (std::any_of(drawn.begin(), drawn.end(),
                        [&](const PixelBox& b) { return b.intersects(bounds.grown(1)); }))
            continue;
        drawn.push_back(bounds);
        LABEL_BOARD.add_box(bounds, kMarkBox);
        last_row = static_cast<float>(row);
        nimbo::DrawStatus status;
        set_size();
        if (barbs)
            DBARB(1, {&x, 1}, {&y, 1}, {&spd, 1}, {&dir, 1}, status);
        else
            DARRW(1, {&x, 1}, {&y, 1}, {&spd, 1}, {&dir, 1}, status);
        nimbo::ignore_status(status); // the kernel's routines hand back no failure
    }
    set_size();
    d.SPCCLR[7] = found;
}

} // namespace nimbo
