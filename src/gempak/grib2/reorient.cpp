// A stored field copied into the grid order: i west to east, j south to north.
#include <algorithm>

#include "gempak/grib2/unpack.h"

void g2_reorient(int32_t KX, int32_t KY, int32_t scan, std::span<const float> field,
                 std::span<float> grid, nimbo::GempakStatus& status) {
    status = nimbo::kNoFailure;
    const bool west = scan & 0x80, south = scan & 0x40, columns = scan & 0x20,
               boustro = scan & 0x10;
    const auto nx = static_cast<std::size_t>(KX), ny = static_cast<std::size_t>(KY);
    if (!columns && !boustro && !west) {
        // Rows stored west to east: whole rows, reversed in order when the
        // first one is the northernmost.
        for (std::size_t r = 0; r < ny; ++r) {
            const std::size_t from = south ? r : ny - 1 - r;
            std::copy_n(field.begin() + static_cast<std::ptrdiff_t>(from * nx), nx,
                        grid.begin() + static_cast<std::ptrdiff_t>(r * nx));
        }
        return;
    }
    for (std::size_t r = 0; r < ny; ++r) {
        const std::size_t jr = south ? r : ny - 1 - r;
        for (std::size_t c = 0; c < nx; ++c) {
            const std::size_t ic = west ? nx - 1 - c : c;
            std::size_t at;
            if (!columns)
                at = jr * nx + (boustro && jr % 2 == 1 ? nx - 1 - ic : ic);
            else
                at = ic * ny + (boustro && ic % 2 == 1 ? ny - 1 - jr : jr);
            grid[r * nx + c] = field[at];
        }
    }
}
