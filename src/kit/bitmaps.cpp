/*
 * Bitmaps and dialog picture fields share one range of handles, and each is backed by a kit window
 * whose image holds the pixels. A picture field keeps that window's handle as its integer value,
 * so putting a picture and selecting the field for drawing both start by reading that number.
 */
#include "kit/bitmaps.h"

#include <set>

#include "kit/dialogs.h"
#include "kit/recorder.h"
#include "kit/surface.h"
#include "kit/surface_internal.h"

namespace nimbo {
namespace {

constexpr int32_t kFirstImage = 500; // handles of bitmaps and picture fields

int32_t free_handle() {
    int32_t h = kFirstImage;
    // Nothing is reserved here: the handle stays free until open_window takes it, so a second call
    // before that gives the same number.
    while (window_exists(h))
        ++h;
    return h;
}

} // namespace

int32_t picture_window(int32_t dialog, int32_t field) {
    FieldState st;
    if (!field_state(dialog, field, st) || st.number == 0 || !window_exists(st.number)) return -1;
    return st.number;
}

} // namespace nimbo

void WBitmapCreate(int32_t& bitmap, int32_t width, int32_t height) {
    bitmap = nimbo::free_handle();
    nimbo::record_call("WBitmapCreate", {double(bitmap), double(width), double(height)});
    nimbo::open_window(bitmap, width, height);
    nimbo::find_kit_window(bitmap)->image.fill(Qt::black);
}

void WBitmapDestroy(int32_t& bitmap) {
    nimbo::record_call("WBitmapDestroy", {double(bitmap)});
    // Handles below 500 are not closed, yet the caller's variable still becomes 0.
    if (bitmap >= nimbo::kFirstImage) nimbo::close_window(bitmap);
    bitmap = 0;
}

void WBitmapPut(int32_t field, int32_t bitmap) {
    nimbo::record_call("WBitmapPut", {double(field), double(bitmap)});
    nimbo::KitWindow* from = nimbo::find_kit_window(bitmap);
    if (!from || bitmap < nimbo::kFirstImage) return;
    from->finish();
    int32_t target = WDialogGetInteger(field);
    if (target == 0 || !nimbo::window_exists(target)) {
        target = nimbo::free_handle();
        WDialogPutInteger(field, target);
        // Reading the value back shows whether the field took it; leaving here avoids opening a
        // window that no field refers to.
        if (WDialogGetInteger(field) != target) return; // no such field
    }
    nimbo::open_window(target, from->image.width(), from->image.height());
    nimbo::KitWindow& to = *nimbo::find_kit_window(target);
    // A deep copy, so the field keeps its picture when the bitmap is later drawn on or destroyed.
    to.image = from->image.copy();
}

void IGrSelect(int32_t kind, int32_t id) {
    nimbo::record_call("IGrSelect", {double(kind), double(id)});
    if (kind == nimbo::kTargetWindow || kind == nimbo::kTargetBitmap) {
        WindowSelect(id);
    } else if (kind == nimbo::kTargetPicture) {
        const int32_t h = WDialogGetInteger(id);
        if (h >= nimbo::kFirstImage) WindowSelect(h);
    }
}
