/*
 * Draws wind barbs and wind arrows in device pixels. The G level turns each wind direction to the
 * map through XDDROTUV and hands the winds one by one to the D level, which sets the sizes in
 * DRWBLK, converts the compass direction to an angle counted from the x axis and calls IBARB or
 * IARRW. These lay the figure out along a staff in a Frame, blank the ground beneath it if the
 * type asks for that, and then draw. Winds with a missing speed or direction are dropped in
 * each_wind, and types, base sizes and colours come from DRWBLK.
 */
#include "graphics/wind.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/grid/missing.h"
#include "graphics/fill.h"
#include "graphics/primitives.h"
#include "graphics/raster.h"
#include "graphics/records.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/surface.h"

namespace {

using nimbo::DRWBLK;
using nimbo::VIEWPT;

constexpr double kRad = std::numbers::pi / 180;

int32_t nearest(double v) {
    return nimbo::round_pixel(v);
}

// A station or wind value within 0.1 of kReportMissing is missing; a value
// that is no number counts as missing too.
bool missing(float v) {
    return !std::isfinite(v) || std::fabs(v - nimbo::kReportMissing) < 0.1f;
}

// Corrects by a single turn, so the input must lie within one turn of the range: -30 becomes 330
// and 370 becomes 10. Both 0 and 360 pass unchanged.
float into_turn(float a) {
    if (a < 0)
        a += 360;
    else if (a > 360)
        a -= 360;
    return a;
}

// The type digits of a barb or arrow type code and width.
WindTypes type_digits(int32_t code, int32_t width) {
    // Code 213 gives 3, 1 and 2. A digit out of range, 0 included, falls back to 1.
    int32_t t1 = code % 10, t2 = (code / 10) % 10, t3 = (code / 100) % 10;
    if (t1 < 1 || t1 > 4) t1 = 1;
    if (t2 < 1 || t2 > 3) t2 = 1;
    if (t3 < 1 || t3 > 2) t3 = 1;
    // Types 3 and 4 are 1 and 2 with a blank box beneath. A width of 100 or more drops the box and
    // keeps the choice between open and filled.
    if (width >= 100 && t1 >= 3) t1 -= 2;
    return {t1, t2, t3};
}

// The device pixel at distance a along and b across the direction theta
// (radians) from an origin.
struct Frame {
    // c and s are the cosine and sine of theta. With theta 90 degrees and both axis directions 1,
    // px(10, 2) is x - 2 and py(10, 2) is y + 10: positive b lies to the left of the direction.
    int32_t x, y;
    double c, s;
    int32_t px(double a, double b) const { return x + VIEWPT.xdir * nearest(a * c - b * s); }
    int32_t py(double a, double b) const { return y + VIEWPT.ydir * nearest(a * s + b * c); }
};

// A blank box in the background colour, a along and b across the staff.
void blank_box(const Frame& f, double a1, double a2, double b1, double b2) {
    // The first corner is repeated at the end to close the outline.
    const int32_t x[5] = {f.px(a1, b1), f.px(a1, b2), f.px(a2, b2), f.px(a2, b1), f.px(a1, b1)};
    const int32_t y[5] = {f.py(a1, b1), f.py(a1, b2), f.py(a2, b2), f.py(a2, b1), f.py(a1, b1)};
    nimbo::DrawStatus st;
    // The background colour stays selected, so the caller has to choose its drawing colour after
    // this call.
    IGrColourN(nimbo::CLRSTA.background_rgb);
    IFILL(x, y, st);
    nimbo::ignore_status(st); // the kernel's routines hand back no failure
}

void polyline(std::span<const int32_t> x, std::span<const int32_t> y, bool fill) {
    nimbo::DrawStatus st;
    if (fill)
        IFILL(x, y, st);
    else
        ILINE(x, y, st);
    nimbo::ignore_status(st); // the kernel's routines hand back no failure
}

// The winds of one call that are drawn: x, y, speed and direction each.
template <class Draw>
void each_wind(int32_t count, std::span<const float> x, std::span<const float> y,
               std::span<const float> speed, std::span<const float> direction, Draw draw) {
    // The count is raised to 0 before the cast, since a negative one would become a huge unsigned
    // number.
    const std::size_t n = std::min(
        {std::size_t(std::max(count, 0)), x.size(), y.size(), speed.size(), direction.size()});
    for (std::size_t i = 0; i < n; ++i)
        if (!missing(speed[i]) && !missing(direction[i]))
            draw(i, x[i], y[i], speed[i], direction[i]);
}

} // namespace

