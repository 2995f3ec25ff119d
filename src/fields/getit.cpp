#include "fields/getit.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/nav/earth_wind.h"
#include "core/nav/gdswiz.h"
#include "core/nav/intgrib.h"
#include "core/nav/kgds_words.h"
#include "core/nav/map_fields.h"
#include "core/nav/navmath.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "fields/climo.h"
#include "fields/gridread.h"
#include "fields/hybrid.h"
#include "fields/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

// SUBWIN's stride for the length of a custom-grid fetch, given back on
// every way out.
class StrideHold {
  public:
    explicit StrideHold(bool active) : active_(active), saved_(SUBWIN.ISBSKP) {
        if (active_) SUBWIN.ISBSKP = 1;
    }
    ~StrideHold() {
        if (active_) SUBWIN.ISBSKP = saved_;
    }
    StrideHold(const StrideHold&) = delete;
    StrideHold& operator=(const StrideHold&) = delete;

  private:
    bool active_;
    int32_t saved_;
};

// Points above -9999 are valid input for the interpolation.
std::vector<uint8_t> valid_points(std::span<const float> v) {
    std::vector<uint8_t> b(v.size());
    std::transform(v.begin(), v.end(), b.begin(),
                   [](float x) { return x > kInterpolationMissing ? 1 : 0; });
    return b;
}

// Whether the open file's directory lists the field at the level and hour.
bool listed(const C8& param, const C4& level, int16_t hour) {
    C4 lvl = level;
    int32_t pointer = 0;
    FileListStatus status;
    GETITG(hour, lvl, param, pointer, status);
    return status == kNoFailure;
}

// One field on the file's own grid (or window) from the reader the request
// belongs to. DMAP on a custom grid is not read here. A file of hybrid
// levels gives its pressure levels by interpolation from them, but a field
// it holds at the pressure level asked for as it stands.
void read_native(const C8& param, std::span<float> work, int32_t nx, int32_t ny, const C4& level,
                 int16_t hour, FieldStatus& status) {
    C4 lvl = level;
    if (HYBFLG) {
        if (surface_like_level(level) || listed(param, level, hour))
            GETIT1(param, work, nx, ny, lvl, hour, status);
        else
            HYBRIDB2PRES(param, work, nx, ny, lvl, hour, status);
    } else if (WRKNAM.climo > 0) {
        GETIT1CLIMO(param, work, nx, ny, level, 1, status);
    } else {
        GETIT1(param, work, nx, ny, lvl, hour, status);
    }
}

// SUBWIN for the length of one piece of a window across the seam, given
// back on every way out.
class PieceHold {
  public:
    PieceHold() : saved_(SUBWIN) {}
    ~PieceHold() { SUBWIN = saved_; }
    PieceHold(const PieceHold&) = delete;
    PieceHold& operator=(const PieceHold&) = delete;

  private:
    SubWin saved_;
};

// The window of a plan view across the seam of a global grid: its columns
// before the first and past the last are the stored columns a whole circle
// away. Read a piece of stored columns at a time and laid side by side;
// false (nothing read) for a window on the stored columns.
bool read_across_seam(const C8& param, std::span<float> grid, int32_t nx, int32_t ny,
                      const C4& level, int16_t hour, FieldStatus& status) {
    const int32_t circle = NAVBLK.gempak ? 0 : seam_columns();
    const SubWin w = SUBWIN;
    if (circle <= 0 || (w.i1 >= NAVBLK.IXS && w.i2 <= NAVBLK.IXE)) return false;
    const int32_t s = std::max(w.ISBSKP, 1);
    const PieceHold hold;
    std::vector<float> piece;
    int32_t laid = 0; // columns of the window laid so far
    for (int32_t a = w.i1; a <= w.i2 && laid < nx;) {
        const int32_t turn = nav::floor_div(a - 1, circle);
        int32_t b = a;
        while (b + s <= w.i2 && nav::floor_div(b + s - 1, circle) == turn)
            b += s;
        const int32_t n = std::min((b - a) / s + 1, nx - laid);
        const int32_t shift = turn * circle;
        SUBWIN = {a - shift, b - shift, w.j1, w.j2, s};
        piece.assign(static_cast<std::size_t>(n) * static_cast<std::size_t>(ny), 0.0f);
        read_native(param, piece, n, ny, level, hour, status);
        if (reader_failed(status)) return true;
        for (int32_t j = 0; j < ny; ++j)
            std::copy_n(piece.begin() + static_cast<std::ptrdiff_t>(j) * n, n,
                        grid.begin() + static_cast<std::ptrdiff_t>(j) * nx + laid);
        laid += n;
        a = b + s;
    }
    return true;
}

