/*
 * Remembers which fill colour lies under each pixel of one window's picture, so that a box can be
 * set back to it. A fill obtains the layer with for_drawing, turns its colour into an entry, then
 * opens, changes and keeps one row at a time; clear_to_fill reads the rows back. There is a single
 * layer, so beginning one for another picture drops the last.
 */
#include "kit/kept_fill.h"

#include <QSize>
#include <algorithm>
#include <cstring>
#include <new>

#include "kit/pg_frame.h"
#include "kit/record_resets.h"
#include "kit/surface.h"
#include "kit/surface_internal.h"

namespace nimbo {

namespace {

// The layer and the picture it belongs to: its window, the window's size
// and whole fill then.
struct Kept {
    int32_t window = -1;
    QSize size;
    qint64 filled = 0;
    FillLayer layer;
};
Kept& kept() {
    static Kept k;
    return k;
}
NIMBO_RECORD_RESET(kept_fill, kept() = Kept{});

// The layer of the current window's picture, if it has one.
FillLayer* current_layer() {
    // Compares what was noted when the layer began with the window as it is now. A layer that no
    // longer matches is only passed over here; for_drawing drops it when the next one begins.
    Kept& k = kept();
    if (k.window < 0 || k.window != current_window()) return nullptr;
    const KitWindow& w = current_kit_window();
    if (w.image.size() != k.size || w.filled_key != k.filled) return nullptr;
    return &k.layer;
}

} // namespace

FillLayer* FillLayer::for_drawing() {
    if (FillLayer* l = current_layer()) return l;
    forget_kept_fill();
    KitWindow& w = current_kit_window();
    if (w.image.isNull()) return nullptr;
    Kept& k = kept();
    try {
        k.layer.rows_.resize(static_cast<std::size_t>(w.image.height()));
        k.layer.open_.resize(static_cast<std::size_t>(w.image.width()));
    } catch (const std::bad_alloc&) {
        forget_kept_fill();
        return nullptr;
    }
    // The window number is set only after both buffers exist; until then it stays -1, which means
    // no layer.
    k.window = current_window();
    k.size = w.image.size();
    k.filled = w.filled_key;
    k.layer.width_ = static_cast<std::size_t>(w.image.width());
    return &k.layer;
}

uint16_t FillLayer::entry(uint32_t rgb) {
    // Recent colours are looked for first: a fill adds its own at its end.
    for (std::size_t e = colours_.size(); e-- > 1;)
        if (colours_[e] == rgb) return static_cast<uint16_t>(e);
    if (colours_.size() > 0xFFFF) return 0;
    colours_.push_back(rgb);
    return static_cast<uint16_t>(colours_.size() - 1);
}

void FillLayer::read_row(int32_t r, std::span<uint16_t> out) const {
    const std::vector<uint16_t>& kept = rows_[static_cast<std::size_t>(r)];
    // The length alone tells the two forms apart, which works because keep_row stores pairs only
    // when they take fewer than width_ values.
    if (kept.size() == width_) {
        std::copy(kept.begin(), kept.end(), out.begin());
        return;
    }
    if (kept.empty()) {
        std::fill(out.begin(), out.end(), uint16_t{0});
        return;
    }
    // For width 10, the pairs 3,0 7,5 10,0 give entry 0 to columns 0 to 2, entry 5 to columns 3 to
    // 6 and entry 0 to the rest.
    std::size_t from = 0;
    for (std::size_t k = 0; k + 1 < kept.size(); k += 2) {
        std::fill(out.begin() + static_cast<std::ptrdiff_t>(from),
                  out.begin() + static_cast<std::ptrdiff_t>(kept[k]), kept[k + 1]);
        from = kept[k];
    }
}

void FillLayer::keep_row(int32_t r) {
    std::vector<uint16_t>& kept = rows_[static_cast<std::size_t>(r)];
    const uint16_t* e = open_.data();
    // The first column from c on whose entry differs from the one before
    // it (width_ where none does): eight entries compared at a time.
    const auto next_change = [&](std::size_t c) {
        // The block is compared with itself shifted by one column, so c must be at least 1. The
        // loop after it finds the exact column.
        for (; c + 8 <= width_; c += 8)
            if (std::memcmp(e + c, e + c - 1, 8 * sizeof(uint16_t)) != 0) break;
        while (c < width_ && e[c] == e[c - 1])
            ++c;
        return c;
    };
    std::size_t runs = 1;
    bool any = e[0] != 0;
    for (std::size_t c = next_change(1); c < width_; c = next_change(c + 1)) {
        ++runs;
        any = any || e[c] != 0;
    }
    if (!any) {
        // Swapping with an empty vector gives the memory back, which clear() need not do.
        std::vector<uint16_t>().swap(kept);
    } else if (2 * runs >= width_) {
        kept.assign(open_.begin(), open_.end());
    } else {
        std::vector<uint16_t> pairs;
        pairs.reserve(2 * runs);
        for (std::size_t c = next_change(1);; c = next_change(c + 1)) {
            pairs.push_back(static_cast<uint16_t>(c));
            pairs.push_back(e[c - 1]);
            // The last pair has to end at the width, so the test comes after the pushes.
            if (c == width_) break;
        }
        kept.swap(pairs);
    }
}

void forget_kept_fill() {
    kept() = Kept{};
}

bool clear_to_fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t background_rgb) {
    const FillLayer* layer = current_layer();
    if (!layer) return false;
    KitWindow& w = current_kit_window();
    w.finish();
    QRgb* bits = w.pixels();
    if (!bits) return true; // the picture was lost
    const qsizetype stride = w.image.bytesPerLine() / qsizetype(sizeof(QRgb));
    const QRgb none = qrgb_of(background_rgb);
    // Corners may come in either order and are cut to the window: x1 = 50, x2 = -5 clears columns
    // 0 to 50. A box wholly outside leaves the loops empty.
    const int32_t c1 = std::max(0, std::min(x1, x2)), c2 = std::min(w.width - 1, std::max(x1, x2));
    const int32_t r1 = std::max(0, std::min(y1, y2)), r2 = std::min(w.height - 1, std::max(y1, y2));
    // A buffer of its own, so that a row open for change in the layer is not overwritten.
    std::vector<uint16_t> entries(layer->width_);
    for (int32_t r = r1; r <= r2; ++r) {
        layer->read_row(r, entries);
        QRgb* line = bits + r * stride;
        for (int32_t c = c1; c <= c2; ++c)
            line[c] = layer->colour(entries[static_cast<std::size_t>(c)], none);
    }
    return true;
}

} // namespace nimbo
