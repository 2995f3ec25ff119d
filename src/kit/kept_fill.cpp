#include "kit/kept_fill.h"

#include <QSize>
#include <algorithm>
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
        k.layer.cells_.assign(static_cast<std::size_t>(w.image.width()) *
                                  static_cast<std::size_t>(w.image.height()),
                              0);
    } catch (const std::bad_alloc&) {
        forget_kept_fill();
        return nullptr;
    }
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
    const int32_t c1 = std::max(0, std::min(x1, x2)), c2 = std::min(w.width - 1, std::max(x1, x2));
    const int32_t r1 = std::max(0, std::min(y1, y2)), r2 = std::min(w.height - 1, std::max(y1, y2));
    for (int32_t r = r1; r <= r2; ++r) {
        const std::span<const uint16_t> entries = layer->row(r);
        QRgb* line = bits + r * stride;
        for (int32_t c = c1; c <= c2; ++c)
            line[c] = layer->colour(entries[static_cast<std::size_t>(c)], none);
    }
    return true;
}

} // namespace nimbo
