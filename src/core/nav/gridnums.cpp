#include "core/nav/gridnums.h"

#include <algorithm>

#include "core/nav/kgds_words.h"
#include "kit/trace.h"

namespace nimbo {

namespace {

// The 73 row lengths of the northern thinned grids, equator to pole.
constexpr int32_t kThinnedRows[73] = {73, 73, 73, 73, 73, 73, 73, 73, 72, 72, 72, 71, 71, 71, 70,
                                      70, 69, 69, 68, 67, 67, 66, 65, 65, 64, 63, 62, 61, 60, 60,
                                      59, 58, 57, 56, 55, 54, 52, 51, 50, 49, 48, 47, 45, 44, 43,
                                      42, 40, 39, 38, 36, 35, 33, 32, 30, 29, 28, 26, 25, 23, 22,
                                      20, 19, 17, 16, 14, 12, 11, 9,  8,  6,  5,  3,  2};

// Row lengths from word 17 on for the grids of varying row length.
void row_lengths(int32_t grid, Kgds& k) {
    int32_t* out = &k[kgds::kRowLengths];
    // n rows of `len`, with a single pole point after them (pole_last) or
    // before them.
    const auto regular = [&](int32_t n, int32_t len, bool pole_last) {
        int32_t at = 0;
        if (!pole_last) out[at++] = 1;
        for (int32_t r = 0; r < n; ++r)
            out[at++] = len;
        if (pole_last) out[at++] = 1;
    };
    switch (grid) {
    case 21:
    case 22:
        regular(36, 37, true);
        break;
    case 23:
    case 24:
        regular(36, 37, false);
        break;
    case 25:
        regular(18, 72, true);
        break;
    case 26:
        regular(18, 72, false);
        break;
    case 61:
    case 62:
        regular(45, 91, true);
        break;
    case 63:
    case 64:
        regular(45, 91, false);
        break;
    case 37:
    case 38:
    case 39:
    case 40:
        std::copy(std::begin(kThinnedRows), std::end(kThinnedRows), out);
        break;
    case 41:
    case 42:
    case 43:
    case 44:
        std::reverse_copy(std::begin(kThinnedRows), std::end(kThinnedRows), out);
        break;
    default:
        break;
    }
}

} // namespace

Kgds grid_number_description(const GridNumberRow& row) {
    Kgds k{};
    std::copy(row.words.begin(), row.words.end(), k.begin());
    auto w = [&](int n) -> int32_t& { return k[n - 1]; };
    auto r = [&](int n) { return row.words[n - 1]; };
    switch (r(1)) {
    case 1: // Mercator: x/y lengths 9/10, true scale 11, scanning 12
        w(9) = r(11);
        w(10) = 0;
        w(11) = r(12);
        w(12) = r(9);
        w(13) = r(10);
        w(14) = 0;
        break;
    case 4: // Gaussian: circle count 9, increment 10
        w(9) = r(10);
        w(10) = r(9);
        break;
    case 3: // Lambert with the standard latitudes one word on
        if (r(12) == 0) {
            w(12) = r(13);
            w(13) = r(14);
            w(14) = 0;
        }
        break;
    default:
        break;
    }
    if (r(2) == 65535) row_lengths(row.grid, k);
    return k;
}

} // namespace nimbo

void W3FI71(int32_t grid, nimbo::Kgds& kgds, nimbo::GridNumberStatus& status) {
    using namespace nimbo;
    trace("W3FI71 START");
    const auto rows = grid_number_rows();
    const auto it = std::lower_bound(rows.begin(), rows.end(), grid,
                                     [](const GridNumberRow& r, int32_t g) { return r.grid < g; });
    if (it == rows.end() || it->grid != grid) {
        // An unknown number must not pass as a latitude/longitude grid at
        // 0 degrees: the current description stays as it was.
        kgds.fill(0);
        status = nimbo::kGridNumberUnknown;
    } else {
        kgds = grid_number_description(*it);
        KGDBLK.KGDS = kgds;
        status = nimbo::kNoFailure;
    }
    trace("W3FI71 END");
}
