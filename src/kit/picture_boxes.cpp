#include "kit/picture_boxes.h"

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
