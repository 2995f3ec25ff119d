#include "planview/contour_labels.h"

#include <algorithm>
#include <utility>

#include "core/state/panels.h"
#include "graphics/fill.h"

namespace nimbo {

namespace {
// How far round a label's box its picture is cleared: what was drawn before
// it, and the lines drawn after it alike.
constexpr float kClearing = 2;
} // namespace

void draw_labelled_lines(std::span<const TracedLine> lines, std::span<const ContourLevel> levels,
                         const ContourStyle& style) {
    const auto W = static_cast<double>(PNLBLK.width), H = static_cast<double>(PNLBLK.height);
    std::vector<LabelLine> shapes(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        shapes[i].points.reserve(lines[i].points.size());
        for (const PlotPoint& p : lines[i].points)
            shapes[i].points.push_back({static_cast<float>(p.x * W), static_cast<float>(p.y * H)});
    }
    std::vector<LabelPlace> places;
    // The lines as the layout indexed them, for the overlays that follow.
    LineIndex laid_out;
    const bool labelled = style.label_size > 0 && W > 0 && H > 0;
    if (labelled) {
        std::vector<LabelText> texts;
        texts.reserve(levels.size());
        for (const ContourLevel& level : levels)
            texts.push_back(label_text(level, style));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].level >= texts.size()) continue;
            shapes[i].width = texts[lines[i].level].width;
            shapes[i].height = texts[lines[i].level].height;
        }
        LabelRules rules;
        // On a map, inside the map: a whole globe's labels keep below and
        // above its poles' rows, as its lines do.
        rules.area = map_area();
        if (PNLBLK.view == 'X') {
            // A section's labels stay inside its frame, which its lines
            // span, and so far inside that the box each clears keeps a
            // pixel off it: a label never cuts the frame.
            PixelBox extent{1.0e30f, 1.0e30f, -1.0e30f, -1.0e30f};
            for (const LabelLine& s : shapes) {
                const PixelBox e = extent_of(s.points);
                extent = {std::min(extent.x0, e.x0), std::min(extent.y0, e.y0),
                          std::max(extent.x1, e.x1), std::max(extent.y1, e.y1)};
            }
            rules.area = rules.area.cut_to(extent.grown(-(kClearing + 2)));
        }
        rules.spacing = static_cast<float>(std::max(200.0, 0.3 * std::max(W, H)));
        places = place_line_labels(shapes, LABEL_BOARD, rules, &laid_out);
    }

    // Each line breaks at its own labels and at those the picture already
    // has (another field's, the map's), so that no line crosses a label;
    // at another's as far off as the ink drawn before that label was
    // cleared.
    std::vector<std::vector<PlotBox>> gaps(lines.size());
    const auto gap = [&](const PixelBox& b) {
        return PlotBox{b.x0 / W, b.y0 / H, b.x1 / W, b.y1 / H};
    };
    for (const LabelPlace& p : places)
        gaps[p.line].push_back(gap(p.box));
    const auto earlier = LABEL_BOARD.boxes();
    if (!earlier.empty())
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (shapes[i].points.empty()) continue;
            const PixelBox extent = extent_of(shapes[i].points);
            for (const BoardBox& b : earlier)
                if (b.box.intersects(extent.grown(1 + kClearing)))
                    gaps[i].push_back(gap(b.box.grown(kClearing)));
        }
    // A plan view's lines stay on the map: off the title rows and the
    // colour bar.
    if (drawing_a_map())
        for (const PixelBox& b : title_and_bar_rows())
            for (std::vector<PlotBox>& g : gaps)
                g.push_back(gap(b));
    for (std::size_t i = 0; i < lines.size(); ++i)
        draw_contour_points(lines[i].points, style, gaps[i]);
    // Each label on a box cleared of what lies under it (map outlines, a
    // fill): the picture's lines drawn before may not cross it either, and
    // keep two pixels off it, as the lines drawn after do.
    for (const LabelPlace& p : places) {
        clear_label_box(p.box.grown(kClearing));
        write_contour_label(p.centre.x / W, p.centre.y / H, levels[lines[p.line].level], style);
    }

    // The overlays that follow keep clear of this plot's lines and labels.
    if (labelled) {
        LABEL_BOARD.add_lines(std::move(laid_out));
    } else {
        std::size_t points = 0;
        for (const LabelLine& s : shapes) points += s.points.size();
        LABEL_BOARD.reserve(points);
        for (std::size_t i = 0; i < shapes.size(); ++i)
            LABEL_BOARD.add_line(shapes[i].points, static_cast<int32_t>(i));
    }
    for (const LabelPlace& p : places)
        LABEL_BOARD.add_box(p.box, static_cast<int32_t>(p.line));
    LABEL_BOARD.new_field();
}

} // namespace nimbo
