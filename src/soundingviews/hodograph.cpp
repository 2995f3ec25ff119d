#include "soundingviews/hodograph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "graphics/attributes.h"
#include "graphics/records.h"
#include "graphics/stroke_text.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "sounding/library/wind.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/records.h"
#include "soundingviews/sounding_colours.h"

namespace {

using nimbo::HODBLK;
using nimbo::HODSTM;

using nimbo::is_snd_missing;
using nimbo::kSndMissing;

// The trace switch off while the hodograph draws, as it was after.
class TraceOff {
  public:
    TraceOff() : saved_(nimbo::TRCFLG) { nimbo::TRCFLG = false; }
    ~TraceOff() { nimbo::TRCFLG = saved_; }
    TraceOff(const TraceOff&) = delete;
    TraceOff& operator=(const TraceOff&) = delete;

  private:
    bool saved_;
};

void marker_at(float dir, float spd, int32_t number) {
    int32_t ix = 0, iy = 0;
    float x = 0, y = 0;
    if (!HODO_TO_PIX(dir, spd, ix, iy)) return;
    if (nimbo::diagram_world(static_cast<float>(ix), static_cast<float>(iy), x, y))
        IGrMarker(x, y, number);
}

// The box of HODBLK in pixels.
struct Box {
    float left, bottom, right, top;
    bool holds(float x, float y) const {
        return x >= left && x <= right && y >= bottom && y <= top;
    }
};

Box hodograph_box() {
    const nimbo::HodBlk& h = HODBLK;
    return {static_cast<float>(std::min(h.X0, h.X1)), static_cast<float>(std::min(h.Y0, h.Y1)),
            static_cast<float>(std::max(h.X0, h.X1)), static_cast<float>(std::max(h.Y0, h.Y1))};
}

// Cuts the segment (x1, y1)-(x2, y2) to the box; false when no part of it
// lies inside.
bool clip_to(const Box& b, float& x1, float& y1, float& x2, float& y2) {
    float t0 = 0, t1 = 1;
    const float dx = x2 - x1, dy = y2 - y1;
    const float p[4] = {-dx, dx, -dy, dy};
    const float q[4] = {x1 - b.left, b.right - x1, y1 - b.bottom, b.top - y1};
    for (int32_t i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const float r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1) return false;
    }
    const float ax = x1 + t0 * dx, ay = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = ax;
    y1 = ay;
    return true;
}

// One speed ring (361 points from 0 degrees round), as far as it lies in
// the box: one line while it stays inside.
void ring(const Box& box, float speed) {
    nimbo::DiagramPath path;
    bool joined = false; // the last segment drawn ended on its own end point
    int32_t ix = 0, iy = 0;
    if (!HODO_TO_PIX(0, speed, ix, iy)) return;
    float px = static_cast<float>(ix), py = static_cast<float>(iy);
    for (int32_t a = 1; a <= 360; ++a) {
        if (!HODO_TO_PIX(static_cast<float>(a), speed, ix, iy)) return;
        const float ex = static_cast<float>(ix), ey = static_cast<float>(iy);
        float x1 = px, y1 = py, x2 = ex, y2 = ey;
        const bool inside = clip_to(box, x1, y1, x2, y2);
        if (inside) {
            if (!joined || x1 != px || y1 != py) path.move(x1, y1);
            path.line(x2, y2);
        }
        joined = inside && x2 == ex && y2 == ey;
        px = ex;
        py = ey;
    }
}

// Ticks of one ring speed on the four axes, where they lie in the box.
void ring_ticks(const Box& box, float speed) {
    for (const float dir : {180.0f, 360.0f, 90.0f, 270.0f}) {
        int32_t ix = 0, iy = 0;
        if (!HODO_TO_PIX(dir, speed, ix, iy)) continue;
        const float x = static_cast<float>(ix), y = static_cast<float>(iy);
        if (!box.holds(x, y)) continue;
        if (dir == 180 || dir == 360)
            nimbo::diagram_line(x - 6, y, x + 6, y);
        else
            nimbo::diagram_line(x, y - 6, x, y + 6);
    }
}

} // namespace

