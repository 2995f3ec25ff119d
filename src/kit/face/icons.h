// The toolbar buttons' images: our own 16 x 16 pictures, drawn at first
// use.
#pragma once

#include <QIcon>
#include <cstdint>

namespace nimbo {

// The image of toolbar button `id` (a plain square for an unknown id).
QIcon button_icon(int32_t id);
// The command pane's history buttons: the older line, or the newer.
QIcon history_icon(bool older);

} // namespace nimbo
