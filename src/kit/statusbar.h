// The main window's status bar: numbered parts of text that the kit keeps.
// Headless, every text shown there is also written to the run log as one
// line beginning "Status bar: ". The real window shows the parts once the
// main window is built.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace nimbo {

// The text of a part as last written (empty before the first).
std::string status_bar_text(int32_t part);
// Empties every part (tests, shutdown).
void clear_status_bar();

} // namespace nimbo

// Writes the first `length` characters of `text` (at most its size) into
// part `part` of the main window's status bar.
void WindowOutStatusBar(int32_t part, std::string_view text, int32_t length);
