/*
 * Lays the lifted parcel's path and the wind column over the diagram. Both take their rows from
 * PRES_TO_PIX, so they line up with the profile curves as long as SKWBLK keeps the same scale.
 */
#include "soundingviews/skewt_traces.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/grid/missing.h"
#include "kit/surface.h"
#include "sounding/analysis/sndprof.h"
#include "sounding/library/saturated.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/parcel_path.h"
#include "soundingviews/skewt_geometry.h"
#include "soundingviews/sounding_colours.h"
#include "soundingviews/wind_column.h"

void PLOT_SKEWTPARCEL(std::span<const float> P, std::span<const float> T, std::span<const float>,
                      float P0, float& T0, float Td0) {
    using nimbo::SoundingColour;
    if (!nimbo::sounding_shown(SoundingColour::most_unstable_parcel)) {
        // Line type 0 is left behind on this path too, as after a drawn parcel.
        IGrLineType(0);
        return;
    }
    nimbo::use_sounding_colour(SoundingColour::most_unstable_parcel);
    IGrLineType(1);
    // Written through the reference, so the caller's value changes: 300 becomes 26.84. A missing
    // -9999 is not above 120 and stays recognisable for the test below.
    if (T0 > 120) T0 -= 273.16f;
    if (!nimbo::is_snd_missing(P0) && P0 > 0 && !nimbo::is_snd_missing(T0) &&
        !nimbo::is_snd_missing(Td0)) {
        // The parcel of the analysis up to where the profile's temperatures
        // end (100 hPa at most, the diagram's top), inside the frame.
        std::vector<nimbo::PixelPoint> path;
        for (const nimbo::ParcelPoint& q :
             nimbo::parcel_path(P0, T0, Td0, nimbo::parcel_end(P, T, 100)))
            path.push_back({TEMP_TO_PIX(q.t, q.p), PRES_TO_PIX(q.p)});
        nimbo::draw_framed(path, nimbo::diagram_frame());
    }
    IGrLineType(0);
}

void PLOT_SKEWTWIND(std::span<const float> P, std::span<const float> Z, std::span<const float> DIR,
                    std::span<const float> SPD, int32_t n) {
    nimbo::draw_wind_column(
        P, Z, DIR, SPD, n,
        [](float p, int32_t& row) { return nimbo::whole_pixel(PRES_TO_PIX(p), row); }, true);
}
