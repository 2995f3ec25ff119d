// The grid loops below are selects between values computed at every point;
// nothing here reads the floating-point exception flags, so the compiler
// may evaluate both sides and vectorise the loops.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("no-trapping-math")
#endif

#include "core/gridstats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "command/records.h"
#include "core/binio.h"
#include "core/fortran_format.h"
#include "core/grid_window.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "shell/textrows.h"
#include "shell/trace.h"

using nimbo::fmt_i;

// Takes one pass for count, extremes and sums, then derives mean and deviation. iret is 0 for a
// varying grid, 998 for a nearly constant one (astd 0) and 999 with fewer than two usable values,
// where amean and astd are 0. With no usable value amin and amax keep their starting 1.0E30 and
// -1.0E30.
void GDSTAT(const float* a, int32_t nx, int32_t ny, float rmiss, int32_t& nmiss, float& amin,
            float& amax, float& amean, float& astd, int32_t& iret) {
    if (nimbo::TRCFLG) nimbo::trace((nimbo::ListLine("gdstat start ") << nx << ny).str());
    nmiss = 0;
    float lo = 1.0E30f, hi = -1.0E30f;
    double sum = 0.0, sumsq = 0.0;
    const std::ptrdiff_t n_all = nimbo::grid_points(nx, ny);
    for (std::ptrdiff_t k = 0; k < n_all; ++k) {
        float v = a[k];
        if (v == -9999.0f) v = rmiss; // the GEMPAK missing value
        // Catches the missing value with its sign turned as well.
        if (std::fabs(v) == rmiss) v = rmiss;
        if (std::fabs(v) > 1.0E24f) v = rmiss;
        if (k == 0) v = 9.9E31f; // (1,1) never enters: constant grids stay flat
        // An exact zero enters as 1.0E-30, so a grid whose lowest value is 0 reports that as amin.
        if (v == 0.0f) v = 1.0E-30f;
        // Written as a negation so that a NaN, which fails every comparison, is counted as missing
        // and stays out of the sums.
        if (!(v < rmiss)) {
            ++nmiss;
            continue;
        }
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sum += v;
        sumsq += static_cast<double>(v) * v;
    }
    amin = lo;
    amax = hi;
    // The product is formed in double, so a large nx times ny cannot overflow an int here.
    const double n = static_cast<double>(nx) * ny - nmiss;
    if (n < 1.01) {
        iret = 999;
        amean = 0.0f;
        astd = 0.0f;
    } else {
        const double mean = sum / n;
        amean = static_cast<float>(mean);
        float d = std::max(std::fabs(lo), std::fabs(hi));
        // Keeps the division below from a zero or tiny divisor: a grid of zeros has lo = hi =
        // 1.0E-30 and gets d near 1.0E-21, a ratio of 0.
        if (d < 1.0E-21f) d += 1.0E-21f;
        // The spread is judged relative to the larger magnitude: 1000 to 1000.05 gives 0.00005 and
        // counts as constant, 1000 to 1001 gives about 0.001 and does not.
        if (std::fabs((hi - lo) / d) < 0.0001f) {
            iret = 998;
            astd = 0.0f;
        } else {
            // Mean of the squares less the square of the mean. Rounding can bring this to zero or
            // below, so the floor that follows keeps the root defined and astd above 0.
            const double var = sumsq / n - mean * mean;
            astd = var > 1.0E-30 ? static_cast<float>(std::sqrt(var)) : 1.0E-15f;
            iret = 0;
        }
    }
    if (nimbo::TRCFLG) nimbo::trace((nimbo::ListLine("gdstat end ") << rmiss).str());
}

// Folds b into a over the window, the larger value for mode 1 and up, the smaller otherwise. A
// point missing in either grid keeps what a had: a hole in a is not filled from b.
void MAXMIN(float* a, const float* b, int32_t nx, int32_t ny, int16_t i1, int16_t i2, int16_t j1,
            int16_t j2, int16_t mode) {
    nimbo::trace("maxmin start");
    const auto keep = [&](auto pick) {
        nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t k) {
            const float x = a[k], y = b[k];
            a[k] = (x <= 1.0E30f && y <= 1.0E30f) ? pick(x, y) : x;
        });
    };
    if (mode >= 1)
        keep([](float x, float y) { return std::max(x, y); });
    else
        keep([](float x, float y) { return std::min(x, y); });
    nimbo::trace("maxmin end");
}

