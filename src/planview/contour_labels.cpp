#include "planview/contour_labels.h"

#include <algorithm>
#include <cmath>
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
    const bool labelled = style.label_size > 0 && W > 0 && H > 0;
    // The lines in pixels, with the extent of each. Lines to label go
    // straight into the index the layout works on (a line of two points or
    // more: one of fewer stays with its shape), not into their shapes
    // first: a field of many lines then meets half the fresh memory.
    std::vector<LabelLine> shapes(lines.size());
    std::vector<PixelBox> extents(lines.size());
    // Whether each line's pixels are all numbers, which its extent then
    // holds all of.
    std::vector<char> numbers(lines.size(), 1);
    LineIndex own;
    if (labelled) {
        std::size_t points = 0;
        for (const TracedLine& l : lines)
            points += l.points.size();
        own.reserve(points);
    }
    std::vector<PixelPoint> pixels;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const bool indexed = labelled && lines[i].points.size() >= 2;
        std::vector<PixelPoint>& to = indexed ? pixels : shapes[i].points;
        to.clear();
        to.reserve(lines[i].points.size());
        for (const PlotPoint& p : lines[i].points)
            to.push_back({static_cast<float>(p.x * W), static_cast<float>(p.y * H)});
        extents[i] = extent_of(to);
        numbers[i] = std::none_of(to.begin(), to.end(), [](const PixelPoint& p) {
            return std::isnan(p.x) || std::isnan(p.y);
        });
        if (indexed) own.add_line(pixels, static_cast<int32_t>(i));
    }
    std::vector<LabelPlace> places;
    // The lines as the layout indexed them, for the overlays that follow.
    LineIndex laid_out;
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
            for (const PixelBox& e : extents)
                extent = {std::min(extent.x0, e.x0), std::min(extent.y0, e.y0),
                          std::max(extent.x1, e.x1), std::max(extent.y1, e.y1)};
            rules.area = rules.area.cut_to(extent.grown(-(kClearing + 2)));
        }
        rules.spacing = static_cast<float>(std::max(200.0, 0.3 * std::max(W, H)));
        places = place_line_labels(shapes, std::move(own), LABEL_BOARD, rules, &laid_out);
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
            if (lines[i].points.empty()) continue;
            const PixelBox& extent = extents[i];
            for (const BoardBox& b : earlier)
                if (b.box.intersects(extent.grown(1 + kClearing)))
                    gaps[i].push_back(gap(b.box.grown(kClearing)));
        }
    // A plan view's lines stay on the map: off the title rows and the
    // colour bar. A line that comes no nearer them than a pixel has none
    // of its segments cut, and is drawn without looking.
    if (drawing_a_map())
        for (const PixelBox& b : title_and_bar_rows())
            for (std::size_t i = 0; i < lines.size(); ++i)
                if (!numbers[i] || b.intersects(extents[i].grown(1))) gaps[i].push_back(gap(b));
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
    if (labelled)
        LABEL_BOARD.add_lines(std::move(laid_out));
    else
        add_label_lines(LABEL_BOARD, shapes);
    for (const LabelPlace& p : places)
        LABEL_BOARD.add_box(p.box, static_cast<int32_t>(p.line));
    LABEL_BOARD.new_field();
}

} // namespace nimbo
