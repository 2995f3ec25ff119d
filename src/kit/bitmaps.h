// In-memory bitmaps and the picture fields of dialogs. Both are kit
// windows that no window shows: drawn through the surface calls once
// selected (IGrSelect), a bitmap is put into a picture field, which the
// dialog then shows.
#pragma once

#include <cstdint>

namespace nimbo {

// Drawing targets of IGrSelect.
inline constexpr int32_t kTargetWindow = 1;  // a window by handle
inline constexpr int32_t kTargetBitmap = 2;  // a bitmap
inline constexpr int32_t kTargetPicture = 3; // a picture field of the selected dialog

// The kit window of a picture field, or -1 when nothing was put into it.
int32_t picture_window(int32_t dialog, int32_t field);

} // namespace nimbo

// Makes a black bitmap of width x height pixels; `bitmap` is its handle.
void WBitmapCreate(int32_t& bitmap, int32_t width, int32_t height);
// Frees a bitmap; the handle becomes 0.
void WBitmapDestroy(int32_t& bitmap);
// Puts a bitmap's picture into picture field `field` of the selected
// dialog, which takes its size.
void WBitmapPut(int32_t field, int32_t bitmap);
// Makes a window, a bitmap or a picture field (see the targets above) the
// target of the drawing calls; an unknown one is ignored.
void IGrSelect(int32_t kind, int32_t id);