// A window without usable values reports the starting extremes, 1.0E20 and -1.0E20.
void PRTMXN(const float* a, int32_t nx, int16_t i1, int16_t i2, int32_t j1, int32_t j2, int32_t) {
    if (nimbo::TRCFLG)
        nimbo::trace((nimbo::ListLine("prtmxn start ") << i1 << i2 << j1 << j2).str());
    float lo = 1.0E20f, hi = -1.0E20f;
    nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t k) {
        const float v = a[k];
        // Leaves only this point's call; the window loop goes on.
        if (v > 1.0E29f) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    });
    BLVLMLN(0);
    WTVLMLN(1, (nimbo::ListLine("ARRAY MIN/MAX =") << lo << hi).str());
    nimbo::trace("prtmxn end");
}

namespace {

// GRIDS.OUT of the current program folder: opened afresh by the first dump
// of a run (or of a new program folder) and kept open.
struct GridDump {
    std::ofstream out;
    // Where the last opening was tried; a different path at the next dump means the program folder
    // has changed.
    std::filesystem::path path;
    // Set after a failed opening too, so the error is logged once for a path and not at each dump.
    bool opened = false;
};

// The one dump shared by FILDMP and close_grid_dump, made at the first call.
GridDump& grid_dump() {
    static GridDump dump;
    return dump;
}

// FILBLK's slot name from the slot record of the current file in the
// working directory; left as it is when the record cannot be read.
void refresh_slot_name() {
    const int16_t slot = nimbo::FILBLK.current_file;
    if (slot < 1 || slot > 99) return;
    nimbo::DirectFile dir;
    std::array<unsigned char, 300> rec{};
    // The read wants all 300 bytes, so a record cut short by the end of the file also leaves the
    // name alone.
    if (!dir.open(nimbo::resolve("GRIDRCTY.DAT"), rec.size(), nimbo::DirectFile::Mode::Read) ||
        !dir.read(static_cast<std::size_t>(slot), rec))
        return;
    nimbo::FILBLK.slot_name.assign(
        std::string_view(reinterpret_cast<const char*>(rec.data()), nimbo::C45::size()));
}

// The file index as one character: 0-9, then A for 10, B for 11 and so on.
char file_index_char(int idx) {
    // Counts on the letters being consecutive, as in ASCII: 12 gives 'A' + 2, which is C.
    return static_cast<char>(idx < 10 ? '0' + idx : 'A' + (idx - 10));
}

} // namespace

