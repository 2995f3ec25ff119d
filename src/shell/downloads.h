// The File menu's download entries: a category list and, for the chosen
// category, a selection list, both kept by the site in GRIB\USER\; the
// chosen selection's first word W is handed to the outside downloader
// GETGRIB as "W.DAT". The system fetches nothing itself.
#pragma once

#include <cstdint>
#include <string_view>

namespace nimbo {
// W as the downloader may be given it: 1 to 60 letters, digits, "_", "-"
// or ".", not beginning with "-" or ".".
bool download_name_ok(std::string_view word);
} // namespace nimbo

// The category list of the menu entry (40017, 40021, 40022, 40023, 40025,
// 40039, 40041, 40043); a missing list does nothing.
void CREATEDLMENU1(int32_t menu);
// The selection list of category line `n` (GRIB\USER\<base>.NNN; missing:
// an empty list) and the downloader run for the chosen line.
void CREATEDLMENU2(int32_t n, int32_t menu);
