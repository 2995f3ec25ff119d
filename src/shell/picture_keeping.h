// The kept picture: the drawing area kept as DA.BMP (DA1.BMP to DA4.BMP,
// one per panel, in the four-panel layout) after every command line and
// loaded back wherever the picture must come back. The kit keeps it in
// memory and writes the file only when something outside may read it.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

#include "graphics/grftxt.h"

namespace nimbo {

// The window that shows panel `panel` (1 to 4): the main window in the
// one-panel layout, window `panel` in the four-panel layout.
int32_t panel_window(int32_t panel);
// Makes the current panel's window the kit's current window.
void select_panel_window();

// A panel's kept picture, with what its text rows hold of it (its titles).
struct KeptPicture {
    QImage image;
    ShownRows rows;
};
// The pictures the panels keep (DA.BMP, or DA1.BMP to DA4.BMP), panel 1
// first; null where a panel keeps none.
std::vector<KeptPicture> kept_pictures();
// Draws those pictures back into their panels and keeps them again: what
// the window showed before a line that is to leave no trace.
void put_back_pictures(const std::vector<KeptPicture>& pictures);

} // namespace nimbo

// Mode 1 keeps the picture of every panel, mode 2 puts it back; any other
// mode does nothing. The window current before the call is
// current after.
void WINSAVELOAD(int32_t mode);
