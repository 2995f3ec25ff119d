// Running a framed GRIB2 message through the GEMPAK entry, and reading back
// what it left: grid, status, trace file and run log.
#pragma once

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gempak/grib2/unpack.h"
#include "grib2make/grib2make.h"
#include "kit/paths.h"
#include "kit/runlog.h"

namespace nimbo::testing {

// Turns one framed message into a grid by way of DP_UGB2 and collects what the call leaves behind.
// The result starts from values no good decode gives, so an output that was not set shows in a
// test. The trace is a file that trace_text reads after the call, while framed_info reads sections
// 3 and 5 directly to tell a test what size and precision to expect.
struct Unpacked {
    int32_t npoints = -1;
    nimbo::GempakStatus status = nimbo::GempakStatus::from_number(999);
    std::vector<float> grid;
};

// The size and scanning mode reach the decoder through the header words, not from the message. The
// grid has at least one cell per direction, so kx 0 and ky 3 give 3 cells, each filled with 12345.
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

// Gives an empty string when there is no trace file to open.
inline std::string trace_text() {
    std::ifstream in(nimbo::resolve("NIMBOSCAN-C.TXT"));
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace nimbo::testing

#include "gempak/grib2/sections.h"

namespace nimbo::testing {

inline std::vector<unsigned char> read_file(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What sections 3 and 5 of a framed message say: grid size (Ni, Nj), the
// scanning mode of 3.0-like templates, and half a packing step.
struct FramedInfo {
    int32_t ni = 0, nj = 0, drt = -1;
    double half_step = 0;
};

inline FramedInfo framed_info(const grib2make::Bytes& framed) {
    FramedInfo info;
    std::span<const unsigned char> sec[8];
    std::size_t p = 0;
    // Each section follows a 4-octet length, high octet first: 00 00 00 48 means 72 octets, and
    // the next length is 76 octets on. A zero length leaves an empty span and moves on by 4.
    for (int k = 1; k <= 7 && p + 4 <= framed.size(); ++k) {
        const std::size_t len = std::size_t{framed[p]} << 24 | std::size_t{framed[p + 1]} << 16 |
                                std::size_t{framed[p + 2]} << 8 | framed[p + 3];
        // A length running past the end is cut to what is left; p then passes the end and the
        // later sections stay empty.
        sec[k] = std::span(framed).subspan(p + 4, std::min(len, framed.size() - p - 4));
        p += 4 + len;
    }
    G2Trace none;
    GB2FLD f;
    int64_t pos = 0;
    if (g2_unpack3(none, sec[3], pos, f) == nimbo::kNoFailure && f.gdt_values.size() > 8) {
        info.ni = f.gdt_values[7];
        info.nj = f.gdt_values[8];
    }
    // The readers advance pos in bits, so it goes back to 0 for the new section.
    pos = 0;
    if (g2_unpack5(none, sec[5], pos, f) == nimbo::kNoFailure) {
        info.drt = f.idrsnum;
        // Half of 2^E times 10^-D: E 1 and D 2 give 2 x 0.01 / 2 = 0.01.
        info.half_step = std::ldexp(1.0, f.drt_values[1]) * std::pow(10.0, -f.drt_values[2]) / 2;
    }
    return info;
}

} // namespace nimbo::testing
