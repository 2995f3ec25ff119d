#include "soundingviews/hodograph.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "graphics/attributes.h"
#include "graphics/records.h"
#include "graphics/stroke_text.h"
#include "kit/markers.h"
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

void marker_at(float px, float py, int32_t number) {
    float x = 0, y = 0;
    if (nimbo::diagram_world(px, py, x, y)) IGrMarker(x, y, number);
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

// The piece from (xa, ya) to (xb, yb) of a path, as far as it lies in the
// box: a line on from where the pen stands when `joined` (the last piece
// ended on its own end point) and the piece starts there, else a move
// first; `joined` then tells the same of this piece.
void clipped_piece(nimbo::DiagramPath& path, const Box& box, float xa, float ya, float xb,
                   float yb, bool& joined) {
    float x1 = xa, y1 = ya, x2 = xb, y2 = yb;
    const bool inside = clip_to(box, x1, y1, x2, y2);
    if (inside) {
        if (!joined || x1 != xa || y1 != ya) path.move(x1, y1);
        path.line(x2, y2);
    }
    joined = inside && x2 == xb && y2 == yb;
}

// One speed ring (361 points from 0 degrees round), as far as it lies in
// the box: one line while it stays inside.
void ring(const Box& box, float speed) {
    nimbo::DiagramPath path;
    bool joined = false;
    int32_t ix = 0, iy = 0;
    if (!HODO_TO_PIX(0, speed, ix, iy)) return;
    float px = static_cast<float>(ix), py = static_cast<float>(iy);
    for (int32_t a = 1; a <= 360; ++a) {
        if (!HODO_TO_PIX(static_cast<float>(a), speed, ix, iy)) return;
        const float ex = static_cast<float>(ix), ey = static_cast<float>(iy);
        clipped_piece(path, box, px, py, ex, ey, joined);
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
        const std::array<nimbo::PixelPoint, 2> tick =
            dir == 180 || dir == 360 ? std::array<nimbo::PixelPoint, 2>{{{x - 6, y}, {x + 6, y}}}
                                     : std::array<nimbo::PixelPoint, 2>{{{x, y - 6}, {x, y + 6}}};
        nimbo::diagram_line(tick[0].x, tick[0].y, tick[1].x, tick[1].y);
        nimbo::LABEL_BOARD.add_line(tick);
    }
}

// Whether a label's box lies inside the hodograph's box, a pixel off its
// frame.
bool inside_frame(const Box& b, const nimbo::PixelBox& l) {
    return l.x0 > b.left + 1 && l.x1 < b.right - 1 && l.y0 > b.bottom + 1 && l.y1 < b.top - 1;
}

// How far a label's box keeps off the lines of the board: two pixels off
// the trace, which is drawn three pixels wide about its line.
constexpr float kOffLines = 4;

// A label on a box cleared to the hodograph's background, put on the board.
void cleared_label(const nimbo::PixelBox& box, float x, float top, std::string_view text) {
    nimbo::clear_diagram_box(box, nimbo::hodograph_rgb(nimbo::HodographColour::background));
    nimbo::LABEL_BOARD.add_box(box);
    nimbo::diagram_text(x, top, text);
}

// A mark of the hodograph: a wind and the kit's marker number.
struct Mark {
    float direction = 0, speed = 0;
    int32_t number = 0;
};

// A mark's pixel and the box it covers (half its size, a pixel round it).
struct PlacedMark {
    float x = 0, y = 0;
    int32_t number = 0;
    nimbo::PixelBox box(float half) const { return {x - half, y - half, x + half, y + half}; }
};

// The marks at their winds; one that would cover an earlier one (two
// motions nearly alike) stands beside it, a mark's width and two pixels to
// the right, or to the left where the frame ends first, so that every mark
// shows.
std::vector<PlacedMark> placed_marks(const std::vector<Mark>& marks, const Box& frame,
                                     float half) {
    std::vector<PlacedMark> out;
    for (const Mark& m : marks) {
        int32_t ix = 0, iy = 0;
        if (!HODO_TO_PIX(m.direction, m.speed, ix, iy)) continue;
        PlacedMark p{static_cast<float>(ix), static_cast<float>(iy), m.number};
        const auto covers = [&](const PlacedMark& q) {
            return std::any_of(out.begin(), out.end(), [&](const PlacedMark& o) {
                return q.box(half).intersects(o.box(half).grown(1));
            });
        };
        for (const float side : {1.0f, -1.0f}) {
            PlacedMark q = p;
            while (covers(q) && frame.holds(q.x + side * half, q.y))
                q.x += side * (2 * half + 2);
            if (!covers(q) && frame.holds(q.x + side * half, q.y)) {
                p = q;
                break;
            }
        }
        out.push_back(p);
    }
    return out;
}

} // namespace