std::vector<nimbo::RingLabel> hodograph_ring_labels(int32_t rings, int32_t interval) {
    // Where each ring crosses the radius to the lower left (winds from the
    // north-east, which the trace seldom takes), the text's top left corner
    // just below and right of the crossing, wholly inside the box.
    const Box box = hodograph_box();
    std::vector<nimbo::RingLabel> all;
    for (int32_t r = 1; r <= rings; ++r) {
        const int32_t speed = r * interval;
        int32_t ix = 0, iy = 0;
        if (!HODO_TO_PIX(45, static_cast<float>(speed), ix, iy)) continue;
        std::string text = std::to_string(speed);
        int32_t w = 0, h = 0;
        nimbo::text_extent_pixels(text + " KT", w, h);
        const float x = static_cast<float>(ix) + 2, y = static_cast<float>(iy) - 2;
        if (!box.holds(x, y - static_cast<float>(h)) || !box.holds(x + static_cast<float>(w), y))
            continue;
        all.push_back({std::move(text), x, y});
    }
    // Every ring, or every second, third ... where the labels would touch;
    // the outermost labelled ring names the unit.
    const auto kept = [&](std::size_t step) {
        std::vector<nimbo::RingLabel> out;
        for (std::size_t k = step - 1; k < all.size(); k += step)
            out.push_back(all[k]);
        if (!out.empty()) out.back().text += " KT";
        return out;
    };
    const auto apart = [](const std::vector<nimbo::RingLabel>& labels) {
        const auto box = [](const nimbo::RingLabel& l) {
            int32_t w = 0, h = 0;
            nimbo::text_extent_pixels(l.text, w, h);
            return Box{l.x, l.y - static_cast<float>(h), l.x + static_cast<float>(w), l.y};
        };
        for (std::size_t k = 0; k + 1 < labels.size(); ++k) {
            const Box a = box(labels[k]), b = box(labels[k + 1]);
            if (a.left < b.right + 2 && b.left < a.right + 2 && a.bottom < b.top + 2 &&
                b.bottom < a.top + 2)
                return false;
        }
        return true;
    };
    std::size_t step = 1;
    while (step < all.size() && !apart(kept(step)))
        ++step;
    return kept(step);
}

namespace {

// Weighted mean (weight: the position in the list, from 1) of the levels
// first..last-1 that have components; false when none has.
bool weighted_mean(const std::vector<float>& u, const std::vector<float>& v, std::size_t last,
                   float& direction, float& speed) {
    float sum = 0, su = 0, sv = 0;
    for (std::size_t i = 0; i < last; ++i) {
        if (is_snd_missing(u[i])) continue;
        const float w = static_cast<float>(i + 1);
        sum += w;
        su += w * u[i];
        sv += w * v[i];
    }
    if (sum == 0) return false;
    DDFF(su / sum, sv / sum, direction, speed);
    return true;
}

float reduced(float direction) {
    return direction > 360 ? direction - 360 : direction;
}

} // namespace

bool HODO_TO_PIX(float DIR, float SPD, int32_t& IX, int32_t& IY) {
    const nimbo::HodBlk& h = HODBLK;
    if (h.range == 0 || !std::isfinite(DIR) || !std::isfinite(SPD)) return false;
    const float s = static_cast<float>(h.X1 - h.X0) / static_cast<float>(h.range);
    const float xc = static_cast<float>(h.X0) + static_cast<float>(h.X1 - h.X0) / 2 +
                     static_cast<float>(h.offset_x) * s;
    const float yc = static_cast<float>(h.Y0) + static_cast<float>(h.Y1 - h.Y0) / 2 +
                     static_cast<float>(h.offset_y) * s;
    const float a = DIR * std::numbers::pi_v<float> / 180;
    const float u = -SPD * std::sin(a), v = -SPD * std::cos(a);
    return nimbo::whole_pixel(xc + s * u, IX) && nimbo::whole_pixel(yc + s * v, IY);
}

