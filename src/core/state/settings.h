// The settings of USER\NIMBCFG.DAT and the contour-fill table of
// USER\NIMBCONTFILLDEF.DAT in memory (the shell reads them before every
// command).
#pragma once

#include <array>
#include <cstdint>

#include "core/format/fixed_text.h"

namespace nimbo {

// A colour of the settings: red, green and blue, 0 to 255 each.
struct Rgb {
    int32_t red = 0, green = 0, blue = 0;
    // The kit's RGB value: red + 256 green + 65536 blue, each part held
    // within 0 to 255 (the settings refuse others at start, but the file
    // is read again before every command).
    int32_t value() const {
        const auto part = [](int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : v; };
        return part(red) + 256 * part(green) + 65536 * part(blue);
    }
    bool operator==(const Rgb&) const = default;
};

// The settings of USER\NIMBCFG.DAT, by line number.
struct SetBlk {
    FixedText<512> wafs_dir, grib_dir, mos_dir, obs_dir, data_dir; // lines 1-5
    C60 print_dir;                                                 // 6
    C55 bufkit_dir;                                                // 7
    C8 height_unit;                                                // 8: "FEET" or "METER"
    C8 map_base;                                                   // 9
    C4 picture_type;                                               // 10: ".PNG" or ".BMP"
    C4 station_ids;                                                // 11: "WMO" or "ICAO"
    C1 temp_unit;                                                  // 12
    C3 wind_unit;                                                  // 13
    C4 wind_display;                                               // 14: "BARB" or "AROW"
    C4 panel_layout;                                               // 15: "1PNL" or "4PNL"
    FixedText<9> banner;                                           // 16
    int32_t fill_style = 0;                                        // 17
    int32_t obs_grid = 0;                                          // 18
    std::array<Rgb, 4> gradient{};               // 19-22: line min, line max, fill min, fill max
    std::array<Rgb, 16> palette{};               // 23-38
    Rgb latlon, map, background, section_points; // 39-42
    int32_t latlon_pattern = 0, map_pattern = 0, section_pattern = 0; // 43-45
    std::array<Rgb, 8> station{};              // 46-53: station model positions 1-8
    std::array<Rgb, 14> sounding{};            // 54-67
    std::array<Rgb, 5> hodograph{};            // 68-72
    std::array<Rgb, 5> wind{};                 // 73-77
    std::array<int32_t, 10> sounding_show{};   // 78-87
    std::array<float, 6> streamline{};         // 88-93: thinning, arrow thinning, stop distance,
                                               // stop speed, vector pre-scaling, arrow head
    Rgb text;                                  // 94: text rows
    int32_t lon_polarity = 0;                  // 95
    int32_t ring_scaling = 0;                  // 96
    int32_t max_ring = 0;                      // 97
    C80 custom_grid_file;                      // 99 (of line 98 only the switch below is kept)
    int32_t window_size = 1;                   // 100: 1 maximised
    int32_t start_width = 0, start_height = 0; // 101, 102
    int32_t old_format = 0;                    // 103
    int32_t contour_labels = 0;                // 104: 0 whole numbers, 1 real notation
    // Not lines of the file.
    FixedText<256> start_dir; // current directory at program start
    bool standard_map = false, hires_map = false;
    bool custom_at_start = false; // line 98 read and 1
    C90 bufkit_copy;              // first 90 characters of line 7
    C60 menu_file;                // the data file chosen in the menu
    int16_t open_files = 0;       // copy of the open-file count
};

// The contour-fill table of USER\NIMBCONTFILLDEF.DAT.
struct FilTab {
    static constexpr int32_t kMax = 500;
    std::array<int32_t, kMax> red{}, green{}, blue{};
    int32_t count = 0;
};

extern SetBlk SETBLK;
extern FilTab FILTAB;

} // namespace nimbo