// Normalises direction and speed in the caller's variables, a negative speed becoming 0, and
// derives the map direction and the components from them.
void XDDROTUV(int32_t, float longitude, float& direction, float& speed, float& turned_direction,
              float& u, float& v) {
    using namespace nimbo;
    const float o = into_turn(-NAVBLK.GLONVT);
    const float l = into_turn(-longitude);
    direction = into_turn(direction);
    if (speed < 0) speed = 0;
    const std::string_view word = NAVBLK.IPJTYP.view();
    if (word == "NPST") {
        // Turns by the distance from the map's central meridian. GLONVT -100 and longitude -90
        // give o 100 and l 90, so direction 270 becomes 280. The sum is not brought back into one
        // turn, which makes no difference to the sines and cosines taken of it later.
        turned_direction = o + (direction - l);
    } else {
        // The three projections named here leave the direction as it is. Another one is logged and
        // then treated the same way.
        if (word != "NLCC" && word != "MERC" && word != "LTLN")
            runlog::line("XDDROTUV: " + std::string(word) + " projection is not supported");
        turned_direction = direction;
    }
    // The direction is where the wind comes from, hence the minus signs: speed 10 from 270 degrees
    // gives u 10 and v 0.
    u = -speed * std::sin(turned_direction * float(kRad));
    v = -speed * std::cos(turned_direction * float(kRad));
}

void GBARB(int32_t count, std::span<const float> x, std::span<const float> y, float latitude,
           float longitude, std::span<const float> speed, std::span<const float> direction,
           nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    each_wind(count, x, y, speed, direction,
              [&](std::size_t, float px, float py, float s, float d) {
                  float turned = d, u = 0, v = 0;
                  XDDROTUV(1, longitude, d, s, turned, u, v);
                  // The sign carries the hemisphere to DBARB. It has to be set after XDDROTUV,
                  // which would cut a negative speed to 0.
                  if (latitude < 0) s = -s;
                  nimbo::DrawStatus st;
                  DBARB(1, {&px, 1}, {&py, 1}, {&s, 1}, {&turned, 1}, st);
                  nimbo::ignore_status(st); // the kernel's routines hand back no failure
              });
}

void GARRW(int32_t count, std::span<const float> x, std::span<const float> y, float,
           std::span<const float> longitude, std::span<const float> speed,
           std::span<const float> direction, nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    each_wind(count, x, y, speed, direction,
              [&](std::size_t i, float px, float py, float s, float d) {
                  // each_wind does not know the longitudes, so a wind without one is skipped here.
                  if (i >= longitude.size()) return;
                  float turned = d, u = 0, v = 0;
                  XDDROTUV(1, longitude[i], d, s, turned, u, v);
                  nimbo::DrawStatus st;
                  DARRW(1, {&px, 1}, {&py, 1}, {&s, 1}, {&turned, 1}, st);
                  nimbo::ignore_status(st); // the kernel's routines hand back no failure
              });
}

void DBARB(int32_t count, std::span<const float> x, std::span<const float> y,
           std::span<const float> speed, std::span<const float> direction, nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    const WindTypes types = type_digits(DRWBLK.BRBTYP, DRWBLK.BRBWID);
    DRWBLK.BRBSIZ = 2.2f;
    // IBARB reads SKYSIZ for the radius of the station circle, so it must be set before the winds
    // are drawn.
    DRWBLK.SKYSIZ = 2.2f;
    const float size = DRWBLK.BRBBAS * 2.2f;
    // Written as a negation so that a size that is no number stops here too.
    if (!(size > 0)) return;
    each_wind(
        count, x, y, speed, direction, [&](std::size_t, float px, float py, float s, float d) {
            // Takes the hemisphere back out of the sign; the speed itself goes on as a magnitude.
            const int32_t hemisphere = nearest(s) < 0 ? -1 : 1;
            // Compass degrees run clockwise from north, the angle counterclockwise from the x
            // axis. The staff points to where the wind comes from: 270 gives -180, to the left.
            IBARB(nearest(px), nearest(py), std::fabs(s), 90 - d, hemisphere, types, size, status);
        });
    status = nimbo::kNoFailure;
}

