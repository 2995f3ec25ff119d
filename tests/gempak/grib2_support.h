// Running a framed GRIB2 message through the GEMPAK entry, and reading back
// what it left: grid, status, trace file and run log.
#pragma once

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gempak/grib2/unpack.h"
#include "grib2make/grib2make.h"
#include "kit/paths.h"
#include "kit/runlog.h"

namespace nimbo::testing {

struct Unpacked {
    int32_t status = 999, npoints = -1;
    std::vector<float> grid;
};

inline Unpacked unpack_record(const grib2make::Bytes& framed, int32_t kx, int32_t ky,
                              int32_t scan = 0x40, int32_t power = 0, float missing = -9999.0f) {
    Unpacked u;
    const std::vector<int32_t> words = grib2make::as_words(framed);
    const std::array<int32_t, 4> header{power, kx, ky, scan};
    u.grid.assign(static_cast<std::size_t>(std::max(kx, 1)) *
                      static_cast<std::size_t>(std::max(ky, 1)),
                  12345.0f);
    DP_UGB2(words, static_cast<int32_t>(words.size()), header, missing, u.npoints, u.grid,
            u.status);
    return u;
}

inline std::string trace_text() {
    std::ifstream in(nimbo::resolve("NIMBOSCAN-C.TXT"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace nimbo::testing
