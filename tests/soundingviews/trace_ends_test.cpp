// The traces of the thermodynamic diagrams on columns whose moisture and
// wind end below 100 hPa (a run that stores its dew points or humidity up
// to 300 or 150 hPa and its winds up to 250), and on columns whose every
// field ends at 250 hPa: every trace inside the diagram's frame, and each
// ending where its data end (the lifted parcel where the temperatures do).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "kit/recorder.h"
#include "soundingviews/skewt_geometry.h"
#include "soundingviews/sounding_colours.h"
#include "support/nam_columns.h"
#include "view_fixture.h"

namespace {

using nimbo::SoundingColour;
using nimbo::testing::SoundingViews;

// Where the columns' data end (hPa), and how the moisture is stored: as
// dew points, or as relative humidity (as a converted run stores it).
struct Cut {
    int moisture, wind, temperature;
    bool relative;
};

// The NAM-like columns cut as `c` says.
nimbo::pgdwriter::FileSpec cut_columns(const Cut& c) {
    nimbo::pgdwriter::FileSpec s = nimbo::testing::nam_spec();
    if (c.relative) {
        const auto temp = [&](const nimbo::pgdwriter::Field& d) {
            return std::find_if(s.fields.begin(), s.fields.end(), [&](const auto& f) {
                return f.param == "TEMP" && f.level == d.level && f.hour == d.hour;
            });
        };
        const auto e = [](float k) { return std::exp(17.67f * (k - 273.15f) / (k - 29.65f)); };
        for (nimbo::pgdwriter::Field& f : s.fields)
            if (f.param == "DWPT") {
                const auto t = temp(f);
                for (std::size_t k = 0; k < f.values.size(); ++k)
                    f.values[k] = 100 * e(f.values[k]) / e(t->values[k]);
                f.param = "RELH";
            }
    }
    std::erase_if(s.fields, [&](const nimbo::pgdwriter::Field& f) {
        const int p = std::atoi(f.level.c_str());
        if (p == 0) return false; // the ground
        if (f.param == "DWPT" || f.param == "RELH") return p < c.moisture;
        if (f.param == "TEMP") return p < c.temperature;
        return (f.param == "UGRD" || f.param == "VGRD") && p < c.wind;
    });
    return s;
}

// A point a recorder saw drawn in one of the diagram's trace colours.
struct TracePoint {
    SoundingColour colour;
    int32_t x, y; // pixels, rows upward
};

TEST_F(SoundingViews, TracesEndInsideTheFrameWhereTheirDataEnd) {
    const SoundingColour traces[] = {
        SoundingColour::temperature_plot, SoundingColour::dew_point_plot,
        SoundingColour::virtual_temp_plot, SoundingColour::wet_bulb_plot,
        SoundingColour::most_unstable_parcel};
    const Cut cuts[] = {{300, 250, 100, false},
                        {300, 250, 100, true},
                        {150, 250, 100, false},
                        {150, 250, 100, true},
                        {250, 250, 250, true}};
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(::testing::Message()
                     << (cut.relative ? "humidity" : "dew points") << " up to " << cut.moisture
                     << ", temperatures up to " << cut.temperature);
        open_file(cut_columns(cut), 0);
        for (const std::string view : {"SKEW", "STUV", "TEPH"})
            for (int n = 0; n < 8; ++n) {
                const std::string line = view + " " + nimbo::testing::nam_point(n);
                SCOPED_TRACE(line);
                nimbo::Recorder rec;
                if (view == "TEPH")
                    nimbo::ignore_status(tephigram(line));
                else
                    nimbo::ignore_status(skewt(line, view == "SKEW" ? 1 : 2));
                // The points drawn in the traces' colours.
                std::vector<TracePoint> points;
                const SoundingColour* colour = nullptr;
                for (const nimbo::KitCall& c : rec.calls()) {
                    if (c.name == "IGrColourN") {
                        colour = std::find_if(
                            std::begin(traces), std::end(traces),
                            [&](SoundingColour t) { return nimbo::sounding_rgb(t) == c.args[0]; });
                        if (colour == std::end(traces)) colour = nullptr;
                    }
                    if (colour &&
                        (c.name == "IGrMoveTo" || c.name == "IGrLineTo" || c.name == "IGrPolyLine"))
                        for (std::size_t k = 0; k + 1 < c.args.size(); k += 2)
                            points.push_back({*colour, px(c.args[k]), py(c.args[k + 1])});
                }
                for (const SoundingColour t : traces)
                    EXPECT_TRUE(std::any_of(points.begin(), points.end(),
                                            [&](const TracePoint& p) { return p.colour == t; }))
                        << "no trace of colour " << static_cast<int>(t);
                const auto& box = nimbo::SKWBLK;
                for (const TracePoint& p : points) {
                    SCOPED_TRACE(::testing::Message() << "colour " << static_cast<int>(p.colour)
                                                      << " at " << p.x << "," << p.y);
                    EXPECT_GE(p.x, box.left - 1);
                    EXPECT_LE(p.x, box.right + 1);
                    EXPECT_GE(p.y, box.bottom - 1);
                    EXPECT_LE(p.y, box.top + 1);
                    if (view == "TEPH") continue; // its isobars are no rows
                    // The skew-T's and the Stuve's rows are the pressure's:
                    // the moisture's traces stop at its last level, the
                    // temperature and the parcel at the temperatures'.
                    const bool moist = p.colour == SoundingColour::dew_point_plot ||
                                       p.colour == SoundingColour::virtual_temp_plot ||
                                       p.colour == SoundingColour::wet_bulb_plot;
                    const int top =
                        moist ? std::max(cut.moisture, cut.temperature) : cut.temperature;
                    EXPECT_LE(p.y, PRES_TO_PIX(static_cast<float>(top)) + 1);
                }
            }
    }
}

} // namespace
