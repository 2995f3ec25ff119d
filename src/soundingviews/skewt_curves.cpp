/*
 * Draws a sounding's four profile lines on the skew-T or Stuve diagram. One loop walks a table of
 * curves: a curve switched off is skipped, otherwise its pen is selected, its values become pixel
 * points and the points are joined inside the frame. The points depend on the scale held in
 * SKWBLK, which has to be set before the call.
 */
#include "soundingviews/skewt_curves.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "core/grid/missing.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "sounding/analysis/sndprof.h"
#include "sounding/library/units.h"
#include "sounding/library/virtual.h"
#include "sounding/library/wetbulb.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/skewt_geometry.h"
#include "soundingviews/sounding_colours.h"

namespace {

using nimbo::SoundingColour;

enum class Curve { temperature, virtual_temperature, dew_point, wet_bulb };

struct CurveStyle {
    Curve curve;
    SoundingColour colour;
    int32_t line_type; // -1: the type in force
};

// Rows are drawn in this order. The temperature stands first because -1 keeps the line type found
// on entry; after another row it would take over that row's type.
constexpr CurveStyle kCurves[] = {
    {Curve::temperature, SoundingColour::temperature_plot, -1},
    {Curve::virtual_temperature, SoundingColour::virtual_temp_plot, 1},
    {Curve::dew_point, SoundingColour::dew_point_plot, 0},
    {Curve::wet_bulb, SoundingColour::wet_bulb_plot, 1},
};

// The value a curve draws at a level; false where its inputs are missing.
bool curve_value(Curve c, float p, float t, float td, float& value) {
    switch (c) {
    case Curve::temperature:
        value = t;
        return !nimbo::is_snd_missing(t);
    case Curve::dew_point:
        value = td;
        return !nimbo::is_snd_missing(td);
    case Curve::virtual_temperature:
        // A level lacking either input drops out of this curve, though it may still count for the
        // temperature or dew point line.
        if (nimbo::is_snd_missing(t) || nimbo::is_snd_missing(td)) return false;
        value = TMKC(TVRK(t, td, p));
        return true;
    case Curve::wet_bulb:
        if (nimbo::is_snd_missing(t) || nimbo::is_snd_missing(td)) return false;
        value = nimbo::thermo::wet_bulb(p, t, td);
        return std::isfinite(value);
    }
    return false;
}

} // namespace

void PLOT_SKEWTTEMP(std::span<const float> P, std::span<const float> T, std::span<const float> Td,
                    int32_t n) {
    nimbo::trace("PLOT_SkewtTemp STARTING ");
    // The shortest array limits the loop. A negative n becomes 0 before the cast, which would
    // otherwise turn it into a huge count.
    const std::size_t levels =
        std::min({P.size(), T.size(), Td.size(), static_cast<std::size_t>(std::max(0, n))});
    for (const CurveStyle& style : kCurves) {
        if (!nimbo::sounding_shown(style.colour)) continue;
        nimbo::use_sounding_colour(style.colour);
        if (style.line_type >= 0) IGrLineType(style.line_type);
        // Through the levels that have the curve's values, inside the frame.
        std::vector<nimbo::PixelPoint> points;
        for (std::size_t i = 0; i < levels; ++i) {
            float value = 0;
            if (nimbo::is_snd_missing(P[i]) || !curve_value(style.curve, P[i], T[i], Td[i], value))
                continue;
            points.push_back({TEMP_TO_PIX(value, P[i]), PRES_TO_PIX(P[i])});
        }
        nimbo::draw_framed(points, nimbo::diagram_frame());
    }
    nimbo::trace("PLOT_SkewtTemp ENDING ");
}
