/*
 * Draws the sounding over the tephigram: the temperature traces, the lifted parcel's path and the
 * wind column. Levels become kelvin points, XTEPH and YTEPH place them, and the lines are cut to
 * the diagram's frame before drawing. Placement depends on the box and range already held in
 * SKWBLK and TPHBLK, so the background must have fixed the range first. Each trace and the parcel
 * are drawn only if their sounding colour is switched on.
 */
#include "soundingviews/tephigram_traces.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/surface.h"
#include "kit/trace.h"
#include "sounding/analysis/sndprof.h"
#include "sounding/library/saturated.h"
#include "sounding/library/units.h"
#include "sounding/library/virtual.h"
#include "sounding/library/wetbulb.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/parcel_path.h"
#include "soundingviews/records.h"
#include "soundingviews/sounding_colours.h"
#include "soundingviews/tephigram_geometry.h"
#include "soundingviews/wind_column.h"

namespace {

using nimbo::SoundingColour;

constexpr float kKelvin = 273.16f;

bool valid_value(float v) {
    return v != nimbo::kSndMissing && v < 100;
}

bool valid_pressure(float p) {
    return std::isfinite(p) && p > 0;
}

// A trace: points (T in kelvin, p) in order, drawn as far as they lie in
// the diagram's box.
struct Trace {
    // x and y grow together, one entry per point, in plot units. A point that comes out NaN is
    // stored all the same and left out by framed_tephigram_polyline.
    std::vector<float> x, y;
    void add(float T, float p) {
        x.push_back(XTEPH(T, p));
        y.push_back(YTEPH(T, p));
    }
    void draw(SoundingColour colour, int32_t line_type) {
        nimbo::use_sounding_colour(colour);
        IGrLineType(line_type);
        nimbo::framed_tephigram_polyline(x, y);
    }
};

} // namespace

void PLOT_TEPHITEMP(std::span<const float> P, std::span<const float> T, std::span<const float> Td,
                    int32_t n) {
    nimbo::TPHBLK.mode = 0;
    const std::size_t levels =
        std::min({P.size(), T.size(), Td.size(), static_cast<std::size_t>(std::max(0, n))});
    Trace temperature, dew_point, virtual_temperature, wet_bulb;
    for (std::size_t i = 0; i < levels; ++i) {
        const float p = P[i], t = T[i], td = Td[i];
        if (!valid_pressure(p)) continue;
        const bool has_t = valid_value(t), has_td = valid_value(td);
        if (has_t) temperature.add(t + kKelvin, p);
        if (has_td) dew_point.add(td + kKelvin, p);
        // These two traces need both values, so they can have fewer points than the others. A
        // level missing from a trace leaves no gap: the line runs straight between the
        // neighbouring points.
        if (!has_t || !has_td) continue;
        virtual_temperature.add(TVRK(t, td, p), p);
        const float tw = nimbo::thermo::wet_bulb(p, t, td);
        if (std::isfinite(tw)) wet_bulb.add(TMCK(tw), p);
    }
    // Drawn after all levels are collected, so later traces lie over earlier ones. The line type
    // stays that of the last trace drawn, 1 after the wet bulb.
    if (nimbo::sounding_shown(SoundingColour::temperature_plot))
        temperature.draw(SoundingColour::temperature_plot, 0);
    if (nimbo::sounding_shown(SoundingColour::virtual_temp_plot))
        virtual_temperature.draw(SoundingColour::virtual_temp_plot, 1);
    if (nimbo::sounding_shown(SoundingColour::dew_point_plot))
        dew_point.draw(SoundingColour::dew_point_plot, 0);
    if (nimbo::sounding_shown(SoundingColour::wet_bulb_plot))
        wet_bulb.draw(SoundingColour::wet_bulb_plot, 1);
}

void PLOT_TEPHIPARCEL(std::span<const float> P, std::span<const float> T, float P0, float& T0,
                      float Td0) {
    // Tested before T0 is touched: with the parcel hidden, a T0 in kelvin goes back to the caller
    // unconverted.
    if (!nimbo::sounding_shown(SoundingColour::most_unstable_parcel)) {
        IGrLineType(0);
        return;
    }
    nimbo::use_sounding_colour(SoundingColour::most_unstable_parcel);
    IGrLineType(1);
    // Must come before parcel_path, which is given Celsius; the path's points get kKelvin added
    // again below for XTEPH and YTEPH.
    if (T0 > 120) T0 -= kKelvin;
    if (valid_pressure(P0) && std::isfinite(T0) && T0 != nimbo::kSndMissing && std::isfinite(Td0) &&
        Td0 != nimbo::kSndMissing) {
        // The parcel of the analysis up to where the profile's temperatures
        // end or the diagram does (200 hPa), inside the frame.
        std::vector<nimbo::PixelPoint> path;
        for (const nimbo::ParcelPoint& q :
             nimbo::parcel_path(P0, T0, Td0, nimbo::parcel_end(P, T, 200))) {
            int32_t ix = 0, iy = 0;
            if (XYCM2PIX(XTEPH(q.t + kKelvin, q.p), YTEPH(q.t + kKelvin, q.p), ix, iy))
                path.push_back({static_cast<float>(ix), static_cast<float>(iy)});
        }
        nimbo::draw_framed(path, nimbo::diagram_frame());
    }
    IGrLineType(0);
}

void PLOT_TEPHIWIND(std::span<const float> PRES, std::span<const float> HGHT,
                    std::span<const float> DRCT, std::span<const float> SPED, int32_t N) {
    nimbo::trace("PLOT_TephiWind STARTING ");
    // tephigram_edge_row supplies the row of each level, so the barbs line up with the isobars as
    // XYCM2PIX places them.
    nimbo::draw_wind_column(PRES, HGHT, DRCT, SPED, N, nimbo::tephigram_edge_row, false);
    nimbo::trace("PLOT_TephiWind ENDING ");
}
