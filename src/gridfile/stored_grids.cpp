/*
 * Copies one grid, or two adjacent ones, between an in-memory stack of grids and a numbered file.
 * Writing and reading both build the file name first and check the slots against the span, so a
 * refused request opens no file. The write then turns each slot into a framed record, and the read
 * undoes that layout record by record. Both hand their result back through the status argument,
 * and report failures through one shared helper.
 */
#include "gridfile/statuses.h"
#include "gridfile/stored_grids.h"

#include <cstring>
#include <fstream>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/trace.h"

using namespace nimbo;

namespace nimbo {

std::string stored_grid_name(int16_t kind, int32_t num) {
    // The empty name is the refusal signal that both routines test before they open anything. The
    // upper bound keeps the number to two digits.
    if ((kind != 1 && kind != 2) || num < 0 || num > 99) return {};
    return (kind == 1 ? "STOS" : "STOV") + fmt_i(num, 2, 2);
}

} // namespace nimbo

namespace {

// Each factor is widened before multiplying, so the product isn't formed in 32 bits. Negative
// sizes must be ruled out first, as slots_exist does.
std::size_t points(int32_t nx, int32_t ny) {
    return static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
}

// True when slots first..last of the stack lie inside `grids`.
bool slots_exist(std::span<float> grids, int32_t nx, int32_t ny, int32_t first, int32_t last) {
    if (nx <= 0 || ny <= 0 || first < 1) return false;
    return static_cast<std::size_t>(last) * points(nx, ny) <= grids.size();
}

// One record: the grid of slot k transposed (j fastest), framed by its byte
// count.
void put_record(nimbo::OwnFile& out, std::span<const float> grids, int32_t nx, int32_t ny,
                int32_t k) {
    const std::size_t np = points(nx, ny);
    const float* g = grids.data() + static_cast<std::size_t>(k - 1) * np;
    std::vector<unsigned char> rec(np * 4 + 8);
    put_i32(rec.data(), static_cast<int32_t>(np * 4));
    unsigned char* p = rec.data() + 4;
    // With nx = 3 and ny = 2 the elements go out in the order 0, 3, 1, 4, 2, 5. get_record must
    // keep the same loop order.
    for (int32_t i = 0; i < nx; ++i)
        for (int32_t j = 0; j < ny; ++j, p += 4)
            put_f32(p, g[static_cast<std::size_t>(j) * nx + i]);
    put_i32(p, static_cast<int32_t>(np * 4));
    out.write(reinterpret_cast<const char*>(rec.data()), static_cast<std::streamsize>(rec.size()));
}

// Reads one record of nx*ny values back into grid order; false when the
// record is missing, short or of another length.
bool get_record(FileReader& in, int32_t nx, int32_t ny, std::vector<float>& grid) {
    const std::size_t np = points(nx, ny);
    unsigned char mark[4];
    if (!in.read(reinterpret_cast<char*>(mark), 4) || get_i32(mark) != static_cast<int32_t>(np * 4))
        return false;
    // Holds the values and the closing count, so a single read fails if either is cut short.
    std::vector<unsigned char> rec(np * 4 + 4);
    if (!in.read(reinterpret_cast<char*>(rec.data()), static_cast<std::streamsize>(rec.size())) ||
        get_i32(rec.data() + np * 4) != static_cast<int32_t>(np * 4))
        return false;
    grid.assign(np, 0.0f);
    const unsigned char* p = rec.data();
    for (int32_t i = 0; i < nx; ++i)
        for (int32_t j = 0; j < ny; ++j, p += 4)
            grid[static_cast<std::size_t>(j) * nx + i] = get_f32(p);
    return true;
}

void say(const std::string& text) {
    WTVLMLN(1, text);
    outcome::reason(text);
}

} // namespace

void WRITESTORAGEFILE(std::span<float> grids, int32_t nx, int32_t ny, int16_t n, int16_t kind,
                      int32_t num, nimbo::StoredGridStatus& status) {
    trace((ListLine("WRITESTORAGEFILE start ") << n << kind << num).str());
    status = nimbo::kStoredGridBadSlot;
    const std::string name = stored_grid_name(kind, num);
    // A pair lies in slots n-1 and n: n = 5 writes 4 and 5. With n = 1 first becomes 0, which
    // slots_exist refuses.
    const int32_t first = kind == 2 ? n - 1 : n;
    if (name.empty() || !slots_exist(grids, nx, ny, first, n)) {
        say("STORED GRID NOT WRITTEN - NO GRID OR BAD NUMBER");
    } else {
        nimbo::OwnFile out(resolve(name), std::ios::binary | std::ios::trunc);
        for (int32_t k = first; out && k <= n; ++k)
            put_record(out, grids, nx, ny, k);
        // Closed before the status is taken, so that a failure showing only at the close is
        // counted too.
        out.close();
        status = out ? nimbo::kNoFailure : nimbo::kStoredGridNotWritten;
        if (status != nimbo::kNoFailure) say("UNABLE TO WRITE STORED GRID FILE " + name);
    }
    trace("WRITESTORAGEFILE end");
}

void READSTORAGEFILE(std::span<float> grids, int32_t nx, int32_t ny, int16_t n, int16_t kind,
                     int32_t num, nimbo::StoredGridStatus& status) {
    trace((ListLine("READSTORAGEFILE start ") << n << kind << num).str());
    status = nimbo::kStoredGridBadSlot;
    const std::string name = stored_grid_name(kind, num);
    const int32_t count = kind == 2 ? 2 : 1;
    // The target is the room above slot n: n = 4 and kind 2 fill slots 5 and 6, so the span must
    // reach through slot 6.
    if (name.empty() || !slots_exist(grids, nx, ny, n + 1, n + count)) {
        say("STORED GRID NOT READ - NO ROOM OR BAD NUMBER");
    } else {
        // Both records are read before a slot is touched.
        FileReader in(resolve(name), std::ios::binary);
        std::vector<std::vector<float>> read(static_cast<std::size_t>(count));
        bool ok = static_cast<bool>(in);
        // After one failure the && skips the remaining reads, and the copy below is not reached.
        for (auto& g : read)
            ok = ok && get_record(in, nx, ny, g);
        if (ok) {
            // Slot n + c + 1 starts at element (n + c) * nx * ny, hence no -1 here.
            for (int32_t c = 0; c < count; ++c)
                std::memcpy(grids.data() + static_cast<std::size_t>(n + c) * points(nx, ny),
                            read[static_cast<std::size_t>(c)].data(), points(nx, ny) * 4);
            status = nimbo::kNoFailure;
        } else {
            status = nimbo::kStoredGridMissing;
            say("STORED GRID FILE " + name + " MISSING OR INCOMPLETE");
        }
    }
    trace("READSTORAGEFILE end");
}