// One field on the displayed window of the file's own grid.
void read_window_native(const C8& param, std::span<float> grid, int32_t nx, int32_t ny,
                        const C4& level, int16_t hour, FieldStatus& status) {
    if (!read_across_seam(param, grid, nx, ny, level, hour, status))
        read_native(param, grid, nx, ny, level, hour, status);
}

// The rotation of the grid's axes at the points of the read window
// (SUBWIN, at its stride), kept for the next read of the same window.
struct WindowTurns {
    Kgds kgds{};
    SubWin window{};
    bool ok = false;
    std::vector<float> crot, srot;
};

const WindowTurns& window_turns(const Kgds& k) {
    // The turns of the last description and window: needs no reset (kept
    // under its own inputs).
    static WindowTurns cache;
    const SubWin& w = SUBWIN;
    if (cache.crot.empty() || cache.kgds != k || cache.window.i1 != w.i1 ||
        cache.window.i2 != w.i2 || cache.window.j1 != w.j1 || cache.window.j2 != w.j2 ||
        cache.window.ISBSKP != w.ISBSKP) {
        cache.kgds = k;
        cache.window = w;
        cache.ok = grid_axes_turns(k, w.i1, w.i2, w.j1, w.j2, w.ISBSKP, cache.crot, cache.srot);
    }
    return cache;
}

// One field on the displayed window of the file's own grid, a wind
// component along the grid's axes: where the file stores its winds towards
// true north on a grid whose axes turn (core/nav/earth_wind.h), the other
// component is read too and the pair turned onto the axes, as the program
// holds every wind ("EDIR" turns them back, the drawing, the kinematics
// and the sections take them along the grid). A component whose partner
// cannot be read cannot be turned, and fails as the partner does.
void read_window(const C8& param, std::span<float> grid, int32_t nx, int32_t ny, const C4& level,
                 int16_t hour, FieldStatus& status) {
    read_window_native(param, grid, nx, ny, level, hour, status);
    const bool u = param == "UGRD";
    if ((!u && !(param == "VGRD")) || reader_failed(status) || CHKFLG == 1 || NAVBLK.gempak ||
        !winds_turned_as_read(KGDBLK.saved_KGDS))
        return;
    std::vector<float> other(grid.size(), GMISS);
    FieldStatus partner;
    read_window_native(C8(u ? "VGRD" : "UGRD"), other, nx, ny, level, hour, partner);
    if (reader_failed(partner)) {
        status = partner;
        return;
    }
    const WindowTurns& t = window_turns(KGDBLK.saved_KGDS);
    const std::size_t n = std::min({grid.size(), t.crot.size(), other.size()});
    if (!t.ok || n < static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny)) {
        runlog::line("*********** THE GRID'S NAVIGATION CANNOT TURN ITS WINDS: " + param.trimmed());
        status = kFieldUnreadable;
        return;
    }
    for (std::size_t k = 0; k < n; ++k) {
        const float a = u ? grid[k] : other[k], b = u ? other[k] : grid[k];
        const float c = t.crot[k], s = t.srot[k];
        grid[k] = is_missing(a) || is_missing(b) ? GMISS : u ? c * a - s * b : s * a + c * b;
    }
}

struct Interpolated {
    std::vector<float> u, v;
};

// The native field(s) on the custom grid.
Interpolated to_custom_grid(int32_t iv, std::span<const float> u, std::span<const float> v,
                            int32_t o) {
    runlog::line("ATTEMPTING INTERPOLATION...");
    const std::vector<uint8_t> bitmap = valid_points(u);
    const int32_t options[20] = {};
    Interpolated r{std::vector<float>(static_cast<std::size_t>(o), GMISS),
                   std::vector<float>(static_cast<std::size_t>(o), GMISS)};
    std::vector<uint8_t> out_bitmap(static_cast<std::size_t>(o));
    int32_t count = 0, ibo = 0;
    InterpolationStatus iret;
    INTGRIB(iv, 0, options, KGDBLK.saved_KGDS, static_cast<int32_t>(u.size()), 1, bitmap, u, v,
            KGDBLK.custom_KGDS, o, count, ibo, out_bitmap, r.u, r.v, iret);
    // A failed interpolation gives a field missing everywhere.
    if (!interpolated(iret)) {
        std::fill(r.u.begin(), r.u.end(), GMISS);
        std::fill(r.v.begin(), r.v.end(), GMISS);
    }
    return r;
}

