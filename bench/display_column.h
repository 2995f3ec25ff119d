// A display grid of the benchmarks' own size over the `make run` sample,
// with a column of pressure levels in CURRLEV.DSP, for the diagnostics
// whose fields come from memory through doubles of the field routes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/format/fixed_text.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "sample_folder.h"

namespace nimbo::bench {

// The sample open in the folder tagged `tag` (for its hour table), the
// display grid nx by ny, and `levels` pressure levels from 1000 hPa up in
// steps of `step` hPa as the level list.
inline void open_display_column(const std::string& tag, int32_t nx, int32_t ny, int levels,
                                int step = 50) {
    use_sample_folder(tag);
    int32_t sx = 0, sy = 0;
    if (!open_sample(sx, sy)) std::abort();
    GRDHDR.nx = nx;
    GRDHDR.ny = ny;
    SUBWIN = {1, nx, 1, ny, 1};
    std::string list;
    for (int k = 0; k < levels; ++k)
        list += C4(std::to_string(1000 - step * k)).right_justified().str();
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

// The plane of `key` made once from value(i, j) (1-based points of an nx
// by ny grid) and copied into `out` at every call, so that the figures are
// those of the words and not of the atmosphere's formulas.
template <class Value>
void fill_cached(float* out, const std::string& key, int32_t nx, int32_t ny, Value value) {
    static std::map<std::string, std::vector<float>> cache;
    std::vector<float>& g = cache[key];
    if (g.empty()) {
        g.resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
        for (int32_t j = 1; j <= ny; ++j)
            for (int32_t i = 1; i <= nx; ++i)
                g[static_cast<std::size_t>((j - 1) * nx + i - 1)] = value(i, j);
    }
    std::copy(g.begin(), g.end(), out);
}

} // namespace nimbo::bench
