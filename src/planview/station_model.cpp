/*
 * Draws one observation as numbers, symbols and a wind sign around its place on the map.
 * STATIONPLOT converts the values to the units of the settings, turns latitude and longitude into
 * a pixel, asks the overlap list for room and then has SFMPLT draw slot after slot, slot k being
 * index k - 1 of the values. SFMCOF works ahead of that path: its box has to reach the list
 * through OverlapList::clear before the first report is placed, or the test uses the wrong
 * extents.
 */
#include "planview/station_model.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/grid/missing.h"
#include "core/state/panels.h"
#include "core/text/strings.h"
#include "graphics/attributes.h"
#include "graphics/polyline.h"
#include "graphics/records.h"
#include "graphics/stroke_text.h"
#include "graphics/symbols.h"
#include "graphics/wind.h"
#include "kit/recorder.h"
#include "kit/surface.h"
#include "maps/records.h"
#include "planview/observation_file.h"
#include "planview/statuses.h"
#include "sounding/library/units.h"

namespace nimbo {
namespace {

// Extents of the station model's positions in character units: left,
// right, up and down.
constexpr std::array<std::array<float, 12>, 4> kExtents = {{
    {0.5f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    {0.5f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
    {0.5f, 1.5f, 0.5f, 1.5f, 0.5f, 0.0f, 0.0f, 2.5f, 0.0f, 1.5f, 0.0f, 0.5f},
    {0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 1.5f, 1.5f, 0.0f, 2.5f, 0.0f, 1.5f, 0.5f},
}};

// Knots in one metre per second as used here: 10 m/s becomes 19.425.
constexpr float kKnots = 1.9425f;

// A prefix test that folds only `setting`, so `word` has to come in capitals: "kts " matches
// "KTS", while "KT" is too short.
bool is(std::string_view setting, std::string_view word) {
    if (setting.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = setting[i];
        if ((c >= 'a' && c <= 'z' ? c - 32 : c) != word[i]) return false;
    }
    return true;
}

// Works in place on m/s and Celsius, so a second call on the same array would convert twice. A
// wind unit that matches none of the words keeps factor 1; missing values are passed over so that
// the marker is not turned into a plausible number.
void convert_units(ReportValues& v) {
    const std::string_view wind = SETBLK.wind_unit.view();
    float factor = 1;
    if (is(wind, "KTS"))
        factor = kKnots;
    else if (is(wind, "MPH"))
        factor = 2.236f;
    else if (is(wind, "KLM"))
        factor = kKnots * 1852.0f / 1000.0f;
    if (!obs::missing(v[9])) v[9] *= factor;
    const char t = SETBLK.temp_unit[0];
    for (const std::size_t k : {std::size_t{3}, std::size_t{4}}) {
        if (obs::missing(v[k])) continue;
        if (t == 'F') v[k] = TMCF(v[k]);
        if (t == 'K') v[k] = TMCK(v[k]);
    }
}

// A number at its offsets, right-justified left of the station for the
// temperature and the dew point.
void draw_number(int32_t slot, float value, float x, float y, nimbo::DrawStatus& status) {
    const auto whole = static_cast<int32_t>(std::lround(value));
    std::string text;
    int32_t n = 0;
    nimbo::TextStatus st;
    ST_INLN(whole, text, n, st);
    nimbo::ignore_status(st); // the digits, or asterisks for one too wide, are drawn as they are
    int32_t xo = 3, yo = 3;
    if (slot == 4 || slot == 5) {
        // Each step in n moves the start two units left, which holds the right end in place: n = 2
        // starts at -5, n = 3 at -7.
        xo = -1 - 2 * n;
        yo = slot == 4 ? 3 : -3;
    }
    record_call("SFMPLT", {double(slot), x, y, double(whole)}, text);
    std::string buffer = text;
    GTEXT(slot, x, y, 0, 0, buffer, 0, xo, yo, status);
}

void draw_wind(float x, float y, float lat, float lon, float direction, float speed,
               nimbo::DrawStatus& status) {
    // Cut toward zero, not rounded as the numbers are: a speed of 12.9 is drawn as 12.
    const float d = std::trunc(direction), s = std::trunc(speed);
    const std::string_view kind = SETBLK.wind_display.view();
    const bool barb = is(kind, "BARB"), arrow = is(kind, "AROW");
    if (!barb && !arrow) return;
    record_call("SFMPLT", {9, x, y, s, d}, barb ? "BARB" : "AROW");
    const float xs[] = {x}, ys[] = {y}, ss[] = {s}, ds[] = {d}, ls[] = {lon};
    if (barb)
        GBARB(1, xs, ys, lat, lon, ss, ds, status);
    else
        GARRW(1, xs, ys, lat, ls, ss, ds, status);
}

void draw_symbol(int32_t slot, float code, float x, float y, nimbo::DrawStatus& status) {
    record_call("SFMPLT", {double(slot), x, y, code});
    const float c[] = {code}, xs[] = {x}, ys[] = {y};
    const auto offsets = [](int32_t a) { return std::array<int32_t, 1>{a}; };
    switch (slot) {
    case 12:
        GPTND(1, c, xs, ys, offsets(8), offsets(1), status);
        break;
    case 13:
        GSKY(1, c, xs, ys, offsets(0), offsets(0), status);
        break;
    case 14:
        GPWTH(1, c, xs, ys, offsets(6), offsets(-3), status);
        break;
    case 15:
        GWTHR(1, c, xs, ys, offsets(-6), offsets(0), status);
        break;
    default:
        break;
    }
}

} // namespace

// At most one turn is added or taken off, so the longitude has to come within 540 degrees of the
// centre. With the centre at 170, -175 lies 345 below it and becomes 185, 15 degrees away.
bool station_plot(float lat, float lon, float& x, float& y) {
    if (lon - MAPCTR.FLON > 180) lon -= 360;
    if (lon - MAPCTR.FLON < -180) lon += 360;
    return lat_lon_plot(lat, lon, x, y, false);
}

// A pixel equal to the width or height still counts as inside; on false px and py keep their old
// values.
bool plot_pixel(float x, float y, float& px, float& py) {
    int32_t ix = 0, iy = 0;
    IGrUnitsToPixels(x, y, ix, iy);
    if (ix < 0 || iy < 0 || ix > PNLBLK.width || iy > PNLBLK.height) return false;
    px = static_cast<float>(ix);
    py = static_cast<float>(iy);
    return true;
}

} // namespace nimbo

void STATIONPLOT(nimbo::ReportValues& values, nimbo::OverlapList& list, float size,
                 const nimbo::C4& type, nimbo::StationPlotStatus& status) {
    using namespace nimbo;
    const bool wind_only = type == "QKSA" || type == "SATW";
    // Done before the position is known, so the values come back converted even when the report is
    // not drawn.
    convert_units(values);
    float x = 0, y = 0, px = 0, py = 0;
    // Reports hold longitude positive east and station_plot takes it positive west, hence the
    // minus sign.
    if (!station_plot(values[0], -values[1], x, y) || !plot_pixel(x, y, px, py)) return;
    if (size != 0) {
        if (list.overlaps(px, py)) {
            status = kStationOverlaps;
            return;
        }
        // Listed at once, so this report blocks later neighbours: the order of the reports decides
        // which are shown.
        list.add(px, py);
    }
    status = kNoFailure;
    DrawStatus st;
    IGrLineType(0);
    SFMPLT(px, py, values[0], -values[1], values, 15, wind_only, st);
    // The drawing kernel's routines draw or leave out: they fail in no way.
    ignore_status(st);
}

// Takes the largest extent on each side over the first n columns and scales it by the sizes GQSYSZ
// reports, so those have to be set beforehand. For n = 12 the maxima are 1 left, 1 right, 2.5 up
// and 2.5 down; an n outside 0 to 12 is clamped.
void SFMCOF(int32_t n, bool wind, float size, nimbo::StationBox& box, nimbo::DrawStatus& status) {
    using namespace nimbo;
    float mx = 0, my = 0, tx = 0, ty = 0, bx = 0, by = 0;
    GQSYSZ(mx, my, tx, ty, bx, by, status);
    std::array<float, 4> most{};
    const std::size_t m = static_cast<std::size_t>(std::clamp(n, 0, 12));
    for (std::size_t c = 0; c < 4; ++c)
        for (std::size_t k = 0; k < m; ++k)
            most[c] = std::max(most[c], kExtents[c][k]);
    box = {size * tx * 2.7f * most[0], size * tx * 2.7f * most[1], size * ty * most[2],
           size * ty * most[3]};
    if (wind)
        for (float& b : box)
            b = std::max(b, size * 0.5f * bx);
}

void SFMPLT(float x, float y, float lat, float lon, std::span<const float> values, int32_t n,
            bool type_flag, nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = kNoFailure;
    // Slots past n or past the span read as missing: with n = 9 the speed in slot 10 is missing,
    // so no wind is drawn.
    const auto value = [&](int32_t slot) {
        return slot <= n && static_cast<std::size_t>(slot) <= values.size()
                   ? values[static_cast<std::size_t>(slot - 1)]
                   : kReportMissing;
    };
    for (int32_t slot = 1; slot <= std::min(n, 15); ++slot) {
        if (type_flag && slot != 9) continue;
        float v = value(slot);
        switch (slot) {
        case 4:
        case 5:
        case 8:
            if (!obs::missing(v)) draw_number(slot, v, x, y, status);
            break;
        case 9:
            if (!obs::missing(v) && !obs::missing(value(10)))
                draw_wind(x, y, lat, lon, v, value(10), status);
            break;
        case 13:
            // Sky cover is the one slot still drawn when missing, with code 10 in its place.
            if (obs::missing(v)) v = 10;
            draw_symbol(slot, v, x, y, status);
            break;
        case 12:
        case 14:
        case 15:
            if (!obs::missing(v)) draw_symbol(slot, v, x, y, status);
            break;
        default:
            break;
        }
    }
}

void GWTHR(int32_t count, std::span<const float> codes, std::span<const float> x,
           std::span<const float> y, std::span<const int32_t> x_offsets,
           std::span<const int32_t> y_offsets, nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = kNoFailure;
    IGrColourN(DRWBLK.SPCCLR[2]);
    // The shortest list limits the points; a negative count is raised to 0 first, since the
    // unsigned cast would make it huge.
    const std::size_t n = std::min({static_cast<std::size_t>(std::max(count, 0)), codes.size(),
                                    x.size(), y.size(), x_offsets.size(), y_offsets.size()});
    for (std::size_t i = 0; i < n; ++i)
        DWTHR(1, codes[i], x[i], y[i], x_offsets[i], y_offsets[i], status);
}