void DARRW(int32_t count, std::span<const float> x, std::span<const float> y,
           std::span<const float> speed, std::span<const float> direction, nimbo::DrawStatus& status) {
    status = nimbo::kNoFailure;
    const WindTypes types = type_digits(DRWBLK.ARWTYP, DRWBLK.ARWWID);
    DRWBLK.ARWSIZ = 0.7f;
    DRWBLK.SKYSIZ = 2.2f;
    DRWBLK.AHDSIZ = 0.4f;
    const float size = DRWBLK.ARWBAS * 0.7f;
    const float head = DRWBLK.AHDBAS * 0.4f;
    if (!(size > 0)) return;
    each_wind(count, x, y, speed, direction,
              [&](std::size_t, float px, float py, float s, float d) {
                  // Half a turn from the barb's angle, because an arrow points where the wind
                  // goes: 270 gives 0, to the right.
                  IARRW(nearest(px), nearest(py), s, 270 - d, types, size, head, status);
              });
    status = nimbo::kNoFailure;
}

void IBARB(int32_t x, int32_t y, float speed, float angle, int32_t hemisphere,
           const WindTypes& types, float size, nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    const auto [t1, t2, t3] = types;
    double L = size;
    // The unrounded radius of the sky cover circle. With placement digit 3 the staff starts at
    // this distance, and a calm is drawn as a wider ring around the circle.
    const double r0 = 3.5 * DRWBLK.SKYSIZ * DRWBLK.TXTBAS;
    const double rc = t2 == 3 ? 1.8 * r0 : 0.13 * L;
    const double w = 0.15 * L;
    // A calm has no staff: it is a circle, or nothing when the third digit is 2.
    if (speed < 0.5) {
        if (t3 == 2 || pixel_region(x, y) != 0) return;
        if (t1 == 3 || t1 == 4) {
            const double h = 0.5 * w + rc;
            const int32_t bx[4] = {int32_t(x - h), int32_t(x + h), int32_t(x + h), int32_t(x - h)};
            const int32_t by[4] = {int32_t(y - h), int32_t(y - h), int32_t(y + h), int32_t(y + h)};
            IGrColourN(CLRSTA.background_rgb);
            IFILL(bx, by, status);
        }
        IGrColourN(DRWBLK.SPCCLR[0]);
        ICIRC(x, y, static_cast<float>(rc), 40, status);
        status = nimbo::kNoFailure;
        return;
    }
    // Adding 2.5 rounds the speed to the nearest 5. Speed 63 becomes 65.5, which gives one flag,
    // one barb and one half barb, together 65.
    const double s = double(speed) + 2.5;
    const int32_t flags = static_cast<int32_t>(s / 50);
    const int32_t barbs = static_cast<int32_t>((s - 50.0 * flags) / 10);
    const int32_t halves = (static_cast<int64_t>(s) % 10) / 5;
    // Taken before L can grow, so barbs keep their spacing and length on a longer staff.
    const double d = L / 6, f = L / 3;
    // The staff has six places, and a flag takes two. Speed 200 needs eight, so with L 24 and d 4
    // the staff grows to 32.
    if (halves + barbs + 2 * flags > 6) L += (barbs + 2 * flags + halves - 6) * d;

    const double theta = angle * kRad;
    // Digit 3 starts at the station circle, 2 centres the staff on the point, lengthening
    // included, and 1 starts at the point.
    const double offset = t2 == 3 ? r0 : t2 == 2 ? -0.5 * L : 0;
    const Frame origin{x, y, std::cos(theta), std::sin(theta)};
    // The foot is rounded to a pixel first and the rest is measured from it, so that the parts
    // meet.
    const Frame staff{origin.px(offset, 0), origin.py(offset, 0), origin.c, origin.s};
    if (pixel_region(staff.x, staff.y) != 0) return;
    if (t1 == 3 || t1 == 4) {
        // 0.9396926 is the sine of 70 degrees, the lean of the barbs, so f times it is how far
        // they reach sideways. For hemisphere 1 the factors are 2 and 0: the box covers the full
        // reach on the negative side and just the margin on the other.
        const double across = 0.5 * 0.9396926 * f;
        blank_box(staff, -w, L + w, -(std::abs(hemisphere + 1) * across + w),
                  std::abs(hemisphere - 1) * across + w);
    }
    IGrColourN(DRWBLK.SPCCLR[7]);
    const int32_t sx[2] = {staff.x, staff.px(L, 0)}, sy[2] = {staff.y, staff.py(L, 0)};
    ILINE(sx, sy, status);

    // The barbs lean 70 degrees from the staff, clockwise for hemisphere 1 and the other way for
    // -1.
    const double beta = (angle - 70.0 * hemisphere) * kRad;
    // Rounded once for the whole figure, so its barbs come out parallel and equally long.
    const int32_t fx = nearest(f * std::cos(beta)), fy = nearest(f * std::sin(beta));
    const int32_t hx = nearest(d * std::cos(beta)), hy = nearest(d * std::sin(beta));
    const int32_t xd = VIEWPT.xdir, yd = VIEWPT.ydir;
    const bool filled = t1 == 2 || t1 == 4;
    // Counts the places used, from the outer end of the staff inwards.
    int32_t j = 0;
    for (int32_t k = 0; k < flags; ++k, j += 2) {
        const int32_t ax = staff.px(L - j * d, 0), ay = staff.py(L - j * d, 0);
        const int32_t px[3] = {ax, ax + xd * fx, staff.px(L - (j + 1) * d, 0)};
        const int32_t py[3] = {ay, ay + yd * fy, staff.py(L - (j + 1) * d, 0)};
        // The triangle is open along the staff when not filled; the staff already drawn closes it.
        // Its base covers one place and the second stays empty as a gap.
        polyline(px, py, filled);
    }
    for (int32_t k = 0; k < barbs; ++k, ++j) {
        const int32_t ax = staff.px(L - j * d, 0), ay = staff.py(L - j * d, 0);
        const int32_t px[2] = {ax, ax + xd * fx}, py[2] = {ay, ay + yd * fy};
        ILINE(px, py, status);
    }
    if (halves > 0) {
        // A lone half barb moves one place in from the end, which tells it from a full barb: with
        // L 24 and d 4 it stands at 20.
        if (j == 0) j = 1;
        const int32_t ax = staff.px(L - j * d, 0), ay = staff.py(L - j * d, 0);
        const int32_t px[2] = {ax, ax + xd * hx}, py[2] = {ay, ay + yd * hy};
        ILINE(px, py, status);
    }
    status = nimbo::kNoFailure;
}

