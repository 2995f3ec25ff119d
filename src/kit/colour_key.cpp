// The colour key of the presentation graphics and the column it is kept
// in, drawn again over what later plots put there.
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "kit/compact_picture.h"
#include "kit/presentation.h"
#include "kit/record_resets.h"
#include "kit/recorder.h"
#include "kit/surface.h"
#include "kit/surface_internal.h"

namespace nimbo {

namespace {
// The key last drawn: its window, the window's size and whole fill then,
// and the pixels of its column: as runs (boxes of one colour and their
// labels), else as they are.
struct KeptKey {
    int32_t window = -1;
    QSize size;
    qint64 filled = 0;
    QRect column;
    std::optional<CompactPicture> runs;
    QImage pixels;
};
KeptKey& kept_key() {
    static KeptKey k;
    return k;
}
// The column of the key last drawn in each window, with the window's size
// then: the column holds while the window keeps that size, until a new
// picture starts there. A whole clear does not end it: the picture shown
// again after a clear keeps its key.
struct KeyPlace {
    QSize size;
    QRect column;
};
std::map<int32_t, KeyPlace>& key_places() {
    static std::map<int32_t, KeyPlace> places;
    return places;
}
NIMBO_RECORD_RESET(colour_key, kept_key() = KeptKey{}, key_places().clear());

// The key kept for the current window's picture: none for another window,
// nor once the window changed size or was cleared whole (a new picture).
const KeptKey* current_key() {
    const KeptKey& k = kept_key();
    if (k.window < 0 || k.window != current_window() || (!k.runs && k.pixels.isNull()))
        return nullptr;
    const KitWindow& w = current_kit_window();
    if (w.image.size() != k.size || w.filled_key != k.filled) return nullptr;
    return &k;
}

// Keeps the key just drawn in the column (image pixels) of the current
// window.
void keep_colour_key(const QRect& column) {
    KeptKey& k = kept_key();
    KitWindow& w = current_kit_window();
    w.finish();
    k.window = current_window();
    k.size = w.image.size();
    k.filled = w.filled_key;
    k.column = column.intersected(w.image.rect());
    k.runs = k.column.isEmpty() ? std::nullopt : CompactPicture::from(w.image, k.column);
    k.pixels = k.runs ? QImage() : w.image.copy(k.column);
    key_places()[k.window] = {k.size, k.column};
}
} // namespace

void redraw_colour_key() {
    const KeptKey* k = current_key();
    if (!k) return;
    KitWindow& w = current_kit_window();
    if (!k->runs) {
        w.paint().drawImage(k->column.topLeft(), k->pixels);
        return;
    }
    w.finish();
    if (QRgb* bits = w.pixels())
        k->runs->write_at(bits, w.image.bytesPerLine() / qsizetype(sizeof(QRgb)), k->column.left(),
                          k->column.top());
}

void forget_colour_key() {
    kept_key() = KeptKey{};
    key_places().erase(current_window());
}

namespace {
constexpr int32_t kPad = 4; // round the key's box and its labels
int32_t key_box_width(int32_t area_width) {
    return std::clamp(static_cast<int32_t>(std::lround(0.02 * area_width)), 10, 26);
}
} // namespace

int32_t colour_key_width(int32_t area_width, int32_t text_width) {
    return kPad + key_box_width(area_width) + kPad + std::max(text_width, 0) + kPad;
}

ColourKeyColumn colour_key_column() {
    const KeptKey* k = current_key();
    if (!k || k->column.isEmpty()) return {};
    return {true, k->column.left(), k->column.top(), k->column.right(), k->column.bottom()};
}

ColourKeyColumn colour_key_column(int32_t window) {
    const auto at = key_places().find(window);
    const KitWindow* w = find_kit_window(window);
    if (at == key_places().end() || !w) return {};
    const KeyPlace& p = at->second;
    if (p.column.isEmpty() || w->image.size() != p.size) return {};
    return {true, p.column.left(), p.column.top(), p.column.right(), p.column.bottom()};
}

} // namespace nimbo

using nimbo::PgState;
using nimbo::record_call;

