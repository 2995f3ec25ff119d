#include "soundingviews/view_marks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/grid/missing.h"
#include "core/state/panels.h"
#include "graphics/records.h"
#include "kit/surface.h"
#include "sounding/records.h"
#include "soundingviews/axis_labels.h"
#include "soundingviews/diagram_pen.h"
#include "soundingviews/sounding_colours.h"
#include "soundingviews/wind_column.h"

namespace nimbo {
namespace {

// A pressure a mark can be placed at.
bool placeable(float p) {
    return p > 0 && !is_missing(p);
}

bool known_height(float z) {
    return z > -9000 && !is_missing(z);
}

} // namespace

float pressure_at_height(const PointSounding& s, float z) {
    if (!known_height(z)) return kSndMissing;
    int32_t below = -1;
    for (int32_t i = 0; i < s.n; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!placeable(s.pres[k]) || !known_height(s.hght[k])) continue;
        if (below >= 0) {
            const auto b = static_cast<std::size_t>(below);
            if (s.hght[b] <= z && z <= s.hght[k] && s.hght[k] > s.hght[b]) {
                const float f = (z - s.hght[b]) / (s.hght[k] - s.hght[b]);
                return std::exp(std::log(s.pres[b]) +
                                f * (std::log(s.pres[k]) - std::log(s.pres[b])));
            }
        }
        below = i;
    }
    return kSndMissing;
}

bool crosses(const PixelSegment& s, const MarkBox& b) {
    // Cut the segment to the box's columns, then see whether what is left
    // spans any of its rows.
    float x1 = s.x1, y1 = s.y1, x2 = s.x2, y2 = s.y2;
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (x2 < b.left || x1 > b.right) return false;
    const auto y_at = [&](float x) {
        return x2 == x1 ? y1 : y1 + (y2 - y1) * (x - x1) / (x2 - x1);
    };
    if (x2 == x1) return std::max(y1, y2) >= b.bottom && std::min(y1, y2) <= b.top;
    const float ya = x1 < b.left ? y_at(b.left) : y1;
    const float yb = x2 > b.right ? y_at(b.right) : y2;
    return std::max(ya, yb) >= b.bottom && std::min(ya, yb) <= b.top;
}

std::vector<MarkPlace> clear_columns(const std::vector<float>& widths,
                                     const std::vector<float>& tops, float height, float end,
                                     float leftmost, std::span<const PixelSegment> traces,
                                     float floor, float ceiling) {
    constexpr float kMargin = 3, kStep = 2;
    std::vector<MarkPlace> out;
    std::vector<MarkBox> placed;
    const auto overlaps = [](const MarkBox& a, const MarkBox& b) {
        return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
    };
    for (std::size_t i = 0; i < widths.size() && i < tops.size(); ++i) {
        const auto box = [&](float x, float top) {
            return MarkBox{x - kMargin, top - height - kMargin, x + widths[i] + kMargin,
                           top + kMargin};
        };
        const auto clear = [&](float x, float top) {
            const MarkBox b = box(x, top);
            return top - height >= floor && top <= ceiling &&
                   std::none_of(placed.begin(), placed.end(),
                                [&](const MarkBox& m) { return overlaps(m, b); }) &&
                   apart_from_labels({x, top - height, x + widths[i], top}) &&
                   std::none_of(traces.begin(), traces.end(),
                                [&](const PixelSegment& t) { return crosses(t, b); });
        };
        const float first = end - widths[i];
        MarkPlace chosen{first, tops[i], false};
        const auto look = [&](float top) {
            for (float x = first; x >= leftmost && !chosen.shown; x -= kStep)
                if (clear(x, top)) chosen = {x, top, true};
        };
        // Along its row; else a little up or down, its dashes still by its
        // row; else left out.
        look(tops[i]);
        for (float dy = kStep; dy <= height && !chosen.shown; dy += kStep) {
            look(tops[i] + dy);
            look(tops[i] - dy);
        }
        out.push_back(chosen);
        if (chosen.shown)
            placed.push_back({chosen.x, chosen.top - height, chosen.x + widths[i], chosen.top});
    }
    return out;
}

