// The kept picture: the drawing area saved to DA.BMP (DA1.BMP to DA4.BMP,
// one per panel, in the four-panel layout) after every command line and
// loaded back wherever the picture must come back.
#pragma once

#include <cstdint>

namespace nimbo {

// The window that shows panel `panel` (1 to 4): the main window in the
// one-panel layout, window `panel` in the four-panel layout.
int32_t panel_window(int32_t panel);
// Makes the current panel's window the kit's current window.
void select_panel_window();
// Drops the pictures kept in memory (a new run, a new panel layout), so the
// next load reads the files.
void forget_kept_pictures();

} // namespace nimbo

// Mode 1 saves the picture of every panel (to its file, and keeps a copy in
// memory), mode 2 puts it back (the copy, or the file when there is none);
// any other mode does nothing. The window current before the call is
// current after.
void WINSAVELOAD(int32_t mode);