void deliver(std::span<const float> from, std::span<float> to) {
    std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

// Map scale at one point of the custom grid (Lambert excepted).
float map_scale(const Kgds& g, float lat) {
    const float phi = lat * 0.017453292f;
    switch (g[kgds::kProjection]) {
    case 0:
        return static_cast<float>(kgds::view<kgds::latlon>(g)[kgds::latlon::kDlat]) * 0.001f *
               111111.1f * std::cos(phi);
    case 1:
        return static_cast<float>(kgds::view<kgds::mercator>(g)[kgds::mercator::kDy]) * 0.001f *
               111111.1f * std::cos(phi);
    case 5:
        return static_cast<float>(kgds::view<kgds::polar>(g)[kgds::polar::kDx]) * 0.11111111f *
               (1 + std::sin(phi)) / 1.8660254f * 5;
    default:
        return GMISS;
    }
}

// Lambert: the distance along the row to the neighbouring points.
void lambert_scale(const Kgds& g, std::span<const float> lat, std::span<const float> lon,
                   std::span<float> out) {
    const int32_t nx = g[kgds::kNx], ny = g[kgds::kNy];
    for (int32_t j = 0; j < ny; ++j)
        for (int32_t i = 0; i < nx; ++i) {
            const auto k = static_cast<std::size_t>(j) * nx + i;
            if (k >= out.size() || k >= lat.size()) return;
            std::size_t a = k - 1, b = k + 1;
            float h = 55555.555f;
            float c = std::cos(lat[k] * 0.017453292f);
            if (nx < 2) {
                out[k] = GMISS;
                continue;
            }
            if (i == 0) {
                a = k;
                h = 111111.1f;
                c = std::cos((lat[k] + lat[b]) * 0.008726646f);
            } else if (i == nx - 1) {
                b = k;
                h = 111111.1f;
                c = std::cos((lat[a] + lat[k]) * 0.008726646f);
            }
            // No scale where a position it needs is missing.
            if (is_missing(lat[a]) || is_missing(lat[k]) || is_missing(lat[b]) ||
                is_missing(lon[a]) || is_missing(lon[b])) {
                out[k] = GMISS;
                continue;
            }
            const float dlat = lat[b] - lat[a], dlon = lon[b] - lon[a];
            out[k] = h * std::sqrt(dlat * dlat + (dlon * c) * (dlon * c) + 1.0E-20f);
        }
}

} // namespace

namespace nimbo {

bool surface_like_level(const C4& level) {
    if (level[0] == 'Y') return true;
    for (std::string_view code : {" SFC", "  2M", " 10M", "  5U", " MSL", "B128", "TROP"})
        if (level == code) return true;
    return false;
}

void getit_at_current_hour(const C10& name, std::span<float> grid, const C4& level,
                           FieldStatus& status) {
    GETIT(C8(name), grid, level, SPCBLK.IFHR, status);
}

void getit_counting(const C8& param, std::span<float> grid, const C4& level, int16_t& count) {
    FieldStatus status;
    GETIT(param, grid, level, SPCBLK.IFHR, status);
    if (!reader_failed(status)) ++count;
}

} // namespace nimbo

void GETDMAPINTGRIB(std::span<int32_t> options, const Kgds& inputGrid, int32_t N,
                    std::span<uint8_t> inBitmap, std::span<float> work, std::span<float> work2,
                    const Kgds& outputGrid, int32_t O, int32_t& outCount,
                    std::span<uint8_t> outBitmap, std::span<float> out, std::span<float> out2,
                    int32_t NX, int32_t NY, const C4& level, int16_t hour, MapScaleStatus& status) {
    trace("GETDMAPINTGRIB start ");
    const auto o = static_cast<std::size_t>(std::max(O, 0));
    // One of the file's position fields on the custom grid.
    const auto position = [&](const char* name, std::vector<float>& into) -> FieldStatus {
        C4 lvl = level;
        FieldStatus s;
        GETIT1(C8(name), work, NX, NY, lvl, hour, s);
        if (reader_failed(s)) return s;
        for (std::size_t k = 0; k < inBitmap.size() && k < work.size(); ++k)
            inBitmap[k] = work[k] > kInterpolationMissing ? 1 : 0;
        std::fill(options.begin(), options.end(), 0);
        int32_t ibo = 0;
        nimbo::InterpolationStatus iret;
        INTGRIB(0, 0, options, inputGrid, N, 1, inBitmap, work, work2, outputGrid, O, outCount, ibo,
                outBitmap, out, out2, iret);
        // A failed interpolation gives a position field missing everywhere.
        if (!interpolated(iret)) std::fill(out.begin(), out.end(), GMISS);
        into.assign(out.begin(),
                    out.begin() + static_cast<std::ptrdiff_t>(std::min(o, out.size())));
        return kNoFailure;
    };
    std::vector<float> lat, lon;
    FieldStatus read = position("ALAT", lat);
    if (!reader_failed(read)) read = position("ALON", lon);
    status = handed_on<MapScaleStatus>(read); // the failing read's, handed on
    std::fill(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(std::min(o, out.size())),
              GMISS);
    if (!reader_failed(read)) {
        const int32_t proj = outputGrid[kgds::kProjection];
        if (proj == 3) {
            lambert_scale(outputGrid, lat, lon, out);
        } else if (proj == 0 || proj == 1 || proj == 5) {
            const auto n =
                std::min({static_cast<std::size_t>(std::max(outputGrid[kgds::kNx], 0)) *
                              static_cast<std::size_t>(std::max(outputGrid[kgds::kNy], 0)),
                          lat.size(), out.size()});
            for (std::size_t k = 0; k < n; ++k)
                out[k] = is_missing(lat[k]) ? GMISS : map_scale(outputGrid, lat[k]);
        } else {
            status = kNoMapScale;
        }
    }
    trace("GETDMAPINTGRIB end ");
}

