/*
 * Keeps one record per window of where its picture holds ink and which parts a window over it
 * should spare. InkCells turns a grid of cells into two running-sum tables, one for each kind of
 * ink, so a rectangle's count takes four lookups a table whatever its size. The notes are kept by
 * window number with the image size of that moment, and reading them back checks that size.
 */
#include "kit/picture_boxes.h"

#include <algorithm>
#include <map>
#include <utility>

#include "kit/record_resets.h"
#include "kit/surface_internal.h"

namespace nimbo {
namespace {

struct Noted {
    QSize size;
    PictureBoxes boxes;
};
std::map<int32_t, Noted>& noted() {
    static std::map<int32_t, Noted> windows;
    return windows;
}
NIMBO_RECORD_RESET(picture_boxes, noted().clear());

} // namespace

InkCells::InkCells(int columns, int rows, const std::vector<uint8_t>& cells)
    : columns_(columns), rows_(rows) {
    // A size of zero or less, or too few cells, leaves the grid empty, so under() answers zeros
    // without touching the unfilled tables.
    if (columns <= 0 || rows <= 0 || cells.size() < static_cast<std::size_t>(columns) * rows) {
        columns_ = rows_ = 0;
        return;
    }
    const std::size_t stride = static_cast<std::size_t>(columns) + 1;
    rows_ink_.assign(stride * (static_cast<std::size_t>(rows) + 1), 0);
    drawing_ink_ = rows_ink_;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const uint8_t ink = cells[static_cast<std::size_t>(r) * columns + c];
            const std::size_t at = (r + 1) * stride + (c + 1);
            const std::size_t up = r * stride + (c + 1), left = at - 1, corner = up - 1;
            // The corner lies in both the sum above and the sum to the left, so it is taken off
            // once. Row 0 and column 0 of the tables stay zero, which spares the edge cells a
            // special case.
            rows_ink_[at] = rows_ink_[up] + rows_ink_[left] - rows_ink_[corner] + (ink == kRows);
            drawing_ink_[at] =
                drawing_ink_[up] + drawing_ink_[left] - drawing_ink_[corner] + (ink == kDrawing);
        }
}

long long InkCells::sum(const std::vector<int32_t>& table, int c0, int r0, int c1, int r1) const {
    const std::size_t stride = static_cast<std::size_t>(columns_) + 1;
    const auto at = [&](int c, int r) { return static_cast<long long>(table[r * stride + c]); };
    return at(c1, r1) - at(c0, r1) - at(c1, r0) + at(c0, r0);
}

std::pair<long long, long long> InkCells::under(const QRect& r) const {
    if (empty() || r.isEmpty()) return {0, 0};
    // The cells the rectangle reaches into, partly or whole.
    const int c0 = std::clamp(r.left() / kCell, 0, columns_);
    const int r0 = std::clamp(r.top() / kCell, 0, rows_);
    const int c1 = std::clamp(r.right() / kCell + 1, 0, columns_);
    const int r1 = std::clamp(r.bottom() / kCell + 1, 0, rows_);
    // Division rounds towards zero, so a right edge at -5 would give c1 = 1 and count column 0;
    // the sign is therefore tested on the pixels.
    if (r.right() < 0 || r.bottom() < 0 || c1 <= c0 || r1 <= r0) return {0, 0};
    return {sum(rows_ink_, c0, r0, c1, r1), sum(drawing_ink_, c0, r0, c1, r1)};
}

void note_picture_boxes(int32_t window, PictureBoxes boxes) {
    const KitWindow* w = find_kit_window(window);
    if (!w) return;
    noted()[window] = {w->image.size(), std::move(boxes)};
}

PictureBoxes picture_boxes(int32_t window) {
    const auto at = noted().find(window);
    const KitWindow* w = find_kit_window(window);
    if (at == noted().end() || !w || w->image.size() != at->second.size) return {};
    return at->second.boxes;
}

} // namespace nimbo
