#include "soundingviews/wind_column.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/state/settings.h"
#include "graphics/records.h"
#include "graphics/wind.h"
#include "soundingviews/sounding_colours.h"

namespace nimbo {

namespace {

bool barbs_shown() {
    const std::string_view kind = SETBLK.wind_display.view().substr(0, 4);
    return kind == "BARB" || kind == "barb";
}

} // namespace

float wind_column_reach(std::span<const float> SPD, int32_t n) {
    const DrwBlk& d = DRWBLK;
    // A feather is a third of the staff, drawn at 60 degrees to it.
    if (barbs_shown()) return d.BRBBAS * 2.2f * (1.0f + 1.0f / 3.0f);
    float fastest = 0;
    const std::size_t levels = std::min(SPD.size(), static_cast<std::size_t>(std::max(0, n)));
    for (std::size_t i = 0; i < levels; ++i)
        if (SPD[i] >= 0 && SPD[i] <= 1.0e25f) fastest = std::max(fastest, SPD[i]);
    return 0.5f * d.ARWBAS * 0.7f * fastest;
}

void draw_wind_column(std::span<const float> P, std::span<const float> Z,
                      std::span<const float> DIR, std::span<const float> SPD, int32_t n,
                      const PressureRow& row_of, bool size_arrows) {
    DrwBlk& d = DRWBLK;
    const int32_t top = SKWBLK.top;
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
    for (std::size_t i = 0; i < levels; ++i) {
        d.SPCCLR[7] = wind_band_rgb(wind_band(Z[i]));
        const float p = P[i], dir = DIR[i], spd = SPD[i];
        if (!std::isfinite(p) || p == -9999.0f || p > 1.0e25f) continue;
        if (!(dir >= 0 && dir <= 360) || !(spd >= 0 && spd <= 1.0e25f)) continue;
        int32_t row = 0;
        if (!row_of(p, row)) continue;
        if (std::fabs(static_cast<float>(row) - last_row) < spacing) continue;
        last_row = static_cast<float>(row);
        const float x = static_cast<float>(SKWBLK.right), y = static_cast<float>(row);
        int32_t status = 0;
        set_size();
        if (barbs)
            DBARB(1, {&x, 1}, {&y, 1}, {&spd, 1}, {&dir, 1}, status);
        else
            DARRW(1, {&x, 1}, {&y, 1}, {&spd, 1}, {&dir, 1}, status);
    }
    set_size();
    d.SPCCLR[7] = found;
}

} // namespace nimbo