std::vector<nimbo::RingLabel> hodograph_ring_labels(int32_t rings, int32_t interval) {
    // A label centred on its ring at a direction (pixels, rows upward).
    const Box frame = hodograph_box();
    int32_t blank = 0, h = 0;
    nimbo::text_extent_pixels(" ", blank, h);
    const float gap = static_cast<float>(std::max(blank, 2));
    const auto centred = [&](float direction, int32_t speed, const std::string& text,
                             nimbo::RingLabel& out, nimbo::PixelBox& box) {
        int32_t ix = 0, iy = 0, w = 0;
        if (!HODO_TO_PIX(direction, static_cast<float>(speed), ix, iy)) return false;
        nimbo::text_extent_pixels(text, w, h);
        const float x = static_cast<float>(ix) - 0.5f * static_cast<float>(w);
        const float top = static_cast<float>(iy) + 0.5f * static_cast<float>(h);
        out = {text, x, top};
        box = {x, top - static_cast<float>(h), x + static_cast<float>(w), top};
        return inside_frame(frame, box);
    };
    // Which rings: every one, or every second, third ... where their labels
    // would touch on the radius to the lower left (winds from the north-
    // east, which the trace seldom takes).
    std::vector<int32_t> speeds;
    std::vector<nimbo::PixelBox> at_45;
    for (int32_t r = 1; r <= rings; ++r) {
        nimbo::RingLabel l;
        nimbo::PixelBox b;
        if (!centred(45, r * interval, std::to_string(r * interval) + " KT", l, b)) continue;
        speeds.push_back(r * interval);
        at_45.push_back(b);
    }
    const auto apart = [&](std::size_t step) {
        for (std::size_t k = 2 * step - 1; k < at_45.size(); k += step)
            if (at_45[k - step].grown(gap).intersects(at_45[k])) return false;
        return true;
    };
    std::size_t step = 1;
    while (step < speeds.size() && !apart(step))
        ++step;
    // Each label at the first place along its ring from the lower left,
    // turning either way by five degrees, that is inside the box and clear
    // of the board's lines and labels and of the labels placed before; a
    // ring with no such place keeps none. The outermost ring labelled names
    // the unit.
    std::vector<nimbo::RingLabel> out;
    std::vector<nimbo::PixelBox> placed;
    for (std::size_t k = speeds.size(); k-- > 0;) {
        if ((k + 1) % step != 0) continue;
        const std::string number = std::to_string(speeds[k]);
        const std::string text = out.empty() ? number + " KT" : number;
        bool taken = false;
        for (int32_t off = 0; off <= 180 && !taken; off += 5)
            for (const int32_t sign : {1, -1}) {
                if ((off == 0 || off == 180) && sign < 0) continue;
                nimbo::RingLabel l;
                nimbo::PixelBox b;
                if (!centred(static_cast<float>(45 + sign * off), speeds[k], text, l, b) ||
                    nimbo::meets_board(b.grown(kOffLines)) ||
                    std::any_of(placed.begin(), placed.end(), [&](const nimbo::PixelBox& p) {
                        return p.grown(gap).intersects(b);
                    }))
                    continue;
                out.push_back(l);
                placed.push_back(b);
                taken = true;
                break;
            }
    }
    std::reverse(out.begin(), out.end());
    return out;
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
    nimbo::LABEL_BOARD.clear(); // the hodograph's lines and labels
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

    // Components of the levels whose wind is in range.
    std::vector<float> u(z.size(), kSndMissing), v(z.size(), kSndMissing);
    for (std::size_t i = 0; i < z.size(); ++i)
        if (dir[i] >= 0 && dir[i] <= 360 && spd[i] >= 0 && spd[i] <= 250) {
            u[i] = -spd[i] * std::sin(dir[i] * 0.0174533f);
            v[i] = -spd[i] * std::cos(dir[i] * 0.0174533f);
        }

    // The marks: the weighted mean wind, the storm motions derived from it
    // and the caller's.
    std::vector<Mark> marks;
    float d = 0, s = 0;
    if (weighted_mean(u, v, z.size(), d, s)) {
        HODSTM.mean_direction = d;
        HODSTM.mean_speed = s;
        marks.push_back({d, s, 40});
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
        marks.push_back({HODSTM.direction_30_75, HODSTM.speed_30_75, 28});
        HODSTM.direction_15_85 = reduced(d + 15);
        HODSTM.speed_15_85 = 0.85f * s;
        marks.push_back({HODSTM.direction_15_85, HODSTM.speed_15_85, 27});
    } else {
        HODSTM.direction_30_75 = HODSTM.speed_30_75 = kSndMissing;
        HODSTM.direction_15_85 = HODSTM.speed_15_85 = kSndMissing;
    }
    const std::array<Mark, 3> motions{{{D1, S1, 31}, {D2, S2, 32}, {D3, S3, 39}}};
    for (const Mark& m : motions)
        if (!is_snd_missing(m.direction) && !is_snd_missing(m.speed)) marks.push_back(m);

    // The labels keep off the marks: their boxes go on the board first, in
    // the marks' size (their font's).
    WGrTextFont(103, 0, 0.023333f, 0.05f);
    const auto half = static_cast<float>(nimbo::marker_half_pixels() + 1);
    const std::vector<PlacedMark> placed = placed_marks(marks, box, half);
    for (const PlacedMark& m : placed)
        nimbo::LABEL_BOARD.add_box(m.box(half), nimbo::kMarkBox);

    // The ticks, the trace with its band labels, then the rings' labels
    // where the trace and the marks leave them room.
    WGrTextFont(103, 0, 0.013333f, 0.04f);
    for (int32_t r = 1; r <= rings; ++r)
        ring_ticks(box, static_cast<float>(r * h.ring_interval));
    if (n >= 1) TRACE_HODO(z, dir, spd, k);
    for (const nimbo::RingLabel& label : hodograph_ring_labels(rings, h.ring_interval)) {
        int32_t w = 0, th = 0;
        nimbo::text_extent_pixels(label.text, w, th);
        cleared_label(
            {label.x, label.y - static_cast<float>(th), label.x + static_cast<float>(w), label.y},
            label.x, label.y, label.text);
    }

    WGrTextFont(103, 0, 0.023333f, 0.05f);
    for (const PlacedMark& m : placed)
        marker_at(m.x, m.y, m.number);
}