// Appends one grid as text: header lines from the shared request and file blocks, the values, then
// an end mark. k is the index from 0 of the word naming the parameter.
void FILDMP(const float* a, int32_t nx, int32_t ny, std::span<const nimbo::C10> words,
            std::span<const char> delims, int32_t nwords, int32_t k) {
    using nimbo::FILBLK;
    using nimbo::SPCBLK;
    nimbo::trace("fildmp start");
    GridDump& dump = grid_dump();
    const std::filesystem::path path = nimbo::resolve("GRIDS.OUT");
    if (!dump.opened || path != dump.path) {
        // The stream must be closed before it can open another file; open() on a stream still open
        // fails.
        nimbo::close_grid_dump();
        dump.out.open(path, std::ios::out | std::ios::trunc);
        dump.path = path;
        dump.opened = true;
        if (!dump.out) nimbo::runlog::line("ERROR OPENING GRIDS.OUT");
    }
    if (dump.out) {
        // Read again for each dump, since the current file may have changed since the last one.
        refresh_slot_name();
        std::ostream& o = dump.out;
        o << ' ' << nimbo::GRDHDR.IMODEL.view() << ":LVL=" << SPCBLK.LVL.view()
          << ":LYR=" << SPCBLK.LVL1.view() << '/' << SPCBLK.LVL2.view()
          << ":FHR=" << fmt_i(SPCBLK.IFHR, 3) << " :FHRS=" << fmt_i(SPCBLK.HR1, 3) << '/'
          << fmt_i(SPCBLK.HR2, 3) << "::FIL" << file_index_char(FILBLK.current_file) << '='
          << FILBLK.slot_name.view().substr(0, 22) << '\n';

        o << ' ' << fmt_i(FILBLK.run_year, 4) << '/' << fmt_i(FILBLK.run_month, 2) << '/'
          << fmt_i(FILBLK.run_day, 2) << '/' << fmt_i(FILBLK.run_hour, 2) << "--";
        // The smallest of the four limits, so neither span is read past its end: nwords 20 with 15
        // words and 12 delimiters lists 12. A negative nwords lists none.
        const auto listed = std::min<std::ptrdiff_t>(
            {13, std::max(nwords, 0), std::ssize(words), std::ssize(delims)});
        for (std::ptrdiff_t w = 0; w < listed; ++w)
            o << words[static_cast<std::size_t>(w)].view().substr(0, 4)
              << delims[static_cast<std::size_t>(w)];
        o << '\n';

        // Levels and hours as the request's layer and time words say.
        const bool layer = SPCBLK.layer_word >= 3, range = SPCBLK.time_word >= 3;
        // Layer word 1 picks LVL1, 2 picks LVL2, 3 and up both; otherwise LVL stands alone and lv2
        // stays as constructed.
        nimbo::C4 lv1 = SPCBLK.LVL, lv2;
        if (SPCBLK.layer_word == 1)
            lv1 = SPCBLK.LVL1;
        else if (SPCBLK.layer_word == 2)
            lv1 = SPCBLK.LVL2;
        else if (layer)
            lv1 = SPCBLK.LVL1, lv2 = SPCBLK.LVL2;
        int hr1 = SPCBLK.IFHR;
        // The first hour also opens a range, whose second hour is written further down.
        if (SPCBLK.time_word == 1 || range)
            hr1 = SPCBLK.HR1;
        else if (SPCBLK.time_word == 2)
            hr1 = SPCBLK.HR2;
        // The bounds are tested before k is cast to an unsigned index; outside them the parameter
        // stays a default C4.
        const nimbo::C4 param = k >= 0 && k < std::ssize(words)
                                    ? nimbo::C4(words[static_cast<std::size_t>(k)].view())
                                    : nimbo::C4();
        o << " NX,NY,PARAM,LV1,LV2,HR1,HR2=" << fmt_i(nx, 5) << fmt_i(ny, 5) << ' ' << param.view()
          << ' ' << lv1.view() << ' ' << lv2.view() << fmt_i(hr1, 5);
        // Without a range the line simply ends one number earlier, whereas lv2 is written in
        // either case.
        if (range) o << fmt_i(SPCBLK.HR2, 5);
        o << '\n';

        const std::ptrdiff_t n = nimbo::grid_points(nx, ny);
        for (std::ptrdiff_t p = 0; p < n; ++p) {
            o << ' ' << nimbo::fmt_e(a[p], 11, 5);
            // Seven values to a line, the last line closed even when short: 16 values give 7, 7
            // and 2. One test for both cases avoids an empty line when n is a multiple of 7.
            if (p % 7 == 6 || p == n - 1) o << '\n';
        }
        o << " ----END GRID----\n";
        // The stream stays open between dumps, so the flush is what gets this grid into the file
        // now.
        o.flush();
    }
    nimbo::trace("fildmp end");
}

// Logs the window from row j2 down to j1, so the highest row comes first. An empty window logs the
// heading alone.
void PRTGRD(const float* a, int32_t nx, int32_t i1, int32_t i2, int32_t j1, int32_t j2,
            std::string_view w1, std::string_view w2) {
    nimbo::trace("prtgrd start");
    nimbo::runlog::line("  PRTGRD >> " + nimbo::C4(w1).str() + " " + nimbo::C4(w2).str());
    for (int32_t j = j2; j >= j1 && i1 <= i2; --j) {
        std::string text;
        for (int32_t i = i1; i <= i2; ++i) {
            text += ' ' + nimbo::fmt_f(a[nimbo::grid_at(nx, i, j)], 7, 2);
            // Breaks after nine values and at the row's end: 20 columns give lines of 9, 9 and 2.
            if ((i - i1) % 9 == 8 || i == i2) {
                nimbo::runlog::line(text);
                text.clear();
            }
        }
    }
    nimbo::trace("prtgrd end");
}

void PRTCHK(const float* values, int32_t n) {
    nimbo::trace("prtchk start");
    for (int32_t k = 0; k < n && std::fabs(values[k]) < 1.0E-20f; ++k) {
    }
    nimbo::trace("prtchk end");
}

namespace nimbo {
// Ends the current dump file. With opened false the next FILDMP truncates GRIDS.OUT and starts
// over, even at the same path.
void close_grid_dump() {
    GridDump& dump = grid_dump();
    if (dump.out.is_open()) dump.out.close();
    dump.out.clear();
    dump.opened = false;
}
} // namespace nimbo
