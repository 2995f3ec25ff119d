/*
 * Delivers a climatological field for the open file's request. The run's month, the averaging
 * selector and the nearest synoptic hour choose a data file, while one shared directory turns
 * level and parameter into a pointer that locates the packed records. The unpacked global grid is
 * cut straight to the caller's extents when the open file's grid matches it, and is interpolated
 * onto that grid first when it does not. Request, window and file state come from shared blocks
 * such as SPCBLK, SUBWIN and FILBLK, so these must be set before the call; the look-up leaves its
 * positions in CLMSEL.
 */
#include "fields/climo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "core/grid/missing.h"
#include "core/io/binio.h"
#include "core/nav/intgrib.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "fields/gridread.h"
#include "fields/records.h"
#include "gridfile/levellists.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/tables.h"
#include "gridfile/workdir.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

constexpr int32_t kNx = 144, kNy = 73;
constexpr int32_t kPoints = kNx * kNy;
constexpr int32_t kDataRecord = 3508; // bytes: 1754 words
constexpr int32_t kSlots = 306;       // per record group
constexpr int32_t kGridSize = 3;      // the grid size word: 3 records per grid
constexpr int32_t kDirRecord = 264;
constexpr int32_t kStart = 99, kHours = 1, kLevels = 29, kParams = 22;
constexpr const char* kDirectory = "CLIMO\\GRIDRCTYCLIMO.DAT";

void report_open_failure(const std::string& path) {
    WTVLMLN(1, " ERROR OPENING GRID FILE:  " + path);
    // The climatology files are the site's: the run names the one missing.
    nimbo::outcome::reason("THE CLIMATOLOGY FILE " + path + " CANNOT BE OPENED");
}

// Stores the part of a stored grid (snx x sny) that the display wants into
// `out` (ld x nrows): the whole grid while a custom grid is active, else
// SUBWIN's window in stored-grid indices at its stride, taking the rows and
// columns at positions 1, 1 + s, ... that lie in the window.
void cut_window(std::span<const float> src, int32_t snx, int32_t sny, std::span<float> out,
                int32_t ld, int32_t nrows) {
    // Bounds are 1-based and inclusive; these defaults keep the whole stored grid at stride 1.
    int32_t is = 1, ie = snx, js = 1, je = sny, s = 1;
    // Subtracting IXS and JYS turns SUBWIN's indices into stored-grid ones: i1 = 11 with IXS = 5
    // gives is = 7.
    if (!KGDBLK.CGRFLG) {
        is = SUBWIN.i1 - NAVBLK.IXS + 1;
        ie = SUBWIN.i2 - NAVBLK.IXS + 1;
        js = SUBWIN.j1 - NAVBLK.JYS + 1;
        je = SUBWIN.j2 - NAVBLK.JYS + 1;
        // A stride of zero would keep the loops below from advancing, so it is raised to 1.
        s = std::max(SUBWIN.ISBSKP, 1);
    }
    int32_t r = 0;
    for (int32_t j = 1; j <= sny && r < nrows; j += s) {
        if (j < js || j > je) continue;
        int32_t k = 0;
        // Stepping starts at 1 and not at the window's edge, so the window does not shift which
        // columns are sampled: is = 4, ie = 9, s = 2 visits 1, 3, 5, 7, 9 and stores 5, 7 and 9. k
        // counts only the stored ones.
        for (int32_t i = 1; i <= snx && k < ld; i += s) {
            if (i < is || i > ie) continue;
            const auto to = static_cast<std::size_t>(r) * static_cast<std::size_t>(ld) +
                            static_cast<std::size_t>(k);
            const auto from = static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(snx) +
                              static_cast<std::size_t>(i - 1);
            // A point outside either span is dropped, but k still advances, so the columns stay
            // aligned. Elements of out that are not reached keep their earlier value.
            if (to < out.size() && from < src.size()) out[to] = src[from];
            ++k;
        }
        ++r;
    }
}

// The valid hour of the request: the run hour plus the current forecast
// hour (the listed value of CURRTIM.DSP when it is there).
int32_t valid_hour(const std::vector<C4>& hours) {
    int32_t fh = SPCBLK.IFHR;
    for (const C4& h : hours) {
        const std::string t = h.trimmed();
        char* end = nullptr;
        const long v = std::strtol(t.c_str(), &end, 10);
        // An entry counts only when strtol consumed the whole trimmed text, so blank or partly
        // numeric entries are passed over.
        if (!t.empty() && end && *end == '\0' && v == SPCBLK.IFHR) {
            fh = static_cast<int32_t>(v);
            break;
        }
    }
    // The sum may pass 23; climo_hour_bin wraps it. Run hour 18 with forecast hour 12 gives 30,
    // which becomes 6 and the bin "06".
    return FILBLK.run_hour + fh;
}

} // namespace

