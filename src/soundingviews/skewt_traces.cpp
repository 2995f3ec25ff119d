#include "soundingviews/skewt_traces.h"

#include <algorithm>
#include <cmath>

#include "graphics/records.h"
#include "graphics/wind.h"
#include "kit/surface.h"
#include "shell/records.h"
#include "sounding/library/condensation.h"
#include "sounding/library/saturated.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/skewt_geometry.h"
#include "soundingviews/sounding_colours.h"

namespace {

bool usable(float v) {
    return std::isfinite(v) && v != -9999.0f;
}

} // namespace

void PLOT_SKEWTPARCEL(std::span<const float>, std::span<const float>, std::span<const float>,
                      float P0, float& T0, float Td0) {
    using nimbo::SoundingColour;
    if (!nimbo::sounding_shown(SoundingColour::most_unstable_parcel)) {
        IGrLineType(0);
        return;
    }
    nimbo::use_sounding_colour(SoundingColour::most_unstable_parcel);
    IGrLineType(1);
    if (T0 > 120) T0 -= 273.16f;
    if (usable(P0) && P0 > 0 && usable(T0) && usable(Td0)) {
        nimbo::DiagramPath path;
        path.move(TEMP_TO_PIX(T0, P0), PRES_TO_PIX(P0));
        float pL = 0, tL = 0, dz = 0;
        DRYLIFT(P0, T0, Td0, -1, pL, tL, dz);
        path.line(TEMP_TO_PIX(tL, pL), PRES_TO_PIX(pL));
        if (std::isfinite(pL) && std::isfinite(tL)) {
            const int32_t m = static_cast<int32_t>(std::clamp((pL - 100) / 50, -1.0f, 100.0f));
            for (int32_t j = 1; j <= m; ++j) {
                const float p = pL - 50.0f * static_cast<float>(j);
                path.line(TEMP_TO_PIX(WETLIFT(pL, tL, p), p), PRES_TO_PIX(p));
            }
            path.line(TEMP_TO_PIX(WETLIFT(pL, tL, 100), 100), PRES_TO_PIX(100));
        }
    }
    IGrLineType(0);
}

void PLOT_SKEWTWIND(std::span<const float> P, std::span<const float> Z, std::span<const float> DIR,
                    std::span<const float> SPD, int32_t n) {
    nimbo::DrwBlk& d = nimbo::DRWBLK;
    const nimbo::SkwBlk& s = nimbo::SKWBLK;
    const float size = s.top > 900 ? 20.0f : s.top > 500 ? 15.0f : 10.0f;
    d.BRBSIZ = d.ARWSIZ = size;
    const int32_t found = d.SPCCLR[7];
    const std::string_view kind = nimbo::SETBLK.wind_display.view().substr(0, 4);
    const bool barbs = kind == "BARB" || kind == "barb";
    const std::size_t levels = std::min(
        {P.size(), Z.size(), DIR.size(), SPD.size(), static_cast<std::size_t>(std::max(0, n))});
    for (std::size_t i = 0; i < levels; ++i) {
        d.SPCCLR[7] = nimbo::wind_band_rgb(nimbo::wind_band(Z[i]));
        const float p = P[i], dir = DIR[i], spd = SPD[i];
        if (!usable(p) || !(dir >= 0 && dir <= 360) || !(spd >= 0 && spd <= 1.0e25f)) continue;
        int32_t row = 0;
        if (!nimbo::whole_pixel(PRES_TO_PIX(p), row)) continue;
        const float x = static_cast<float>(s.right), y = static_cast<float>(row);
        int32_t status = 0;
        d.BRBSIZ = d.ARWSIZ = size;
        if (barbs)
            DBARB(1, {&x, 1}, {&y, 1}, {&spd, 1}, {&dir, 1}, status);
        else
            DARRW(1, {&x, 1}, {&y, 1}, {&spd, 1}, {&dir, 1}, status);
    }
    d.BRBSIZ = d.ARWSIZ = size;
    d.SPCCLR[7] = found;
}
