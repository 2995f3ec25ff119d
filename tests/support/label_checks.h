// Checks of the labels a picture laid out: none touching another, none over
// a line of its own plot but its own or over a line of a plot drawn before.
#pragma once

#include <gtest/gtest.h>

#include <map>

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

} // namespace nimbo::testing