namespace nimbo {

Kgds climo_kgds() {
    Kgds k{};
    k[kgds::kProjection] = 0;
    k[kgds::kNx] = kNx;
    k[kgds::kNy] = kNy;
    // Angles are in thousandths of a degree, and the grid starts at the north pole on the
    // Greenwich meridian.
    k[kgds::kLat1] = 90000;
    k[kgds::kLon1] = 0;
    k[kgds::kResolution] = 128;
    const auto latlon = kgds::view<kgds::latlon>(k);
    latlon[kgds::latlon::kLat2] = -90000;
    // 143 steps of 2.5 degrees eastward from 0 end at 357.5, written here as -2.5.
    latlon[kgds::latlon::kLon2] = -2500;
    latlon[kgds::latlon::kDlat] = 2500;
    latlon[kgds::latlon::kDlon] = 2500;
    k[kgds::kScanMode] = 0;
    return k;
}

std::string climo_hour_bin(int32_t valid_hour) {
    // The remainder of a negative number is negative or zero in C++; adding 24 before the second
    // remainder brings -1 to 23.
    const int32_t w = ((valid_hour % 24) + 24) % 24;
    // Nearest of 00, 06, 12, 18 (and 24 = 00); a tie goes to the earlier.
    const int32_t bin = ((w + 2) / 6) % 4;
    static const char* const names[] = {"00", "06", "12", "18"};
    // w = 3 gives 5 / 6 = 0 and "00", w = 4 gives 1 and "06"; w = 22 gives 4, which the remainder
    // by 4 folds back to "00".
    return names[bin];
}

// Month 1, selector 1 and bin "06" give "JAN018506-30.CLM002"; selector 2 gives
// "JAN015506-60.CLM002". A month outside 1 to 12 leaves blanks in its place.
std::string climo_file_name(int32_t month, int32_t selector, const std::string& bin) {
    static const char* const months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    std::string name = (month >= 1 && month <= 12) ? months[month - 1] : "   ";
    name += selector == 1 ? "0185" : selector == 2 ? "0155" : "    ";
    name += bin;
    name += selector == 1 ? "-30.CLM002" : selector == 2 ? "-60.CLM002" : "          ";
    return name;
}

} // namespace nimbo

void GETITGCLIMO(int16_t hour, const C4& level, const C8& param, int32_t& pointer,
                 FileListStatus& status) {
    if (TRCFLG)
        runlog::line((ListLine("getitgclimo start ")
                      << FILBLK.current_file << CLMSEL.remembered_slot << FILBLK.grid_pointer)
                         .str());
    CLMSEL.ISTART = kStart;
    CLMSEL.NBRFHR = kHours;
    CLMSEL.NBRLVL = kLevels;
    CLMSEL.NBRPRM = kParams;
    status = kNoFailure;
    // Positions remembered for another file slot must not survive into this look-up.
    if (FILBLK.current_file != CLMSEL.remembered_slot) reset_lookup_cache(CLMSEL);
    DirectFile dir;
    std::array<unsigned char, kDirRecord> rec{};
    // Each read refills the same rec, so a table's contents last only until the next read. One
    // record holds each whole table: 29 level codes take 116 bytes and 22 names take 176, both
    // under 264.
    const auto read = [&](int64_t n) { return dir.read(static_cast<std::size_t>(n), rec); };
    if (!dir.open(resolve(kDirectory), kDirRecord, DirectFile::Mode::Read)) {
        status = kListEmpty;
        trace("getitgclimo end");
        return;
    }
    // The tables follow one another in the order hour, level, parameter, so each start depends on
    // the record count of the one before.
    const int64_t hour_rec = kStart;
    const int64_t level_rec = hour_rec + hour_records(kHours);
    const int64_t param_rec = level_rec + level_records(kLevels);
    // Hour.
    if (!read(hour_rec)) {
        status = kListEmpty;
    } else {
        // The key counts as not listed until the loop finds it. The level and parameter steps work
        // alike, and each runs only if the step before succeeded.
        status = key_not_listed(kHours);
        for (int32_t k = 0; k < kHours; ++k)
            if (get_i16(rec.data() + 2 * k) == hour) {
                // Positions are kept 1-based, as pointer_place receives them below.
                CLMSEL.IFH = static_cast<int16_t>(k + 1);
                CLMSEL.cached_hour = hour;
                status = kNoFailure;
                break;
            }
    }
    log_lookup(CLMSEL, "CF", fmt_i(hour, 4), status);
    // Level, exactly as passed in.
    if (status == kNoFailure) {
        if (!read(level_rec)) {
            status = kListEmpty;
        } else {
            status = key_not_listed(kLevels);
            for (int32_t k = 0; k < kLevels; ++k)
                if (C4(std::string_view(reinterpret_cast<const char*>(rec.data()) + 4 * k, 4)) ==
                    level) {
                    CLMSEL.ILV = k + 1;
                    CLMSEL.cached_level = level;
                    status = kNoFailure;
                    break;
                }
        }
        log_lookup(CLMSEL, "CL", level.str(), status);
    }
    // Parameter, and its grid pointer.
    if (status == kNoFailure) {
        int32_t word = 0;
        if (!read(param_rec)) {
            status = kListEmpty;
        } else {
            status = key_not_listed(kParams);
            for (int32_t j = 1; j <= kParams; ++j) {
                const C8 name(
                    std::string_view(reinterpret_cast<const char*>(rec.data()) + 8 * (j - 1), 8));
                if (!(name == param)) continue;
                CLMSEL.IPRFL = j;
                const PointerPlace at =
                    pointer_place(kStart, kHours, kLevels, kParams, CLMSEL.IFH, CLMSEL.ILV, j);
                // This overwrites the parameter names in rec, so the loop has to end after it, on
                // success and failure alike.
                if (!read(at.record)) {
                    status = kListEmpty;
                    break;
                }
                word = get_i16(rec.data() + 2 * (at.position - 1));
                // A zero pointer word means that the parameter is listed but has no grid for this
                // hour and level.
                status = word != 0 ? kNoFailure : listed_without_grid(kParams);
                break;
            }
        }
        log_lookup(CLMSEL, "CP", "  " + param.right_justified().str(), status);
        // The caller's pointer is written only on full success; on failure it keeps its earlier
        // value.
        if (status == kNoFailure) {
            pointer = word;
            CLMSEL.remembered_slot = FILBLK.current_file;
        }
    }
    dir.close();
    trace("getitgclimo end");
}