void GETIT(const C8& param, std::span<float> grid, const C4& level, int16_t hour,
           FieldStatus& status) {
    const bool custom = KGDBLK.CGRFLG;
    if (TRCFLG)
        runlog::line((ListLine("getit start ") << SUBWIN.ISBSKP << hour << custom << HYBFLG).str());
    const C8 prm = param;
    const C4 lvl = level;
    int32_t nx = 0, ny = 0, o = 1;
    if (custom) {
        nx = KGDBLK.saved_KGDS[kgds::kNx];
        ny = KGDBLK.saved_KGDS[kgds::kNy];
        o = KGDBLK.custom_KGDS[kgds::kNx] * KGDBLK.custom_KGDS[kgds::kNy];
    } else {
        const int32_t s = std::max(SUBWIN.ISBSKP, 1);
        nx = (SUBWIN.i2 - SUBWIN.i1) / s + 1;
        ny = (SUBWIN.j2 - SUBWIN.j1) / s + 1;
    }
    nx = std::max(nx, 0);
    ny = std::max(ny, 0);
    o = std::max(o, 0);
    const StrideHold stride(custom);
    const auto n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    // Scratch for a field that is not read straight into the caller's grid.
    std::vector<float> work;
    status = kNoFailure;

    if (custom && (prm == "UGRD" || prm == "VGRD")) {
        runlog::line("");
        runlog::line("GET VECTOR DATA: " + prm.str());
        if (!HYBFLG && WRKNAM.climo <= 0) runlog::line("GETIT: GET VECTOR DATA HERE...");
        work.assign(n, 0.0f);
        std::vector<float> work2(n, 0.0f);
        FieldStatus su, sv;
        read_native(C8("UGRD"), work, nx, ny, lvl, hour, su);
        read_native(C8("VGRD"), work2, nx, ny, lvl, hour, sv);
        // Never interpolate a component that was not read.
        status = reader_failed(su) ? su : sv;
        if (reader_failed(status)) {
            trace((ListLine("getit end ") << status.number()).str());
            return;
        }
        runlog::line("INTERPOLATE VECTOR DATA " + prm.str());
        const Interpolated r = to_custom_grid(1, work, work2, o);
        deliver(prm == "UGRD" ? r.u : r.v, grid);
    } else {
        runlog::line("");
        runlog::line((ListLine("GET SCALAR DATA: " + prm.str() + " ") << o).str());
        if (!HYBFLG && WRKNAM.climo <= 0 && prm == "DMAP" && custom) {
            work.assign(n, 0.0f);
            std::vector<float> work2(n), out(static_cast<std::size_t>(o)), out2(out.size());
            std::vector<uint8_t> in_bitmap(n), out_bitmap(out.size());
            int32_t options[20] = {};
            int32_t count = 0;
            MapScaleStatus scale;
            GETDMAPINTGRIB(options, KGDBLK.saved_KGDS, static_cast<int32_t>(n), in_bitmap, work,
                           work2, KGDBLK.custom_KGDS, o, count, out_bitmap, out, out2, nx, ny, lvl,
                           hour, scale);
            // A projection without a map scale fails the read as a reader's
            // failure does.
            status = handed_on<FieldStatus>(scale);
            deliver(out, grid);
        } else if (!custom && grid.size() >= n) {
            // The file's own grid: no scratch copy, whose pages would each
            // cost a fault, and no copy.
            read_window(prm, grid.first(n), nx, ny, lvl, hour, status);
        } else {
            work.assign(n, 0.0f);
            if (custom)
                read_native(prm, work, nx, ny, lvl, hour, status);
            else
                read_window(prm, work, nx, ny, lvl, hour, status);
            if (!reader_failed(status)) {
                if (custom)
                    deliver(to_custom_grid(0, work, work, o).u, grid);
                else
                    deliver(work, grid);
            }
        }
    }
    trace((ListLine("getit end ") << status.number()).str());
}
