#include "soundingviews/skewt_traces.h"

#include <algorithm>
#include <cmath>

#include "core/grid/missing.h"
#include "kit/surface.h"
#include "sounding/analysis/sndprof.h"
#include "sounding/library/condensation.h"
#include "sounding/library/saturated.h"
#include "sounding/library/wobus.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/skewt_geometry.h"
#include "soundingviews/sounding_colours.h"
#include "soundingviews/wind_column.h"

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
    if (!nimbo::is_snd_missing(P0) && P0 > 0 && !nimbo::is_snd_missing(T0) &&
        !nimbo::is_snd_missing(Td0)) {
        nimbo::DiagramPath path;
        path.move(TEMP_TO_PIX(T0, P0), PRES_TO_PIX(P0));
        // The parcel of the analysis: dry to its condensation level, then
        // the saturated adiabat its energies follow.
        float pL = 0, tL = 0;
        nimbo::thermo::depression_lcl(P0, T0, Td0, pL, tL);
        path.line(TEMP_TO_PIX(tL, pL), PRES_TO_PIX(pL));
        if (pL > 0 && std::isfinite(tL)) {
            const int32_t m = static_cast<int32_t>(std::clamp((pL - 100) / 50, -1.0f, 100.0f));
            for (int32_t j = 1; j <= m; ++j) {
                const float p = pL - 50.0f * static_cast<float>(j);
                path.line(TEMP_TO_PIX(nimbo::thermo::wobus_lift(pL, tL, p), p), PRES_TO_PIX(p));
            }
            path.line(TEMP_TO_PIX(nimbo::thermo::wobus_lift(pL, tL, 100), 100), PRES_TO_PIX(100));
        }
    }
    IGrLineType(0);
}

void PLOT_SKEWTWIND(std::span<const float> P, std::span<const float> Z, std::span<const float> DIR,
                    std::span<const float> SPD, int32_t n) {
    nimbo::draw_wind_column(
        P, Z, DIR, SPD, n,
        [](float p, int32_t& row) { return nimbo::whole_pixel(PRES_TO_PIX(p), row); }, true);
}
