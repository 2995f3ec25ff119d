#include "soundingviews/skewt_background.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/format/fortran_format.h"
#include "graphics/label_layout.h"
#include "graphics/records.h"
#include "kit/surface.h"
#include "sounding/library/saturated.h"
#include "soundingviews/axis_labels.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/skewt_adiabats.h"
#include "soundingviews/skewt_geometry.h"
#include "soundingviews/sounding_colours.h"

using nimbo::SoundingColour;

void DRAW_SKEWT() {
    const int32_t found = InfoGrScreen(35);
    nimbo::LABEL_BOARD.clear();
    nimbo::set_skewt_scale();
    if (nimbo::sounding_shown(SoundingColour::pressure)) {
        nimbo::use_sounding_colour(SoundingColour::pressure);
        ISOBAR();
    }
    if (nimbo::sounding_shown(SoundingColour::temperature)) {
        nimbo::use_sounding_colour(SoundingColour::temperature);
        ISOTHERM();
    }
    if (nimbo::sounding_shown(SoundingColour::dry_adiabats)) {
        nimbo::use_sounding_colour(SoundingColour::dry_adiabats);
        DRY_ADIABAT();
    }
    if (nimbo::sounding_shown(SoundingColour::saturated_adiabats)) {
        nimbo::use_sounding_colour(SoundingColour::saturated_adiabats);
        IGrLineType(2);
        SAT_ADIABAT();
    }
    if (nimbo::sounding_shown(SoundingColour::mixing_ratios)) {
        nimbo::use_sounding_colour(SoundingColour::mixing_ratios);
        IGrLineType(2);
        DRAW_MIX_RATIO();
    }
    IGrColourN(found);
    IGrLineType(0);
}

namespace {

// The text height of the labels in pixels, and the width of a text.
int32_t label_height() {
    int32_t w = 0, h = 0;
    nimbo::text_extent_pixels("0", w, h);
    return h;
}
int32_t label_width(std::string_view text) {
    int32_t w = 0, h = 0;
    nimbo::text_extent_pixels(text, w, h);
    return w;
}

} // namespace

void ISOBAR() {
    static constexpr std::array<int32_t, 10> kIsobars{1050, 1000, 850, 700, 600,
                                                      500,  400,  300, 200, 100};
    const nimbo::SkwBlk& s = nimbo::SKWBLK;
    const int32_t h = label_height();
    const float along = 0.25f * static_cast<float>(s.right - s.left);
    for (const int32_t p : kIsobars) {
        const float y = PRES_TO_PIX(static_cast<float>(p));
        nimbo::diagram_line(static_cast<float>(s.right), y, static_cast<float>(s.left), y);
        IGrCharOptions(0);
        // Each label hangs a pixel below its line by the box's left edge,
        // or further along its line (up to a quarter of the box) where a
        // trace passes there; 1050, so close above 1000, keeps its line
        // but not its label, which would print over 1000's and fall below
        // the box.
        if (p == 1050 && y - PRES_TO_PIX(1000) > -static_cast<float>(h)) continue;
        std::vector<nimbo::PixelPoint> places;
        for (float x = static_cast<float>(s.left) + 4; x <= static_cast<float>(s.left) + along;
             x += 2)
            places.push_back({x, y - 1});
        nimbo::axis_label(nimbo::fmt_i(p, p >= 1000 ? 4 : 3), std::move(places));
    }
}

void ISOTHERM() {
    const nimbo::SkwBlk& s = nimbo::SKWBLK;
    const int32_t lowest_label = s.kind == 1 ? -49 : -69;
    // The labels stand inside the box on its bottom edge, clear of the
    // isobar labels at its left and of the wind column at its right edge:
    // every ten degrees,
    // or every twenty, thirty ... where they would run together (a blank
    // between two labels at least).
    const auto clear_left = static_cast<float>(s.left + label_width("1000") + 4);
    const auto blank = static_cast<float>(label_width(" "));
    std::vector<std::pair<int32_t, float>> labels; // degrees, column; warmest first
    for (int32_t t = 50; t >= -130; t -= 10) {
        const float x1 = TEMP_TO_PIX(static_cast<float>(t), 1050);
        if (t >= lowest_label && x1 >= clear_left &&
            x1 + static_cast<float>(label_width(std::to_string(t))) <=
                static_cast<float>(s.right) - std::max(0.0f, s.wind_margin))
            labels.emplace_back(t, x1);
    }
    int32_t step = 10;
    const auto apart = [&](int32_t every) {
        float next = 1.0e9f; // the column of the label right of this one
        for (const auto& [t, x] : labels) {
            if (t % every != 0) continue;
            if (x + static_cast<float>(label_width(std::to_string(t))) + blank > next) return false;
            next = x;
        }
        return true;
    };
    while (step < 90 && !apart(step))
        step += 10;
    for (int32_t t = 50; t >= -130; t -= 10) {
        const float T = static_cast<float>(t);
        if (t == 0)
            IGrColourN(WRGB(0, 100, 100));
        else
            nimbo::use_sounding_colour(SoundingColour::temperature);
        const float x1 = TEMP_TO_PIX(T, 1050), y1 = PRES_TO_PIX(1050);
        nimbo::diagram_line(x1, y1, TEMP_TO_PIX(T, 80), static_cast<float>(s.top));
        nimbo::use_sounding_colour(SoundingColour::information_text);
        IGrCharOptions(0);
        const bool labelled =
            t % step == 0 &&
            std::any_of(labels.begin(), labels.end(), [&](const auto& l) { return l.first == t; });
        if (!labelled) continue;
        // Inside the box by its bottom edge (its strokes four pixels over
        // it), starting at the line's foot, or the nearest place along the
        // edge that stands clear, from ending at the foot to starting half
        // its width right of it.
        const std::string text = std::to_string(t);
        const auto w = static_cast<float>(label_width(text));
        int32_t first = 0, last = 0;
        nimbo::text_ink_rows(text, first, last);
        const float top = static_cast<float>(s.bottom + last + 5);
        std::vector<nimbo::PixelPoint> places;
        places.push_back({x1, top});
        for (float d = 2; d <= w; d += 2) {
            places.push_back({x1 - d, top});
            if (d <= 0.5f * w) places.push_back({x1 + d, top});
        }
        nimbo::axis_label(text, std::move(places));
    }
}

void DRAW_MIX_RATIO() {
    static constexpr std::array<float, 8> kRatios{20, 12, 8, 5, 3, 2, 1, 0.4f};
    for (const float w : kRatios) {
        const float t1 = TMR(w, 1050), t2 = TMR(w, 700);
        nimbo::diagram_line(TEMP_TO_PIX(t1, 1050), PRES_TO_PIX(1050), TEMP_TO_PIX(t2, 700),
                            PRES_TO_PIX(700));
    }
}