namespace {

// Where a band label of n characters goes so that its box (left-justified
// text, one line, in font units of 7 by 9 scaled by the text size) stands
// beside the trace point (x, y), its centre across the wind along the unit
// step (ux, uy), clear of the point by three pixels (two after the stroke
// text's rounding): the text's start and the box.
struct BandLabel {
    float x = 0, y = 0;
    nimbo::PixelBox box;
};
BandLabel band_label_point(int32_t x, int32_t y, double ux, double uy, int32_t n) {
    const double scale = static_cast<double>(nimbo::DRWBLK.TXTBAS) * nimbo::DRWBLK.TXTSCL;
    const double half_width = (3.5 * n + 1.75) * scale, half_height = 6.75 * scale;
    const double reach = half_width * std::fabs(ux) + half_height * std::fabs(uy) + 3;
    const double centre = 3.5 * (n - 1) * scale; // of the box, right of the text's start
    const double cx = x + reach * ux, cy = y + reach * uy;
    return {static_cast<float>(cx - nimbo::VIEWPT.xdir * centre),
            static_cast<float>(cy),
            {static_cast<float>(cx - half_width), static_cast<float>(cy - half_height),
             static_cast<float>(cx + half_width), static_cast<float>(cy + half_height)}};
}

// Whether a band label's box stands clear: inside the frame, off the lines
// and labels of the board (the trace, a tick, a mark, another label).
bool clear_band_label(const BandLabel& l) {
    return inside_frame(hodograph_box(), l.box) && !nimbo::meets_board(l.box.grown(kOffLines));
}

// The band label across the wind on the side the trace turns from, or,
// where that box is not clear, the first clear one of the other sides,
// turning by an eighth, then the same a few pixels further out; where a
// trace crowds its turn (against the frame), the clear place whose box
// lies nearest the point, within sixty pixels. False where none is clear.
bool free_band_label(int32_t x, int32_t y, double ux, double uy, int32_t n, BandLabel& out) {
    for (const float further : {0.0f, 3.0f, 6.0f, 10.0f})
        for (const int32_t k : {0, 4, 1, -1, 3, -3, 2, -2}) {
            const double a = k * std::numbers::pi / 4, c = std::cos(a), s = std::sin(a);
            const double vx = c * ux - s * uy, vy = s * ux + c * uy;
            BandLabel l = band_label_point(x, y, vx, vy, n);
            const auto dx = static_cast<float>(further * vx), dy = static_cast<float>(further * vy);
            l.x += dx;
            l.y += dy;
            l.box = {l.box.x0 + dx, l.box.y0 + dy, l.box.x1 + dx, l.box.y1 + dy};
            if (!clear_band_label(l)) continue;
            out = l;
            return true;
        }
    // Every place of the box a pixel apart, nearest first.
    constexpr float kReach = 60;
    const BandLabel base = band_label_point(x, y, ux, uy, n);
    const float w = base.box.x1 - base.box.x0, h = base.box.y1 - base.box.y0;
    const auto px = static_cast<float>(x), py = static_cast<float>(y);
    std::vector<std::pair<float, nimbo::PixelPoint>> places;
    for (float y0 = py - kReach - h; y0 <= py + kReach; y0 += 1)
        for (float x0 = px - kReach - w; x0 <= px + kReach; x0 += 1) {
            const float dx = std::max({x0 - px, 0.0f, px - x0 - w});
            const float dy = std::max({y0 - py, 0.0f, py - y0 - h});
            const float d = std::hypot(dx, dy);
            if (d <= kReach) places.push_back({d, {x0, y0}});
        }
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, corner] : places) {
        const float dx = corner.x - base.box.x0, dy = corner.y - base.box.y0;
        BandLabel l{base.x + dx, base.y + dy, {corner.x, corner.y, corner.x + w, corner.y + h}};
        if (!clear_band_label(l)) continue;
        out = l;
        return true;
    }
    return false;
}

