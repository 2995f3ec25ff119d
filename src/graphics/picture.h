// Pictures of the screen as image files: saved into the print directory of
// the settings, or written as Screen.bmp and printed.
#pragma once

#include <string_view>

// Saves the current panel (the whole main window while the whole-window
// switch is on) as <print directory><name><picture type>, the parts joined
// as they stand. A missing print directory, or a name that would leave it,
// gives a message box and saves nothing.
void SAVEBMP(std::string_view name);
// Saves the current panel (or the whole main window) as Screen.bmp in the
// program folder and prints it (headless with the page device "POST": into
// Screen.pdf beside it).
void PRINTSCREEN();