void GETIT1CLIMODAT(DirectFile& data, const C8& param, std::span<float> grid, int32_t nx,
                    int32_t ny, int32_t row, const C4& level, int32_t pointer,
                    FieldStatus& status) {
    if (TRCFLG) runlog::line((ListLine("getit1climodat start ") << nx << ny << row).str());
    // The product is compared as a double, so large extents cannot overflow. For 144 x 73 = 10512
    // points the result is 3 records per grid.
    const int32_t R = std::fabs(static_cast<double>(nx) * ny - kGridSize) <= 0.1 ? 1 : kGridSize;
    const GridPlace place = locate_grid(pointer, kSlots, R, kDataRecord, kDataRecord / 2);
    const int64_t JGNM = place.JGNM, NLFT = place.NLFT;
    const RecordReader reader = [&](int64_t k, std::span<unsigned char> buf) {
        // k is an offset from the grid's base record; a sum below 1 is refused before it could be
        // cast to an unsigned record number.
        return JGNM + k >= 1 && data.read(static_cast<std::size_t>(JGNM + k), buf);
    };
    const Pak181Window w{kNx, kNy, 1, kNx, 1, kNy, 1};
    Pak181Head head;
    // With NLFT below 2 nothing is unpacked, and the log line below shows head as it was
    // constructed.
    const bool ok = NLFT >= 2 && pak181_unpack(reader, kDataRecord, w, false, grid, nx, ny, &head);
    runlog::line(param.str() + level.str() + fmt_i(1, 8) + fmt_i(pointer, 8) +
                 " V,GN/X=" + fmt_f(head.V0, 11, 4) + fmt_f(head.A, 11, 4) + fmt_f(head.B, 11, 4) +
                 fmt_i(0, 6) + fmt_i(0, 6) + fmt_i(0, 6) + fmt_i(0, 6) + fmt_i(1, 4));
    status = ok ? kNoFailure : kFieldUnreadable;
    if (!ok) runlog::line("getit1climodat: ERROR READING CLIMATOLOGY GRID");
    if (TRCFLG) runlog::line((ListLine("getit1climodat end ") << status.number()).str());
}