void draw_level_marks(const ViewAnalysis& a, const PointSounding& s, const MarkRow& row_of,
                      std::span<const PixelSegment> traces) {
    use_sounding_colour(SoundingColour::convective_labels);
    IGrCharOptions(2);
    static constexpr std::array<std::string_view, 4> kTag{"MU", "SL", "ML", "UL"};
    const int32_t k = PCLBLK.parcel >= 0 && PCLBLK.parcel <= 3 ? PCLBLK.parcel : 0;
    const std::string pre = "--" + std::string(kTag[static_cast<std::size_t>(k)]);
    const ConvectResults& r = a.convect;
    const std::array<std::pair<std::string, float>, 8> all{{
        {pre + "LPL ", r[kRPlpl]},
        {pre + "LCL ", r[kRPlcl]},
        {pre + "LFC ", r[kRPlfc]},
        {pre + "EQL ", r[kRPeql]},
        {pre + "CTOP", pressure_at_height(s, r[kRMpl])},
        {"--TROP", s.tropopause}, // only an observed report has one
        {"--WBZ", a.wet_bulb_zero},
        {"--FRZLVL", a.params[kFrzPres]},
    }};
    std::vector<std::string> texts;
    std::vector<float> rows;
    for (const auto& [text, p] : all) {
        float row = 0;
        if (!placeable(p) || !row_of(p, row)) continue;
        texts.push_back(text);
        rows.push_back(row);
    }
    // Each text ends 30 pixels left of the box's right edge, or further
    // left where the wind column reaches into the box (a few pixels clear
    // of its symbols), or further still where a trace or a mark placed
    // before it passes, but right of the pressure labels; the middle of its
    // text at the row of its level.
    int32_t w = 0, h = 0;
    text_extent_pixels("1000", w, h);
    const SkwBlk& b = SKWBLK;
    const float leftmost = static_cast<float>(b.left + w + 6);
    const float end = static_cast<float>(b.right) -
                      std::max(30.0f, std::ceil(wind_column_reach(s.drct, s.sped, s.n)) + 6.0f);
    std::vector<float> widths;
    for (const std::string& text : texts) {
        text_extent_pixels(text, w, h);
        widths.push_back(static_cast<float>(w));
    }
    const float half = 0.5f * static_cast<float>(h);
    for (float& row : rows)
        row += half; // the text's top
    // Inside the box, a pixel off its frame.
    const std::vector<MarkPlace> places =
        clear_columns(widths, rows, static_cast<float>(h), end, leftmost, traces,
                      static_cast<float>(b.bottom) + 2, static_cast<float>(b.top) - 2);
    // Each on a box cleared of the background's lines, a pixel round its
    // strokes.
    const int32_t background = sounding_rgb(SoundingColour::background);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!places[i].shown) continue;
        clear_diagram_box(diagram_ink_box(places[i].x, places[i].top, texts[i]).grown(1),
                          background);
        diagram_text(places[i].x, places[i].top, texts[i]);
        LABEL_BOARD.add_box(diagram_text_box(places[i].x, places[i].top, texts[i]));
    }
}

void finish_diagram(const ViewBox& box, const ViewAnalysis& a, const PointSounding& sounding,
                    const MarkRow& row_of, std::span<const PixelSegment> traces,
                    const std::function<void()>& wind) {
    clear_outside(box, sounding_rgb(SoundingColour::background),
                  sounding_rgb(SoundingColour::border));
    // The traces and the frame go on the board: the labels drawn from here
    // on keep off them, as the marks do.
    for (const PixelSegment& t : traces) {
        const std::array<PixelPoint, 2> piece{{{t.x1, t.y1}, {t.x2, t.y2}}};
        LABEL_BOARD.add_line(piece);
    }
    const auto l = static_cast<float>(box.left), r = static_cast<float>(box.right);
    const auto b = static_cast<float>(box.bottom), t = static_cast<float>(box.top);
    const std::array<PixelPoint, 5> frame{{{l, b}, {r, b}, {r, t}, {l, t}, {l, b}}};
    LABEL_BOARD.add_line(frame);
    place_held_axis_labels();
    draw_level_marks(a, sounding, row_of, traces);
    whole_drawing_area();
    if (PNLBLK.panels == 4) IGrPenAttributes(1);
    wind();
    IGrPenAttributes(1);
}

} // namespace nimbo
