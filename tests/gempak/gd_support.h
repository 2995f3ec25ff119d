// Grid files of the test-data writer named by time texts, levels and
// parameters, written into the program folder, and a test case whose clock
// stands in 2026 (two-digit years are widened by it).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gempak/grid/gd_file.h"
#include "gempak/tg_time.h"
#include "gempakwriter/gempakwriter.h"
#include "kit/clock.h"
#include "kit/paths.h"
#include "support/fixtures.h"

namespace nimbo::testing {

class GempakGridTest : public NimboTest {
  protected:
    GempakGridTest() : clock_(std::chrono::sys_days(std::chrono::year(2026) / 6 / 1)) {
        set_clock(&clock_);
    }
    ~GempakGridTest() override { set_clock(nullptr); }
    FakeClock clock_;
};

// The integer that holds four characters (a vertical coordinate's name).
inline int32_t packed(const char* four) {
    int32_t v = 0;
    std::memcpy(&v, four, 4);
    return v;
}

// The header pair of a time text.
inline std::array<int32_t, 2> folded(const std::string& time) {
    Grdtim t{};
    std::array<int32_t, 2> pair{};
    nimbo::GempakStatus st;
    TG_CTOI(time, t, st);
    TG_ITOF(t, pair, st);
    return pair;
}

// A 2 x 2 grid of one value (unpacked), named by its times, levels,
// coordinate and parameter.
inline gempakwriter::Grid named_grid(const std::string& time, int32_t level1, int32_t vcoord = 1,
                                     const std::string& param = "TMPK", float value = 1.0f,
                                     const std::string& time2 = "", int32_t level2 = -1) {
    gempakwriter::Grid g;
    g.time1 = folded(time);
    g.time2 = folded(time2);
    g.level1 = level1;
    g.level2 = level2;
    g.vcord = gempakwriter::iw(vcoord);
    g.param = param;
    g.kx = 2;
    g.ky = 2;
    const std::array<float, 4> values{value, value, value, value};
    g.data = gempakwriter::pack_none(values);
    return g;
}

// Writes the grids as a grid file in the program folder; its path.
inline std::string write_grid_file(const std::vector<gempakwriter::Grid>& grids,
                                   const std::string& name = "t.grd") {
    const std::filesystem::path p = program_folder() / name;
    gempakwriter::write(p, gempakwriter::grid_file(grids));
    return p.string();
}

struct OpenedGrid {
    int32_t access = 0, maxgrd = 0;
    nimbo::GempakStatus status = nimbo::GempakStatus::from_number(999);
};

inline OpenedGrid open_grid(const std::string& path) {
    OpenedGrid o;
    GD_OPEN(path, false, 0, 0, o.access, {}, {}, o.maxgrd, o.status);
    return o;
}

} // namespace nimbo::testing