void GETIT1CLIMO(const C8& param, std::span<float> grid, int32_t nx, int32_t ny, const C4& level,
                 int16_t hour, FieldStatus& status) {
    if (TRCFLG)
        runlog::line((ListLine("getit1climo start ") << nx << ny << hour << SPCBLK.IFHR).str());
    SPCBLK.param = param;
    const Kgds climo = climo_kgds();
    const Kgds& own = KGDBLK.saved_KGDS;
    runlog::line((ListLine("getit1climo: MODEL INITIAL HOUR IS: ") << FILBLK.run_hour).str());
    // Every return after this point goes through finish, so the status is set and the end is
    // traced on each path.
    const auto finish = [&](FieldStatus s) {
        status = s;
        if (TRCFLG) runlog::line((ListLine("getit1climo end ") << status.number()).str());
    };

    const std::filesystem::path hours_path = resolve("CURRTIM.DSP");
    // The list is checked first so that its absence is reported as a failure before any hour is
    // derived.
    if (!std::filesystem::is_regular_file(hours_path)) {
        report_open_failure(hours_path.string());
        return finish(kFieldUnreadable);
    }
    const std::string bin = climo_hour_bin(valid_hour(read_list_file("CURRTIM.DSP")));
    const std::string name = climo_file_name(FILBLK.run_month, WRKNAM.climo, bin);
    runlog::line("***USING CLIMATE FILE NAME = " + name);
    const std::filesystem::path path = resolve("CLIMO\\" + name);
    DirectFile data;
    if (!data.open(path, kDataRecord, DirectFile::Mode::Read)) {
        report_open_failure(path.string());
        return finish(kFieldUnreadable);
    }

    // One component (or the scalar) onto a climatology grid.
    const auto fetch = [&](const C8& p, std::vector<float>& into) -> FieldStatus {
        int32_t pointer = 0;
        FileListStatus s;
        // The directory is searched with hour 0 whatever the request's hour, which this routine
        // only traces; the time of day is already settled by the file name.
        GETITGCLIMO(0, level, p, pointer, s);
        if (s == kListEmpty) {
            report_open_failure(resolve(kDirectory).string());
            return kFieldUnreadable;
        }
        // A key that is not listed and one listed without a grid both reach the caller as
        // kFieldNotFound.
        if (s != kNoFailure) return kFieldNotFound;
        into.assign(kPoints, 0.0f);
        FieldStatus r;
        GETIT1CLIMODAT(data, p, into, kNx, kNy, 1, level, pointer, r);
        return r;
    };

    // Either wind component needs the pair, because the vector interpolation takes u and v
    // together. Both are therefore read, and a failed read of one fails the request for the other.
    const bool vector = param == "UGRD" || param == "VGRD";
    std::vector<float> u, v;
    if (!vector) {
        if (const FieldStatus s = fetch(param, u); reader_failed(s)) return finish(s);
    } else {
        runlog::line("GET VECTOR DATA: " + param.str());
        for (const char* comp : {"UGRD", "VGRD"}) {
            const FieldStatus s = fetch(C8(comp), comp[0] == 'U' ? u : v);
            if (s == kFieldNotFound)
                runlog::line(std::string("VECTOR CLIMO DATA - ") + comp + " NOT FOUND");
            if (reader_failed(s)) return finish(s);
        }
    }

    // Only the first ten words of the two grid descriptions decide whether interpolation can be
    // skipped.
    const bool same_grid = std::equal(climo.begin(), climo.begin() + 10, own.begin());
    if (same_grid) {
        std::vector<float>& field = vector && param == "VGRD" ? v : u;
        if (!vector && param == "PRES" && level == " MSL")
            for (float& x : field)
                x *= 0.01f;
        cut_window(field, kNx, kNy, grid, nx, ny);
        return finish(kNoFailure);
    }

    runlog::line(vector ? "ATTEMPTING CLIMO INTERPOLATION..."
                        : "ATTEMPTING CLIMO SCALAR INTERPOLATION...");
    // Negative extents become 0 here, since a cast to size_t would turn them into huge sizes.
    const int32_t onx = std::max(own[kgds::kNx], 0), ony = std::max(own[kgds::kNy], 0);
    const auto mo = static_cast<std::size_t>(onx) * static_cast<std::size_t>(ony);
    std::vector<uint8_t> bitmap(kPoints), out_bitmap(mo);
    // The bitmap marks usable points with 1. It is built from u alone and serves both components.
    std::transform(u.begin(), u.end(), bitmap.begin(),
                   [](float x) { return x > kInterpolationMissing ? 1 : 0; });
    // A scalar request has filled only u; the copy gives v the same length for the call below.
    if (!vector) v = u;
    std::vector<float> uo(mo, GMISS), vo(mo, GMISS);
    const int32_t options[20] = {};
    int32_t count = 0, ibo = 0;
    InterpolationStatus iret;
    INTGRIB(vector ? 1 : 0, 0, options, climo, kPoints, 1, bitmap, u, v, own,
            static_cast<int32_t>(mo), count, ibo, out_bitmap, uo, vo, iret);
    // A failed interpolation gives a field missing everywhere.
    if (!interpolated(iret)) {
        std::fill(uo.begin(), uo.end(), GMISS);
        std::fill(vo.begin(), vo.end(), GMISS);
    }
    cut_window(vector && param == "VGRD" ? vo : uo, onx, ony, grid, nx, ny);
    // This is also the status after a failed interpolation, so the caller then sees success with a
    // field of missing values.
    finish(kNoFailure);
}