void IPgColourKey(std::span<const std::string> labels, int32_t height, int32_t where, int32_t chars,
                  int32_t vertical, std::string_view heading) {
    std::string joined;
    for (const std::string& l : labels)
        joined += (joined.empty() ? "" : "|") + l;
    if (!heading.empty()) joined += "|" + std::string(heading);
    record_call("IPgColourKey", {double(height), double(where), double(chars), double(vertical)},
                joined);
    using namespace nimbo;
    const PgState& s = pg_state();
    KitWindow& w = current_kit_window();
    const bool gradient = s.option == kPgGradient;
    const int32_t boxes = gradient ? 1 : std::max(0, s.sets);
    // Open ends: this key's only.
    const bool open_low = !gradient && s.key_open_low && boxes > 1;
    const bool open_high = !gradient && s.key_open_high && boxes > 1;
    pg_key_open(false, false);
    if (boxes == 0) return;
    // The labels as drawn: cut to `chars`, trailing blanks dropped; an open
    // top has a label at its tip as well.
    std::vector<std::string> texts;
    int32_t widest = 0, text_h = 0;
    for (std::size_t k = 0;
         k < labels.size() && k < static_cast<std::size_t>(gradient ? 2 : boxes + open_high); ++k) {
        std::string text = labels[k].substr(0, static_cast<std::size_t>(std::max(0, chars)));
        text.erase(text.find_last_not_of(' ') + 1);
        int32_t tw = 0;
        nimbo::text_extent_pixels(text, tw, text_h);
        widest = std::max(widest, tw);
        texts.push_back(std::move(text));
    }
    int32_t heading_w = 0;
    if (!heading.empty()) nimbo::text_extent_pixels(heading, heading_w, text_h);
    if (text_h == 0) {
        int32_t zero_w = 0;
        nimbo::text_extent_pixels("0", zero_w, text_h);
    }
    // The frame in image pixels (columns from the left, rows from the top).
    const float* fr = s.frame;
    const auto col = [&](double fx) {
        return static_cast<int32_t>(std::lround(w.area_x + fx * w.area_w));
    };
    const auto row = [&](double fy) {
        return w.height - 1 - static_cast<int32_t>(std::lround(w.area_y + fy * w.area_h));
    };
    const int32_t frame_right = col(std::max(fr[0], fr[2]));
    const int32_t frame_top = std::max(0, row(std::max(fr[1], fr[3])));
    const int32_t frame_bottom = std::min(w.height - 1, row(std::min(fr[1], fr[3])));
    const int32_t area_right = std::min(w.width - 1, w.area_x + w.area_w - 1);
    // The key's column: a box, its labels beside it, a margin round both;
    // right of the frame where there is room, else at the area's right edge
    // over the frame, which then ends at a line down the column's left.
    const int32_t box_w = key_box_width(w.area_w);
    const int32_t column_w = colour_key_width(w.area_w, std::max(widest, heading_w - box_w - kPad));
    const int32_t left = std::max(0, std::min(frame_right + kPad, area_right + 1 - column_w));
    w.finish();
    WindowClear(0xFFFFFF, left, frame_top, area_right, frame_bottom);
    QRgb* bits = w.pixels();
    if (!bits) return; // the picture was lost
    const qsizetype stride = w.image.bytesPerLine() / qsizetype(sizeof(QRgb));
    if (s.key_edge && left <= frame_right)
        for (int32_t r = frame_top; r <= frame_bottom; ++r)
            bits[r * stride + left] = qRgb(0, 0, 0);
    // The boxes: `height` percent of what the frame leaves below the top
    // label (or the heading) and above the lowest label, which is centred
    // on the bottom edge (an open top's label on the top edge, the heading
    // above it).
    const int32_t below = text_h / 2 + 2;
    const int32_t tip = open_high ? text_h / 2 : 0;
    const int32_t above = heading.empty() ? text_h / 2 + 2 : tip + text_h + kPad + 2;
    const int32_t room = std::max(0, frame_bottom - frame_top - below - above);
    const int32_t bottom = frame_bottom - below;
    const double step = room * std::clamp(height, 1, 100) / 100.0 / boxes;
    const auto edge = [&](int32_t b) {
        return bottom - static_cast<int32_t>(std::lround(b * step));
    };
    const int32_t c1 = left + kPad, c2 = std::min(area_right, c1 + box_w - 1);
    const double middle = 0.5 * (c1 + c2), half = 0.5 * (c2 - c1);
    for (int32_t b = 0; b < boxes; ++b) {
        const int32_t top = std::max(0, edge(b + 1)), low = std::min(w.height - 1, edge(b));
        // An open end band: a triangle, its tip at the key's end.
        const bool down = open_low && b == 0, up = open_high && b == boxes - 1;
        for (int32_t r = top; r <= low; ++r) {
            const double along = low > top ? double(r - top) / (low - top) : 1;
            const double reach = down ? half * (1 - along) : up ? half * along : half + 1;
            for (int32_t c = c1; c <= c2; ++c) {
                const double off = std::fabs(c - middle);
                if (off > reach + 0.5) continue;
                int32_t rgb = -1;
                if (gradient)
                    rgb = pg_gradient_colour(low > top ? double(low - r) / (low - top) : 0);
                else if (static_cast<std::size_t>(b) < s.set.size())
                    rgb = pg_band_pixel(s.set[static_cast<std::size_t>(b)], c, r);
                const bool base = down ? r == top : up ? r == low : r == top || r == low;
                if (base || c == c1 || c == c2 || off > reach - 0.5) rgb = 0;
                if (rgb >= 0)
                    bits[r * stride + c] = qRgb(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
            }
        }
    }
    // Texts in black centred on the boxes' lower edges (a gradient's at its
    // ends); where the boxes are lower than a text, every n-th edge.
    const int32_t keep = InfoGrScreen(35);
    IGrColourN(0);
    const auto world_x = [&](int32_t c) {
        return static_cast<float>(w.ux1 + (c - w.area_x) / double(w.area_w) * (w.ux2 - w.ux1));
    };
    const auto world_y = [&](int32_t r) {
        return static_cast<float>(w.uy1 + (w.height - 1 - r - w.area_y) / double(w.area_h) *
                                              (w.uy2 - w.uy1));
    };
    const int32_t every =
        gradient ? 1
                 : std::max(1, static_cast<int32_t>(std::ceil((text_h + 1) / std::max(step, 1.0))));
    // An open top's label is always written, and the labels under it that
    // it would touch are not.
    const auto top_tip = static_cast<std::size_t>(boxes);
    for (std::size_t k = 0; k < texts.size(); ++k) {
        const int32_t at = gradient ? (k == 0 ? edge(0) : edge(1)) : edge(static_cast<int32_t>(k));
        const bool tip_label = open_high && k == top_tip;
        const bool crowded = open_high && texts.size() > top_tip && at - edge(boxes) <= text_h;
        if (!tip_label && (static_cast<int32_t>(k) % every != 0 || crowded)) continue;
        IGrCharOut(world_x(c2 + 1 + kPad), world_y(at - text_h / 2), texts[k]);
    }
    // The heading above the top box, from the box's left edge.
    if (!heading.empty())
        IGrCharOut(world_x(c1), world_y(edge(boxes) - tip - kPad - text_h), heading);
    IGrColourN(keep);
    nimbo::keep_colour_key(QRect(QPoint(left, frame_top), QPoint(area_right, frame_bottom)));
}
