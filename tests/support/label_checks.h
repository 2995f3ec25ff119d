// Checks of the labels a picture laid out: none touching another, none over
// a line of its own plot but its own or over a line of a plot drawn before.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include "graphics/label_layout.h"

namespace nimbo::testing {

// The labels of the board checked; the number of labels of each plot
// (field), the map's own left out.
inline std::map<int32_t, int32_t> expect_labels_clear(const LineIndex& board) {
    std::map<int32_t, int32_t> per_field;
    const auto boxes = board.boxes();
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        const BoardBox& b = boxes[a];
        SCOPED_TRACE(::testing::Message() << "label of field " << b.field << " line " << b.line);
        for (std::size_t c = a + 1; c < boxes.size(); ++c)
            EXPECT_FALSE(b.box.intersects(boxes[c].box))
                << "meets the label of field " << boxes[c].field << " line " << boxes[c].line;
        if (b.line < 0) continue; // the map's own labels
        ++per_field[b.field];
        board.each_segment_in(b.box, [&](const SegmentInfo& s) {
            EXPECT_TRUE((s.field == b.field && s.line == b.line) || s.field > b.field)
                << "crossed by line " << s.line << " of field " << s.field;
            return true;
        });
    }
    return per_field;
}

// The labels of the board (the map's own left out) with ink other than
// their text within `ring` pixels of it. The text is the ink of the colour
// most found in the label's box less its margin (the margin taken one pixel
// narrower, as the text's strokes may reach into it); round the smallest
// box holding that ink lies nothing but the background. One entry a label:
// its place and the first pixel found.
inline std::vector<std::string> crowded_labels(const QImage& picture, const LineIndex& board,
                                               int32_t background_rgb, float margin = 2,
                                               int ring = 2) {
    // The kit's colours pack red in the lowest byte.
    const QRgb background = qRgb(background_rgb & 0xff, (background_rgb >> 8) & 0xff,
                                 (background_rgb >> 16) & 0xff) &
                            0xFFFFFF;
    const int W = picture.width(), H = picture.height();
    const auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= W || y >= H ? background : picture.pixel(x, y) & 0xFFFFFF;
    };
    std::vector<std::string> crowded;
    for (const BoardBox& b : board.boxes()) {
        if (b.line < 0) continue;
        // The box less its margin, in image pixels (y down).
        const int x0 = static_cast<int>(std::floor(b.box.x0 + margin)) - 1;
        const int x1 = static_cast<int>(std::ceil(b.box.x1 - margin));
        const int y0 = H - static_cast<int>(std::ceil(b.box.y1 - margin)) - 1;
        const int y1 = H - static_cast<int>(std::floor(b.box.y0 + margin));
        std::map<QRgb, int> inks;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (at(x, y) != background) ++inks[at(x, y)];
        if (inks.empty()) continue;
        QRgb text = inks.begin()->first;
        for (const auto& [c, n] : inks)
            if (n > inks[text]) text = c;
        int tx0 = x1, tx1 = x0, ty0 = y1, ty1 = y0;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (at(x, y) == text) {
                    tx0 = std::min(tx0, x), tx1 = std::max(tx1, x);
                    ty0 = std::min(ty0, y), ty1 = std::max(ty1, y);
                }
        bool found = false;
        for (int y = ty0 - ring; y <= ty1 + ring && !found; ++y)
            for (int x = tx0 - ring; x <= tx1 + ring && !found; ++x) {
                if (x >= tx0 && x <= tx1 && y >= ty0 && y <= ty1) continue;
                if (at(x, y) == background) continue;
                std::ostringstream s;
                s << "label of field " << b.field << " line " << b.line << " text " << tx0 << ","
                  << ty0 << "-" << tx1 << "," << ty1 << ": ink " << std::hex << at(x, y)
                  << std::dec << " at " << x << "," << y;
                crowded.push_back(s.str());
                found = true;
            }
    }
    return crowded;
}

} // namespace nimbo::testing
