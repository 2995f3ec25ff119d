#include "soundingviews/tephigram_background.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/format/fortran_format.h"
#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "kit/surface.h"
#include "sounding/library/saturated.h"
#include "soundingviews/axis_labels.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/records.h"
#include "soundingviews/sounding_colours.h"
#include "soundingviews/tephigram_geometry.h"

namespace {

using nimbo::SoundingColour;
using nimbo::TPHBLK;

constexpr float kKelvin = 273.16f;
constexpr int32_t kPoints = 24;
using Line = std::array<float, kPoints>;

// Truncation toward zero of a value of the plotted range (a family whose
// range is not finite has no lines: see each_line).
int32_t trunc_int(float v) {
    return std::isfinite(v) ? static_cast<int32_t>(std::fmax(-1.0e6f, std::fmin(1.0e6f, v))) : 0;
}

// A family of lines every `step` over the values lo..hi: the first above
// lo, the last at or below hi (`extra` further up, at least `lowest`).
struct Family {
    float lo, hi;
    int32_t step;
    int32_t extra = 0;
    int32_t lowest = INT32_MIN;
    int32_t first() const { return std::max(step * trunc_int(lo / step + 1), lowest); }
    int32_t last() const { return step * trunc_int(hi / step) + extra; }
};

// The lines first, first + step, ..., last of a family; none when the
// count (last - first + step) / step is 0 or less, or when the range the
// family spans is not finite.
template <typename Each> void each_line(const Family& f, Each each) {
    if (!std::isfinite(f.lo) || !std::isfinite(f.hi)) return;
    const int32_t first = f.first();
    const int32_t count = (f.last() - first + f.step) / f.step;
    for (int32_t i = 0; i < count; ++i)
        each(first + i * f.step);
}

// Moves the ends of a two-point line along it into [xmin, xmax].
void clip_ends(Line& X, Line& Y) {
    const float xmin = TPHBLK.xmin, xmax = TPHBLK.xmax;
    if (xmin > X[0] && X[1] != X[0]) {
        Y[0] += (Y[1] - Y[0]) * (xmin - X[0]) / (X[1] - X[0]);
        X[0] = xmin;
    }
    if (X[1] > xmax && X[1] != X[0]) {
        Y[1] = Y[0] + (Y[1] - Y[0]) * (xmax - X[0]) / (X[1] - X[0]);
        X[1] = xmax;
    }
}

// The column where the wind column along the right edge begins: no label
// reaches into it.
// Set by each drawing of the background before use: needs no reset.
float wind_column_left = 1.0e9f;

// The label of a line at its first point, or, where that would print over
// or run into a label drawn before it (an isotherm entering at the left
// edge, where the isobars are labelled), cross a trace or leave the frame,
// further along the line where it stands clear; none when the line has no
// such place in its first quarter.
void label_first_point(const Line& X, const Line& Y, int32_t drawn, int32_t value, int32_t width) {
    if (drawn <= 0) return;
    const std::string text = nimbo::fmt_i(value, width);
    std::vector<nimbo::PixelPoint> places;
    for (int32_t k = 0; k <= 50; ++k) {
        const float f = 0.005f * static_cast<float>(k);
        const float x = X[0] + f * (X[1] - X[0]), y = Y[0] + f * (Y[1] - Y[0]);
        int32_t px = 0, py = 0;
        IGrUnitsToPixels(x, y, px, py);
        const nimbo::PixelBox b =
            nimbo::diagram_text_box(static_cast<float>(px), static_cast<float>(py), text);
        if (b.x1 < wind_column_left) places.push_back({b.x0, b.y1});
    }
    nimbo::axis_label(text, std::move(places));
}

void set_range() {
    TPHBLK.x_temperature = nimbo::kTephXTemperature;
    TPHBLK.x_ln_theta = nimbo::kTephXLnTheta;
    TPHBLK.x_constant = nimbo::kTephXConstant;
    TPHBLK.y_temperature = nimbo::kTephYTemperature;
    TPHBLK.y_ln_theta = nimbo::kTephYLnTheta;
    TPHBLK.y_constant = nimbo::kTephYConstant;
    if (TPHBLK.mode == 1) {
        TPHBLK.xmin = XTEPH(TPHBLK.left_bound, 1000);
        TPHBLK.xmax = XTEPH(TPHBLK.right_bound, 1000);
    }
    float lowest = 100, highest = -100;
    for (int32_t k = 0; k <= 23; ++k) {
        const float r = TPHBLK.xmin + (static_cast<float>(k) / 23.0f) * (TPHBLK.xmax - TPHBLK.xmin);
        const float yA = YTEPH(FINDT(r, 200), 200);
        const float yB = YTEPH(FINDT(r, 1000), 1000);
        lowest = std::fmin(lowest, yB);
        highest = std::fmax(highest, yA);
    }
    TPHBLK.ybot = lowest - 0.1f;
    TPHBLK.ytop = highest + 0.5f;
    const nimbo::SkwBlk& s = nimbo::SKWBLK;
    TPHBLK.box_width = static_cast<float>(s.right - s.left);
    TPHBLK.box_height = static_cast<float>(s.top - s.bottom);
}

void isobars() {
    for (int32_t p = 200; p <= 1000; p += 100) {
        Line X, Y;
        const float P = static_cast<float>(p);
        for (int32_t i = 0; i < kPoints; ++i) {
            X[i] = TPHBLK.xmin + (static_cast<float>(i) / 23.0f) * (TPHBLK.xmax - TPHBLK.xmin);
            Y[i] = YTEPH(FINDT(X[i], P), P);
        }
        nimbo::use_sounding_colour(SoundingColour::pressure);
        const int32_t drawn = nimbo::tephigram_polyline(X, Y, kPoints);
        label_first_point(X, Y, drawn, p, p >= 1000 ? 4 : 3);
    }
}

void isotherms() {
    using namespace nimbo;
    const Family family{tephigram_bare_temperature(TPHBLK.xmin, TPHBLK.ytop),
                        tephigram_bare_temperature(TPHBLK.xmax, TPHBLK.ybot), 10};
    each_line(family, [](int32_t t) {
        const float T = static_cast<float>(t);
        Line X{}, Y{};
        Y[0] = TPHBLK.ybot;
        Y[1] = TPHBLK.ytop;
        for (int32_t i = 0; i < 2; ++i)
            X[i] = kTephXTemperature * T + kTephXConstant +
                   kTephXLnTheta * (Y[i] - kTephYTemperature * T - kTephYConstant) / kTephYLnTheta;
        clip_ends(X, Y);
        use_sounding_colour(SoundingColour::temperature);
        const int32_t drawn = tephigram_polyline(X, Y, 2);
        label_first_point(X, Y, drawn, t, 3);
    });
}

void dry_adiabats() {
    using namespace nimbo;
    const Family family{tephigram_bare_theta(TPHBLK.xmin, TPHBLK.ybot),
                        tephigram_bare_theta(TPHBLK.xmax, TPHBLK.ytop), 10};
    const int32_t first = family.first();
    each_line(family, [first](int32_t theta) {
        const float th = static_cast<float>(theta);
        Line X{}, Y{};
        Y[0] = TPHBLK.ytop;
        Y[1] = TPHBLK.ybot;
        for (int32_t i = 0; i < 2; ++i) {
            const float T =
                (Y[i] - kTephYLnTheta * std::log(th) - kTephYConstant) / kTephYTemperature +
                kKelvin;
            const float p = 1000.0f * std::pow(T / th, 3.4965034f);
            X[i] = XTEPH(T, p);
        }
        clip_ends(X, Y);
        // The lowest line of the range is left out.
        if (theta == first) return;
        use_sounding_colour(SoundingColour::dry_adiabats);
        tephigram_polyline(X, Y, 2);
    });
}

// Clips a line of 24 points to the range and draws it dashed; nothing when
// no part of it lies in the range.
void draw_trimmed(Line& X, Line& Y, SoundingColour colour) {
    int32_t m = 0;
    TRIM(X, Y, kPoints, m, TPHBLK.xmin, TPHBLK.xmax);
    if (m == 0) return;
    nimbo::use_sounding_colour(colour);
    IGrLineType(2);
    nimbo::tephigram_polyline(X, Y, m);
}

void mixing_ratios() {
    static constexpr std::array<float, 27> kRatios{
        0.15f, 0.2f, 0.3f, 0.4f, 0.6f, 0.8f, 1,  1.5f, 2,  3,  4,  5,  6, 7,
        8,     9,    10,   12,   14,   16,   18, 20,   25, 30, 35, 40, 50};
    static constexpr std::array<int32_t, 27> kDrawn{1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0,
                                                    1, 0, 1, 0, 1, 0, 1, 0, 1, 1, 1, 1, 1};
    int32_t count = 27;
    for (int32_t j = 27; j >= 1; --j)
        if (XTEPH(TMR(kRatios[j - 1], 1000) + kKelvin, 1000) < TPHBLK.xmax) {
            count = j;
            break;
        }
    for (int32_t j = 1; j <= count; ++j) {
        if (kDrawn[j - 1] != 1) continue;
        Line X, Y;
        for (int32_t i = 0; i < kPoints; ++i) {
            const float p = 200.0f + 800.0f * static_cast<float>(i) / 23.0f;
            const float T = TMR(kRatios[j - 1], p) + kKelvin;
            X[23 - i] = XTEPH(T, p);
            Y[23 - i] = YTEPH(T, p);
        }
        draw_trimmed(X, Y, SoundingColour::mixing_ratios);
    }
}

void saturated_adiabats() {
    const Family family{FINDT(TPHBLK.xmin, 1000) - kKelvin, FINDT(TPHBLK.xmax, 1000) - kKelvin, 5,
                        5, -5};
    each_line(family, [](int32_t t) {
        const float thetas = OS(static_cast<float>(t) + kKelvin, 1000);
        Line X, Y;
        for (int32_t i = 0; i < kPoints; ++i) {
            const float p = 200.0f + 800.0f * static_cast<float>(i) / 23.0f;
            const float T = TSA(thetas, p) + kKelvin;
            X[i] = XTEPH(T, p);
            Y[i] = YTEPH(T, p);
        }
        draw_trimmed(X, Y, SoundingColour::saturated_adiabats);
    });
}

} // namespace

void DRAW_TEPHI() {
    const int32_t found = InfoGrScreen(35);
    WGrTextFont(103, 0, 0.013333f, 0.04f);
    // The wind column along the right edge takes no label.
    const nimbo::SkwBlk& box = nimbo::SKWBLK;
    nimbo::LABEL_BOARD.clear();
    wind_column_left = static_cast<float>(box.right) - std::ceil(std::max(0.0f, box.wind_margin));
    set_range();
    if (nimbo::sounding_shown(SoundingColour::pressure)) isobars();
    if (nimbo::sounding_shown(SoundingColour::temperature)) isotherms();
    if (nimbo::sounding_shown(SoundingColour::dry_adiabats)) dry_adiabats();
    if (nimbo::sounding_shown(SoundingColour::mixing_ratios)) mixing_ratios();
    if (nimbo::sounding_shown(SoundingColour::saturated_adiabats)) saturated_adiabats();
    IGrColourN(found);
    IGrLineType(0);
}