void IARRW(int32_t x, int32_t y, float speed, float angle, const WindTypes& types, float size,
           float head, nimbo::DrawStatus& status) {
    using namespace nimbo;
    status = nimbo::kNoFailure;
    const auto [t1, t2, t3] = types;
    // Length grows with speed: size 2 and speed 20 give 20 pixels.
    double L = 0.5 * size * speed;
    if (speed < 0.5) {
        if (t3 == 2) return;
        // A calm keeps its head but has no shaft.
        if (t3 == 1) L = 0;
    }
    const double r0 = 3.5 * DRWBLK.SKYSIZ * DRWBLK.TXTBAS;
    const double theta = angle * kRad;
    const double offset = t2 == 3 ? r0 : t2 == 2 ? -0.5 * L : 0;
    const Frame origin{x, y, std::cos(theta), std::sin(theta)};
    const Frame shaft{origin.px(offset, 0), origin.py(offset, 0), origin.c, origin.s};
    if (pixel_region(shaft.x, shaft.y) != 0) return;
    // 0.8660254 is the cosine of 30 degrees: the head's sides lie 30 degrees off the shaft, and
    // this is its depth along it.
    const double hl = 0.8660254 * head;
    const bool filled = t1 == 2 || t1 == 4;
    // A filled head reaches past the shaft, so the shaft's end is hidden inside it. Head 10 puts
    // the tip 6.5 pixels beyond L and the base 2.2 before it.
    const double T = filled ? L + 0.75 * hl : L;
    if (t1 == 3 || t1 == 4) {
        const double m = 1.5 * size;
        // When the head is deeper than the shaft is long, the box reaches back behind the foot by
        // the difference.
        blank_box(shaft, -(std::max(0.0, hl - L) + m), T + m, -(0.5 * head + m), 0.5 * head + m);
    }
    // Selected after blank_box, which leaves the background colour current.
    IGrColourN(DRWBLK.SPCCLR[7]);
    const int32_t sx[2] = {shaft.x, shaft.px(L, 0)}, sy[2] = {shaft.y, shaft.py(L, 0)};
    ILINE(sx, sy, status);

    const double tx = T * shaft.c, ty = T * shaft.s;
    // Seen from the tip, the head's corners lie 150 degrees to either side of the wind's
    // direction, that is, backwards.
    const double a1 = theta - 150 * kRad, a2 = theta + 150 * kRad;
    const int32_t xd = VIEWPT.xdir, yd = VIEWPT.ydir;
    // The tip is the middle point, so an unfilled head comes out as an open V.
    const int32_t px[3] = {shaft.x + xd * nearest(tx + head * std::cos(a1)),
                           shaft.x + xd * nearest(tx),
                           shaft.x + xd * nearest(tx + head * std::cos(a2))};
    const int32_t py[3] = {shaft.y + yd * nearest(ty + head * std::sin(a1)),
                           shaft.y + yd * nearest(ty),
                           shaft.y + yd * nearest(ty + head * std::sin(a2))};
    polyline(px, py, filled);
    status = nimbo::kNoFailure;
}