void DRAW_HODO(std::span<const float> Z, std::span<const float> DIR, std::span<const float> SPD,
               int32_t n, float D1, float S1, float D2, float S2, float D3, float S3, float SMAX) {
    const TraceOff quiet;
    nimbo::HodBlk& h = HODBLK;
    nimbo::LABEL_BOARD.clear(); // the rings' labels are the diagram's first
    IGrColourN(nimbo::rings_rgb());

    // The cross, then the centre.
    int32_t ix = 0, iy = 0;
    if (HODO_TO_PIX(180, 60, ix, iy))
        nimbo::diagram_line(static_cast<float>(ix), static_cast<float>(h.Y1),
                            static_cast<float>(ix), static_cast<float>(h.Y0));
    if (HODO_TO_PIX(270, 60, ix, iy))
        nimbo::diagram_line(static_cast<float>(h.X1), static_cast<float>(iy),
                            static_cast<float>(h.X0), static_cast<float>(iy));
    HODO_TO_PIX(0, 0, h.centre_x, h.centre_y);

    // Scale and rings.
    const float twice = std::isfinite(SMAX) ? std::clamp(2 * SMAX, 0.0f, 2.0e9f) : 0.0f;
    h.range = static_cast<int32_t>(twice);
    h.ring_interval = SMAX > 50 ? 10 : 5;
    const int32_t rings = h.range / h.ring_interval;
    const Box box = hodograph_box();
    for (int32_t r = 1; r <= rings; ++r)
        ring(box, static_cast<float>(r * h.ring_interval));

    // The levels with a wind.
    const std::size_t levels =
        std::min({Z.size(), DIR.size(), SPD.size(), static_cast<std::size_t>(std::max(0, n))});
    std::vector<float> z, dir, spd;
    for (std::size_t i = 0; i < levels; ++i) {
        if (is_snd_missing(DIR[i]) || is_snd_missing(SPD[i])) continue;
        z.push_back(Z[i]);
        dir.push_back(DIR[i]);
        spd.push_back(SPD[i]);
    }
    const int32_t k = static_cast<int32_t>(z.size());

    WGrTextFont(103, 0, 0.013333f, 0.04f);
    for (int32_t r = 1; r <= rings; ++r)
        ring_ticks(box, static_cast<float>(r * h.ring_interval));
    for (const nimbo::RingLabel& label : hodograph_ring_labels(rings, h.ring_interval))
        nimbo::diagram_label(label.x, label.y, label.text);
    if (n >= 1) TRACE_HODO(z, dir, spd, k);

    // Components of the levels whose wind is in range.
    std::vector<float> u(z.size(), kSndMissing), v(z.size(), kSndMissing);
    for (std::size_t i = 0; i < z.size(); ++i)
        if (dir[i] >= 0 && dir[i] <= 360 && spd[i] >= 0 && spd[i] <= 250) {
            u[i] = -spd[i] * std::sin(dir[i] * 0.0174533f);
            v[i] = -spd[i] * std::cos(dir[i] * 0.0174533f);
        }

    WGrTextFont(103, 0, 0.023333f, 0.05f);
    float d = 0, s = 0;
    if (weighted_mean(u, v, z.size(), d, s)) {
        HODSTM.mean_direction = d;
        HODSTM.mean_speed = s;
        marker_at(d, s, 40);
    } else {
        HODSTM.mean_direction = HODSTM.mean_speed = kSndMissing;
    }

    // 0-6 km mean: from the first level on while the heights stay within 6 km.
    std::size_t low = 0;
    while (low < z.size() && !(z[low] > 6000))
        ++low;
    if (weighted_mean(u, v, low, d, s)) {
        HODSTM.direction_30_75 = reduced(d + 30);
        HODSTM.speed_30_75 = 0.75f * s;
        marker_at(HODSTM.direction_30_75, HODSTM.speed_30_75, 28);
        HODSTM.direction_15_85 = reduced(d + 15);
        HODSTM.speed_15_85 = 0.85f * s;
        marker_at(HODSTM.direction_15_85, HODSTM.speed_15_85, 27);
    } else {
        HODSTM.direction_30_75 = HODSTM.speed_30_75 = kSndMissing;
        HODSTM.direction_15_85 = HODSTM.speed_15_85 = kSndMissing;
    }

    const std::array<std::array<float, 3>, 3> motions{{{D1, S1, 31}, {D2, S2, 32}, {D3, S3, 39}}};
    for (const auto& [md, ms, number] : motions)
        if (!is_snd_missing(md) && !is_snd_missing(ms))
            marker_at(md, ms, static_cast<int32_t>(number));
}

