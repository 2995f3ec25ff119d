/*
 * Draws lines built from a repeating table pattern, and labelled symbols at map positions. DSPLN
 * puts its own line and fill attributes in force, smooths the points and, for types other than 24
 * and 25, goes through ISPLN, which cuts the line at the device window, to IPATLN. There a
 * PatternWalk must be used in a fixed order: lengths() reads the pieces, fit() stretches them to
 * the run, walk() draws them. All of it reads the shared DRWBLK record, so the attributes must be
 * set first. GSPCL stands apart and only places symbols and one label.
 */
#include "graphics/special_lines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/state/panels.h"
#include "graphics/attributes.h"
#include "graphics/fill.h"
#include "graphics/polyline.h"
#include "graphics/primitives.h"
#include "graphics/raster.h"
#include "graphics/records.h"
#include "graphics/stroke_text.h"
#include "graphics/symbols.h"
#include "graphics/wind.h"
#include "kit/strings.h"
#include "kit/surface.h"

namespace {

using nimbo::DRWBLK;
using nimbo::VIEWPT;

// A table length of this size or more is used as it stands, without the scale; when the first
// piece has one, fit() leaves the whole pattern unfitted.
constexpr int32_t kUnscaled = 1000000;
constexpr double kDegreesPerRadian = 57.2957763671875;

int32_t nearest(double v) {
    return nimbo::round_pixel(v);
}

struct Point {
    double x = 0, y = 0;
};

double distance(const Point& a, const Point& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

Point rounded(const Point& p) {
    return {double(nearest(p.x)), double(nearest(p.y))};
}

// Line and gap pieces: the ones stretched to fit the run.
bool stretches(int32_t kind) {
    return kind == 0 || kind == 1;
}

// Kinds drawn as a gap inside the line.
bool acts_as_gap(int32_t kind) {
    // Kinds 7 and 8 leave a gap here; as the last piece they also make IPATLN put an arrow head on
    // the run.
    return kind == 0 || kind == 7 || kind == 8 || kind > 17;
}

// One walk of a pattern entry along a run.
class PatternWalk {
  public:
    // The entry is a row index from 0, not the type number; a negative direction swaps the side on
    // which arcs and hooks lie.
    PatternWalk(int32_t entry, int32_t direction) : entry_(entry), w_(direction) {}

    // Piece lengths of the entry; false when it draws nothing.
    bool lengths() {
        const double scale = double(DRWBLK.PATSCL) * DRWBLK.SLNSIZ;
        for (int32_t j = 0; j < nimbo::DrwBlk::kPieces; ++j) {
            const int32_t v = DRWBLK.PATLEN[entry_][j];
            len_[j] = v >= kUnscaled ? double(v) : v * scale;
            const int32_t code = DRWBLK.PATCOD[entry_][j];
            // Splits the code into kind and parameter: -305 gives kind 5 and parameter -3, since
            // division truncates toward zero and the sign stays with the parameter.
            kind_[j] = std::abs(code) % 100;
            param_[j] = code / 100;
            // Counts up to the last piece with a length, so a zero length in between stays part of
            // the pattern.
            if (len_[j] != 0) pieces_ = j + 1;
        }
        // A true result also means pieces_ is at least 1, which fit() and last_kind() need to
        // index the last piece.
        return len_[0] != 0;
    }

    // Fits the pattern to a run of length T; false when it must be drawn
    // plain.
    bool fit(double T) {
        // Only the length used for fitting gets shorter; walk() still follows the run to its end.
        if (kind_[pieces_ - 1] == 8) T -= 12.0 * DRWBLK.PATSCL * DRWBLK.SLNSIZ;
        if (DRWBLK.PATLEN[entry_][0] >= kUnscaled) return T > 0;
        int32_t lines = 0;
        for (int32_t j = 0; j < pieces_; ++j)
            lines += stretches(kind_[j]);
        double P = 0, R = 0;
        // The divisions add up: a pattern of one 60 pixel line on a run of 20 becomes 60, 30, then
        // 10, and fits twice. Pieces other than lines and gaps keep their size, so the number of
        // tries is bounded by PATSCL.
        for (int32_t m = 1;; ++m) {
            if (m - 1 > 5 * DRWBLK.PATSCL) return false;
            for (int32_t j = 0; j < pieces_; ++j)
                if (stretches(kind_[j])) len_[j] /= m;
            P = 0;
            for (int32_t j = 0; j < pieces_; ++j)
                P += len_[j];
            // Guards the division below against a pattern without length.
            if (!(P > 0)) return false;
            R = std::trunc(T / P);
            if (R != 0) break;
        }
        if (R < 0) return false;
        // Spreads the remainder so that R repeats fill T. With T = 100 and P = 30, R is 3 and 10
        // pixels are left; two stretching pieces each gain 10 / 3 / 2 = 1.67. Without stretching
        // pieces, all are scaled alike.
        for (int32_t j = 0; j < pieces_; ++j) {
            if (lines == 0)
                len_[j] = len_[j] / P * (T / R);
            else if (stretches(kind_[j]))
                len_[j] += ((T - P * R) / R) / lines;
        }
        return true;
    }

    void walk(const std::vector<Point>& run);
    int32_t last_kind() const { return kind_[pieces_ - 1]; }

  private:
    // The colour of piece j by the entry's position; -1: none selected.
    int32_t colour(int32_t j) const {
        const nimbo::LyrClr& c = nimbo::LYRCLR;
        // The cases are table positions counted from 1, so moving an entry within the table
        // changes its colour.
        switch (entry_ + 1) {
        case 25:
            return DRWBLK.PATCLR[entry_][j] == 1 ? c.warm_front_rgb : c.cold_front_rgb;
        case 28:
            return c.warm_front_rgb;
        case 31:
            return c.cold_front_rgb;
        case 34:
            return c.occluded_front_rgb;
        default:
            return -1;
        }
    }
    // A colour of -1 leaves the caller's colour in force.
    static void select(int32_t rgb) {
        if (rgb >= 0) IGrColourN(rgb);
    }
    // Leaves the buffer filled; whoever starts a new stroke must reset it.
    void draw_buffer() {
        std::vector<int32_t> x, y;
        x.reserve(buffer_.size());
        y.reserve(buffer_.size());
        for (const Point& p : buffer_) {
            x.push_back(nearest(p.x));
            y.push_back(nearest(p.y));
        }
        nimbo::DrawStatus st;
        ILINE(x, y, st);
        nimbo::ignore_status(st); // the kernel's routines hand back no failure
    }
    // A line piece in a colour of its own first draws what the buffer holds
    // in the colour before it (once per piece).
    void colour_change(int32_t j) {
        if (changed_) return;
        changed_ = true;
        // The pattern repeats, so the piece before the first is the last one.
        const int32_t before = colour(j == 0 ? pieces_ - 1 : j - 1);
        if (before == colour(j)) return;
        select(before);
        if (buffer_.size() > 1) draw_buffer();
        buffer_.assign(1, buffer_.back());
        select(colour(j));
    }
    void draw_piece(int32_t j, const Point& p0, const Point& e);

    int32_t entry_, w_;
    int32_t pieces_ = 0;
    std::array<double, nimbo::DrwBlk::kPieces> len_{};
    std::array<int32_t, nimbo::DrwBlk::kPieces> kind_{}, param_{};
    // Points of the line stroke being gathered, beginning where an earlier piece ended.
    std::vector<Point> buffer_;
    // has_start_ is set once a piece other than a line has passed a bend of the run; start_ then
    // keeps where it began. Both flags are cleared at the end of each piece.
    bool has_start_ = false, changed_ = false;
    Point start_;
};

void line_between(std::initializer_list<Point> pts) {
    std::vector<int32_t> x, y;
    for (const Point& p : pts) {
        x.push_back(nearest(p.x));
        y.push_back(nearest(p.y));
    }
    nimbo::DrawStatus st;
    ILINE(x, y, st);
    nimbo::ignore_status(st); // the kernel's routines hand back no failure
}

// Draws piece j ending at e. p0 is only the start of the current straight part, so shapes are
// measured from S, the point where the piece really began.
void PatternWalk::draw_piece(int32_t j, const Point& p0, const Point& e) {
    const int32_t kind = kind_[j], s = param_[j];
    const Point S = has_start_ ? start_ : p0;
    const int32_t sx = VIEWPT.xdir, sy = VIEWPT.ydir;
    nimbo::DrawStatus st;
    std::array<float, 4> ends;
    // The buffer keeps its points, so a following line piece of the same colour continues the
    // stroke through the joint.
    if (kind == 1) {
        colour_change(j);
        buffer_.push_back(e);
        draw_buffer();
        return;
    }
    if (acts_as_gap(kind)) {
        buffer_.assign(1, e);
        return;
    }
    if (kind == 2 || kind == 3) {
        // The centre lies half the piece length along the chord. On a bend the chord is shorter:
        // with length 10 and chord 8, the centre is 5 from S and 3 from e.
        const double r = len_[j] / 2, chord = distance(S, e);
        const double f = chord > 0 ? r / chord : 0;
        const Point m{S.x + f * (e.x - S.x), S.y + f * (e.y - S.y)};
        IARC(nearest(m.x), nearest(m.y), float(r), float(r), std::abs(s), 0, 360, ends, kind == 3,
             false, st);
        nimbo::ignore_status(st); // the kernel's routines hand back no failure
        buffer_.assign(1, e);
        return;
    }
    if (kind == 4 || kind == 5 || kind == 6 || (kind >= 13 && kind <= 15)) {
        const Point m{(S.x + e.x) / 2, (S.y + e.y) / 2};
        const double r = distance(S, e) / 2;
        // The direction signs turn device pixels into angles with x to the right and y upward,
        // whichever way the device counts.
        const double theta = std::atan2((e.y - m.y) * sy, (e.x - m.x) * sx) * kDegreesPerRadian;
        // The sign of the parameter picks the side of the line, and a walk against the direction
        // flips it. A half circle runs from e at theta to S at theta + 180 or theta - 180.
        int32_t sigma = s >= 0 ? 1 : -1;
        if (w_ < 0) sigma = -sigma;
        double a1 = theta, a2 = theta + 180.0 * sigma;
        // Kind 15 spans 240 degrees, centred on e for a positive sigma and on S for a negative
        // one.
        if (kind == 15) {
            a1 = sigma > 0 ? theta - 120 : theta - 300;
            a2 = sigma > 0 ? theta + 120 : theta - 60;
        } else if (kind == 14) {
            a1 = theta - 45.0 * sigma;
            a2 = a1 + 270.0 * sigma;
        } else if (kind == 13) {
            a2 = theta + 90.0 * sigma;
        }
        IARC(nearest(m.x), nearest(m.y), float(r), float(r), std::abs(s), float(a1), float(a2),
             ends, kind == 5, kind == 6, st);
        nimbo::ignore_status(st); // the kernel's routines hand back no failure
        if (kind == 5 || kind == 15) line_between({S, e});
        // After kinds 13 and 14 the buffer keeps its earlier points, so a line piece that follows
        // is joined straight across the arc's chord.
        if (kind != 13 && kind != 14) buffer_.assign(1, e);
        return;
    }
    // Box pieces: the box of half width h around the chord S-E.
    const double h = std::abs(s) * double(DRWBLK.PATSCL) * DRWBLK.SLNSIZ;
    const double theta = std::atan2((e.y - S.y) * sy, (e.x - S.x) * sx);
    // alpha points to the left of the direction of travel and beta to the right. From S (10, 20)
    // to e (18, 20) with h = 3 and both signs 1, q1 to q4 are (10, 23), (10, 17), (18, 17) and
    // (18, 23).
    const double alpha = theta + 1.5707964, beta = theta - 1.5707964;
    const Point q1{S.x + h * std::cos(alpha) * sx, S.y + h * std::sin(alpha) * sy};
    const Point q2{S.x + h * std::cos(beta) * sx, S.y + h * std::sin(beta) * sy};
    const Point q3{e.x + h * std::cos(beta) * sx, e.y + h * std::sin(beta) * sy};
    const Point q4{e.x + h * std::cos(alpha) * sx, e.y + h * std::sin(alpha) * sy};
    switch (kind) {
    case 9:
        line_between({q1, q3});
        line_between({q2, q4});
        break;
    case 10:
        line_between({q1, q2, q3, q4, q1});
        break;
    case 11: {
        const int32_t fx[5] = {nearest(q1.x), nearest(q2.x), nearest(q3.x), nearest(q4.x),
                               nearest(q1.x)};
        const int32_t fy[5] = {nearest(q1.y), nearest(q2.y), nearest(q3.y), nearest(q4.y),
                               nearest(q1.y)};
        IFILL(fx, fy, st);
        ignore_status(st); // the outline is drawn over it either way
        line_between({q1, q2, q3, q4, q1});
        break;
    }
    case 12: {
        // The hook turns to the right of travel for a positive direction and to the left
        // otherwise.
        const Point corner = w_ > 0 ? q3 : q4;
        // After a bend, p0 is the last vertex passed, so the line goes through it instead of
        // cutting the corner.
        if (has_start_)
            line_between({S, p0, e, corner});
        else
            line_between({p0, e, corner});
        break;
    }
    case 16:
        line_between({q1, q4});
        line_between({q2, q3});
        break;
    case 17:
        line_between({q1, q4});
        line_between({q2, q3});
        line_between({q2, q4});
        break;
    default:
        break;
    }
    buffer_.assign(1, e);
}

// Follows the run with p0 as the current position, rest as the length left in piece j and d as the
// length left in the segment. The run must not be empty. A shape still unfinished at the end of
// the run is not drawn.
void PatternWalk::walk(const std::vector<Point>& run) {
    buffer_.assign(1, run[0]);
    Point p0 = run[0];
    int32_t j = 0;
    double rest = len_[0];
    has_start_ = changed_ = false;
    select(colour(0));
    // Pieces ended without moving on: a whole pattern of them means the
    // pieces are too short to leave the point, and the walk stops.
    int32_t idle = 0;
    for (std::size_t i = 1; i < run.size(); ++i) {
        const Point p1 = run[i];
        double d = distance(p0, p1);
        while (d > 0) {
            select(colour(j));
            // The tolerance ends a piece at a vertex it would pass by less than 0.005 pixel,
            // instead of carrying a sliver into the next segment.
            if (rest - d < 0.005) {
                const Point e{p0.x + rest / d * (p1.x - p0.x), p0.y + rest / d * (p1.y - p0.y)};
                draw_piece(j, p0, e);
                const int32_t kind = kind_[j];
                // Lines and gaps go on from a whole pixel, so what follows joins the drawn end;
                // shapes go on from the exact point.
                const Point next = stretches(kind) || acts_as_gap(kind) ? rounded(e) : e;
                const double moved = distance(p0, next);
                idle = moved > 0 ? 0 : idle + 1;
                d = rest == d ? 0 : d - moved;
                j = j + 1 == pieces_ ? 0 : j + 1;
                has_start_ = changed_ = false;
                rest = len_[j];
                p0 = next;
                // A piece of 0.3 pixel can round back to its start and leave d unchanged, so the
                // loop would not end. With two pieces, the third idle one in a row stops the walk.
                if (idle > pieces_) return;
            } else {
                // The piece goes on past this vertex: a line takes the vertex into its stroke,
                // while a shape only remembers where it began.
                if (kind_[j] == 1) {
                    colour_change(j);
                    buffer_.push_back(p1);
                } else if (!has_start_) {
                    has_start_ = true;
                    start_ = p0;
                }
                rest -= d;
                d = 0;
                p0 = p1;
            }
        }
    }
    // Draws a line piece that the end of the run cut short.
    if (buffer_.size() > 1) draw_buffer();
}

// The run drawn plain in colour 0.
void plain(std::span<const int32_t> ix, std::span<const int32_t> iy) {
    IGrColourN(0);
    nimbo::DrawStatus st;
    ILINE(ix, iy, st);
    nimbo::ignore_status(st); // the kernel's routines hand back no failure
}

} // namespace

void GSPCL(std::span<const float> lat, std::span<const float> lon, float, float value, int32_t n,
           float kind, nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    n = static_cast<int32_t>(
        std::min<std::size_t>(std::max(n, 0), std::min(lat.size(), lon.size())));
    // The label below needs a last point, so an empty list must stop here.
    if (n < 1) return;
    PNLBLK.map_IXWST = PNLBLK.keep.IXWST;
    PNLBLK.map_IYSTH = PNLBLK.keep.IYSTH;
    // The label: the value truncated to a whole number, "(I5)", left
    // justified.
    const double whole = std::trunc(double(value));
    // The range is checked before the conversion because a NaN or a huge value has no defined
    // integer result. 1012.7 gives "1012", and -3.9 gives "-3".
    std::string field = std::isfinite(whole) && std::fabs(whole) < 1e9
                            ? fmt_i(static_cast<long long>(whole), 5)
                            : std::string(5, '*');
    field.resize(12, ' ');
    IJustifyString(field, 'L');
    const auto length = static_cast<int32_t>(len_trim(field));

    std::vector<float> x(n), y(n), codes(n, kind);
    std::vector<int32_t> offsets(n, 0);
    for (int32_t i = 0; i < n; ++i)
        lat_lon_pixel(lat[i], lon[i], x[i], y[i]);
    DSPCL(n, codes, x, y, offsets, offsets, status);
    ITXSY(3, 0, 0, -3, -10, 0, x[n - 1], y[n - 1], field, length, status);
    status = nimbo::kNoFailure;
}

void DSPLN(std::span<const float> x, std::span<const float> y, nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    DrwBlk& d = DRWBLK;
    // Set before the width test, so the density changes even when nothing is drawn.
    d.SMODNS = 1.0f;
    if (d.SLNWID < 1) return;
    // Kept because the calls below replace the attributes in force, which later drawing by the
    // caller relies on.
    const int32_t type = d.LINTYP, type_flag = d.LINHWF, width = d.LINWID, width_flag = d.WIDHWF;
    const float fill_size = d.FILSIZ;
    const int32_t fill_type = d.FILTYP;
    int32_t a, b, c, e;
    float fs;
    // Line pieces end in ILINE, which dashes by the line type in force; the caller's type would
    // break up the pieces themselves.
    DSLINE(1, 0, d.SLNWID, 0, a, b, c, e, status);
    DSFILL(1.0f, 1, fs, a, status);
    smoothed_pixels(x, y, [&](std::span<const int32_t> ix, std::span<const int32_t> iy) {
        if (d.SLNTYP == 24 || d.SLNTYP == 25)
            IKINK(ix, iy, status);
        else
            ISPLN(ix, iy, status);
    });
    DSLINE(type, type_flag, width, width_flag, a, b, c, e, status);
    // Written back directly as well, so the record holds exactly the saved values whatever DSLINE
    // made of them.
    d.LINTYP = type, d.LINHWF = type_flag, d.LINWID = width, d.WIDHWF = width_flag;
    d.FILSIZ = fill_size;
    d.FILTYP = fill_type;
    status = nimbo::kNoFailure;
}

void ISPLN(std::span<const int32_t> ix, std::span<const int32_t> iy, nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    if (std::min(ix.size(), iy.size()) < 2) return;
    // Each run is fitted by itself, so the pattern starts afresh wherever the line enters the
    // window again.
    nimbo::cut_runs(ix, iy, [&](std::span<const int32_t> rx, std::span<const int32_t> ry) {
        IPATLN(rx, ry, status);
    });
    status = nimbo::kNoFailure;
}

void IPATLN(std::span<const int32_t> ix, std::span<const int32_t> iy, nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    const std::size_t n = std::min(ix.size(), iy.size());
    if (n < 2) return;
    int32_t entry = -1;
    for (int32_t k = 0; k < DrwBlk::kPatterns && entry < 0; ++k)
        if (DRWBLK.PATTYP[k] == DRWBLK.SLNTYP) entry = k;
    // A type that is not in the table draws nothing, unlike a pattern that cannot be fitted, which
    // is drawn plain.
    if (entry < 0) return;

    std::vector<Point> run(n);
    // Below type 900 a negative direction turns the points round and the walk then counts as
    // forward. From 900 on the points keep their order and w stays negative, which swaps sides and
    // moves the arrow head to the first point.
    const bool reverse = DRWBLK.SLNDIR < 0 && DRWBLK.SLNTYP < 900;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t k = reverse ? n - 1 - i : i;
        run[i] = {double(ix[k]), double(iy[k])};
    }
    const int32_t w = reverse ? 1 : DRWBLK.SLNDIR;

    PatternWalk walk(entry, w);
    if (!walk.lengths()) return;
    double T = 0;
    for (std::size_t i = 1; i < n; ++i)
        T += distance(run[i - 1], run[i]);
    if (!walk.fit(T)) {
        plain(ix.first(n), iy.first(n));
        return;
    }
    walk.walk(run);

    const int32_t last = walk.last_kind();
    if (last != 7 && last != 8) return;
    const Point p = w >= 0 ? run[n - 1] : run[0];
    const Point q = w >= 0 ? run[n - 2] : run[1];
    // Two equal points give no direction for the head.
    if (p.x == q.x && p.y == q.y) return;
    // The head points outward along the last segment: from q (10, 10) to p (20, 20) with both
    // signs 1, the angle is 45 degrees.
    const float angle = static_cast<float>(
        std::atan2((p.y - q.y) * VIEWPT.ydir, (p.x - q.x) * VIEWPT.xdir) * kDegreesPerRadian);
    const WindTypes types{last == 7 ? 1 : 2, 0, 0};
    IARRW(nearest(p.x), nearest(p.y), 0, angle, types, 0, 1.5f * DRWBLK.SLNSIZ * DRWBLK.AHDBAS,
          status);
    status = nimbo::kNoFailure;
}