// The trace's points in pixels, a level each: false for a level with no
// wind.
struct TracePoint {
    float x = 0, y = 0;
    bool placed = false;
};
std::vector<TracePoint> trace_points(std::span<const float> DIR, std::span<const float> SPD,
                                     std::size_t levels) {
    std::vector<TracePoint> out(levels);
    for (std::size_t j = 0; j < levels; ++j) {
        int32_t ix = 0, iy = 0;
        if (is_snd_missing(DIR[j]) || is_snd_missing(SPD[j]) || !HODO_TO_PIX(DIR[j], SPD[j], ix, iy))
            continue;
        out[j] = {static_cast<float>(ix), static_cast<float>(iy), true};
    }
    return out;
}

// Calls segment(from, to, x1, y1, x2, y2) for each piece of the trace
// between two placed points that lies inside the frame, cut at it.
template <class Segment>
void each_trace_segment(const std::vector<TracePoint>& points, const Box& frame, Segment segment) {
    const TracePoint* last = nullptr;
    for (const TracePoint& p : points) {
        if (!p.placed) continue;
        if (last) {
            float x1 = last->x, y1 = last->y, x2 = p.x, y2 = p.y;
            if (clip_to(frame, x1, y1, x2, y2)) segment(*last, p, x1, y1, x2, y2);
        }
        last = &p;
    }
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
    // The whole trace, cut at the frame, goes on the board first: no band
    // label is printed over a later part of it.
    const Box frame = hodograph_box();
    const std::vector<TracePoint> points = trace_points(DIR, SPD, levels);
    each_trace_segment(
        points, frame,
        [](const TracePoint&, const TracePoint&, float x1, float y1, float x2, float y2) {
            const std::array<nimbo::PixelPoint, 2> piece{{{x1, y1}, {x2, y2}}};
            nimbo::LABEL_BOARD.add_line(piece);
        });
    nimbo::DiagramPath trace;
    bool at_last = false; // the pen stands at the end of the last piece
    // A piece of the trace in a band's colour, as far as it lies in the frame.
    const auto piece = [&](float xa, float ya, float xb, float yb, int32_t b) {
        IGrColourN(nimbo::wind_band_rgb(b));
        clipped_piece(trace, frame, xa, ya, xb, yb, at_last);
    };
    // A band's label beside the trace's point (x, y) where the band begins,
    // across the wind; it moved the pen. False where it found no room.
    const auto label = [&](float x, float y, float direction, int32_t b) {
        if (!frame.holds(x, y)) return false;
        const int32_t rgb = nimbo::wind_band_rgb(b);
        nimbo::LYRCLR.hodograph_text_rgb = rgb;
        const float a = reduced(direction - 90) * 0.017453292f;
        const std::string_view text = kBands[static_cast<std::size_t>(b)];
        BandLabel l;
        if (free_band_label(static_cast<int32_t>(x), static_cast<int32_t>(y), sx * std::sin(a),
                            -sy * std::cos(a), static_cast<int32_t>(text.size()), l)) {
            nimbo::clear_diagram_box(l.box,
                                     nimbo::hodograph_rgb(nimbo::HodographColour::background));
            nimbo::LABEL_BOARD.add_box(l.box);
            nimbo::DrawStatus status;
            IGrColourN(rgb);
            GSSPCL(3, 2, status);
            IGrPenAttributes(1);
            ITXSY(3, 0, -1, 0, 0, 0, l.x, l.y, text, static_cast<int32_t>(text.size()), status);
            nimbo::ignore_status(status); // the kernel's routines hand back no failure
            IGrPenAttributes(3);
            at_last = false;
            return true;
        }
        at_last = false;
        return false;
    };
    // Each band's label stands where the trace reaches its height, and the
    // trace takes the band's colour from there: between two levels across
    // one or more bands' bottoms (3, 6, 9 and 12 km), at the heights' points
    // along the piece, the heights taken linearly between the levels. A
    // band whose first level lies outside the frame has its label at the
    // first level inside it, as has a level with no height.
    static constexpr std::array<float, 4> kBottoms{3000, 6000, 9000, 12000};
    int32_t band = -1;     // the band of the last point
    bool label_due = true; // a band's label not yet placed
    const TracePoint* last = nullptr;
    float last_z = 0, last_dir = 0;
    for (std::size_t j = 0; j < levels; ++j) {
        const int32_t b = nimbo::wind_band(Z[j]);
        if (b != band && band >= 0) label_due = true;
        const TracePoint& p = points[j];
        if (!p.placed) {
            band = b;
            continue;
        }
        const bool heights = last && !is_snd_missing(Z[j]) && !is_snd_missing(last_z) &&
                             Z[j] > last_z && b > band && band >= 0;
        // The start of the piece drawn in the point's band.
        float xa = last ? last->x : p.x, ya = last ? last->y : p.y;
        if (heights) {
            // Up through the bottoms of the bands between.
            for (int32_t k = band; k < b; ++k) {
                const float t = (kBottoms[static_cast<std::size_t>(k)] - last_z) / (Z[j] - last_z);
                const float xq = last->x + t * (p.x - last->x), yq = last->y + t * (p.y - last->y);
                piece(xa, ya, xq, yq, k);
                label_due = !label(xq, yq, t < 0.5f ? last_dir : DIR[j], k + 1);
                xa = xq, ya = yq;
            }
            piece(xa, ya, p.x, p.y, b);
        } else if (last) {
            piece(last->x, last->y, p.x, p.y, b);
        } else if (frame.holds(p.x, p.y)) {
            trace.move(p.x, p.y);
            at_last = true;
        }
        // A band whose colour begins outside the frame has its label where
        // its piece comes into the frame; one with no room where its colour
        // begins stands by the first level after it that has some.
        if (label_due) {
            float x1 = xa, y1 = ya, x2 = p.x, y2 = p.y;
            if (last && !frame.holds(xa, ya) && clip_to(frame, x1, y1, x2, y2))
                label_due = !label(x1, y1, DIR[j], b);
            if (label_due && frame.holds(p.x, p.y)) label_due = !label(p.x, p.y, DIR[j], b);
        }
        band = b;
        last = &p;
        last_z = Z[j];
        last_dir = DIR[j];
    }
    IGrPenAttributes(1);
    IGrColourN(found);
    nimbo::LYRCLR.hodograph_text = false;
}
