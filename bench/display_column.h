// A display grid of the benchmarks' own size over the `make run` sample,
// with a column of pressure levels in CURRLEV.DSP, for the diagnostics
// whose fields come from memory through doubles of the field routes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "command/records.h"
#include "core/format/fixed_text.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "sample_folder.h"

namespace nimbo::bench {

// The sample open in the folder tagged `tag` (for its hour table), the
// display grid nx by ny, and `levels` pressure levels from 1000 hPa up in
// steps of 50 hPa as the level list.
inline void open_display_column(const std::string& tag, int32_t nx, int32_t ny, int levels) {
    use_sample_folder(tag);
    int32_t sx = 0, sy = 0;
    if (!open_sample(sx, sy)) std::abort();
    GRDHDR.nx = nx;
    GRDHDR.ny = ny;
    SUBWIN = {1, nx, 1, ny, 1};
    std::string list;
    for (int k = 0; k < levels; ++k)
        list += C4(std::to_string(1000 - 50 * k)).right_justified().str();
    if (FILE* f = std::fopen(resolve("CURRLEV.DSP").c_str(), "wb")) {
        std::fwrite(list.data(), 1, list.size(), f);
        std::fclose(f);
    }
}

// The pressure of a pressure-level code such as " 500" (0 for other codes).
inline int level_of(const C4& code) {
    const std::string s = code.str();
    const bool pressure = s.find_first_not_of(" 0123456789") == std::string::npos &&
                          s.find_first_of("0123456789") != std::string::npos;
    return pressure ? std::stoi(s) : 0;
}

} // namespace nimbo::bench
