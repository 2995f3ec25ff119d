// Writing a data-management file into the program folder, opening it and
// reading its grids back.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gempak/dm/access.h"
#include "gempak/dm/record.h"
#include "gempakwriter/gempakwriter.h"
#include "kit/paths.h"

namespace nimbo::testing {

struct Opened {
    int32_t iflno = 0, iftype = 0, ifsrce = 0, nrow = 0, ncol = 0, nprt = 0, nfhdrs = 0;
    nimbo::GempakStatus status = nimbo::GempakStatus::from_number(999);
};

inline Opened open_dm(const std::filesystem::path& path) {
    Opened o;
    DM_OPEN(path.string(), false, false, o.iflno, o.iftype, o.ifsrce, o.nrow, o.ncol, o.nprt,
            o.nfhdrs, o.status);
    return o;
}

// Writes the file described as `name` in the program folder and opens it.
inline Opened write_and_open_dm(const gempakwriter::DmSpec& spec, const std::string& name = "t.grd",
                                gempakwriter::Layout* layout = nullptr) {
    const std::filesystem::path p = nimbo::program_folder() / name;
    gempakwriter::write(p, spec, layout);
    return open_dm(p);
}

struct ReadGrid {
    int32_t count = -1;
    nimbo::GempakStatus status = nimbo::GempakStatus::from_number(999);
    std::array<int32_t, 128> header{};
    std::vector<float> values;
};

// The record of a column in part GRID, with room for `room` values.
inline ReadGrid read_grid(int32_t icol, std::size_t room = 1 << 20, int32_t irow = 1,
                          const char* part = "GRID") {
    ReadGrid g;
    g.values.assign(room, 12345.0f);
    DM_RDTR(1, irow, icol, part, g.header, g.values, g.count, g.status);
    g.values.resize(static_cast<std::size_t>(std::max(g.count, 0)));
    return g;
}

// A grid file of one kx x ky grid with the given data words.
inline gempakwriter::DmSpec one_grid(int32_t kx, int32_t ky, const gempakwriter::Words& data,
                                     int32_t lenhdr = 2) {
    gempakwriter::Grid g;
    g.kx = kx;
    g.ky = ky;
    g.data = data;
    return gempakwriter::grid_file({g}, lenhdr);
}

} // namespace nimbo::testing