namespace {

// Where a band label of n characters goes so that its box (left-justified
// text, one line, in font units of 7 by 9 scaled by the text size) stands
// beside the trace point (x, y), its centre across the wind along the unit
// step (ux, uy), clear of the point by two pixels: the text's start and
// the box.
struct BandLabel {
    float x = 0, y = 0;
    nimbo::PixelBox box;
};
BandLabel band_label_point(int32_t x, int32_t y, double ux, double uy, int32_t n) {
    const double scale = static_cast<double>(nimbo::DRWBLK.TXTBAS) * nimbo::DRWBLK.TXTSCL;
    const double half_width = (3.5 * n + 1.75) * scale, half_height = 6.75 * scale;
    const double reach = half_width * std::fabs(ux) + half_height * std::fabs(uy) + 2;
    const double centre = 3.5 * (n - 1) * scale; // of the box, right of the text's start
    const double cx = x + reach * ux, cy = y + reach * uy;
    return {static_cast<float>(cx - nimbo::VIEWPT.xdir * centre),
            static_cast<float>(cy),
            {static_cast<float>(cx - half_width), static_cast<float>(cy - half_height),
             static_cast<float>(cx + half_width), static_cast<float>(cy + half_height)}};
}

// The band label across the wind on the side the trace turns from, or,
// where that box would meet a label of the diagram (a ring's, another
// band's), the first clear one of the other sides, turning by an eighth;
// false where every side is taken.
bool free_band_label(int32_t x, int32_t y, double ux, double uy, int32_t n, BandLabel& out) {
    for (const int32_t k : {0, 4, 1, -1, 3, -3, 2, -2}) {
        const double a = k * std::numbers::pi / 4, c = std::cos(a), s = std::sin(a);
        const BandLabel l = band_label_point(x, y, c * ux - s * uy, s * ux + c * uy, n);
        if (nimbo::LABEL_BOARD.any_box_meets(l.box.grown(1))) continue;
        out = l;
        return true;
    }
    return false;
}

} // namespace

void TRACE_HODO(std::span<const float> Z, std::span<const float> DIR, std::span<const float> SPD,
                int32_t k) {
    static constexpr std::array<const char*, 5> kBands{"SFC", "3KM", "6KM", "9KM", "12KM"};
    const int32_t found = InfoGrScreen(35);
    IGrPenAttributes(3);
    nimbo::LYRCLR.hodograph_text = true;
    const nimbo::HodBlk& h = HODBLK;
    const int32_t sx = h.X1 < h.X0 ? -1 : 1, sy = h.Y1 < h.Y0 ? -1 : 1;
    const std::size_t levels =
        std::min({Z.size(), DIR.size(), SPD.size(), static_cast<std::size_t>(std::max(0, k))});
    int32_t band = -1;
    bool label_due = false;
    nimbo::DiagramPath trace;
    bool traced = false; // a point of the trace is placed
    float last_x = 0, last_y = 0;
    for (std::size_t j = 0; j < levels; ++j) {
        const int32_t b = nimbo::wind_band(Z[j]);
        const int32_t rgb = nimbo::wind_band_rgb(b);
        IGrColourN(rgb);
        nimbo::LYRCLR.hodograph_text_rgb = rgb;
        if (b != band) label_due = true;
        band = b;
        int32_t ix = 0, iy = 0;
        if (is_snd_missing(DIR[j]) || is_snd_missing(SPD[j]) ||
            !HODO_TO_PIX(DIR[j], SPD[j], ix, iy))
            continue;
        if (label_due) {
            const float a = reduced(DIR[j] - 90) * 0.017453292f;
            const std::string_view text = kBands[static_cast<std::size_t>(b)];
            BandLabel l;
            if (free_band_label(ix, iy, sx * std::sin(a), -sy * std::cos(a),
                                static_cast<int32_t>(text.size()), l)) {
                nimbo::LABEL_BOARD.add_box(l.box);
                int32_t status = 0;
                GSSPCL(3, 2, status);
                IGrPenAttributes(1);
                ITXSY(3, 0, -1, 0, 0, 0, l.x, l.y, text, static_cast<int32_t>(text.size()), status);
                IGrPenAttributes(3);
                IGrColourN(rgb);
            }
            label_due = false;
            // The label moved the pen: the trace goes on from its last point.
            if (traced) trace.move(last_x, last_y);
        }
        last_x = static_cast<float>(ix);
        last_y = static_cast<float>(iy);
        trace.line(last_x, last_y);
        traced = true;
    }
    IGrPenAttributes(1);
    IGrColourN(found);
    nimbo::LYRCLR.hodograph_text = false;
}
