#include "command/griddump.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "command/diagnostic_table.h"
#include "command/followup.h"
#include "command/records.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/grid_window.h"
#include "core/grid/missing.h"
#include "core/io/binio.h"
#include "core/nav/records.h"
#include "fields/read_elsewhere.h"
#include "gridfile/records.h"
#include "kit/file_steps.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/records.h"

using nimbo::fmt_i;

void PRTMXN(const float* a, int32_t nx, int16_t i1, int16_t i2, int32_t j1, int32_t j2, int32_t) {
    if (nimbo::TRCFLG)
        nimbo::trace((nimbo::ListLine("prtmxn start ") << i1 << i2 << j1 << j2).str());
    float lo = 1.0E20f, hi = -1.0E20f;
    nimbo::for_window(nx, i1, i2, j1, j2, [&](std::ptrdiff_t k) {
        const float v = a[k];
        if (v > 1.0E29f) return;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    });
    BLVLMLN(0);
    WTVLMLN(1, (nimbo::ListLine("ARRAY MIN/MAX =") << lo << hi).str());
    nimbo::trace("prtmxn end");
}

namespace {

// GRIDS.OUT of the current program folder: made afresh by the first dump
// of a run (or of a new program folder) and kept open; written on at its
// end once a failed line took its grids back.
struct GridDump {
    nimbo::OwnFile out;
    std::filesystem::path path;  // of the run's dumps; empty before the first
    bool started = false;        // made afresh by this run
    std::int64_t line_mark = -1; // its size as the current line started; -1: not started then
    std::int64_t on_disk = -1;   // its size when last flushed to the disk; -1: never
};

GridDump& grid_dump() {
    static GridDump dump;
    return dump;
}
NIMBO_RECORD_RESET(grid_dump, grid_dump().out.close(), grid_dump() = GridDump{});

// The size of the run's GRIDS.OUT; -1 where the run has not started it.
std::int64_t dump_size(GridDump& dump) {
    if (!dump.started) return -1;
    if (dump.out.is_open() && dump.out) {
        dump.out.seekp(0, std::ios::end);
        return static_cast<std::int64_t>(dump.out.tellp());
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(dump.path, ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

// FILBLK's slot name from the slot record of the current file in the
// working directory; left as it is when the record cannot be read.
void refresh_slot_name() {
    const int16_t slot = nimbo::FILBLK.current_file;
    if (slot < 1 || slot > 99) return;
    nimbo::DirectFile dir;
    std::array<unsigned char, 300> rec{};
    if (!dir.open(nimbo::resolve("GRIDRCTY.DAT"), rec.size(), nimbo::DirectFile::Mode::Read) ||
        !dir.read(static_cast<std::size_t>(slot), rec))
        return;
    nimbo::FILBLK.slot_name.assign(
        std::string_view(reinterpret_cast<const char*>(rec.data()), nimbo::C45::size()));
}

// The file index as one character: 0-9, then A for 10, B for 11 and so on.
char file_index_char(int idx) {
    return static_cast<char>(idx < 10 ? '0' + idx : 'A' + (idx - 10));
}

} // namespace

namespace {

// A word of the command as the dump echoes it: its first four characters,
// an hour word past 999 ("F1440") whole, so that it reads as the hour
// fetched.
std::string_view echoed_word(const nimbo::C10& word) {
    int16_t hour = 0, kind = 999;
    nimbo::hour_word(word, hour, kind);
    const std::size_t length = kind == 0 ? std::max<std::size_t>(word.len_trim(), 4) : 4;
    return word.view().substr(0, length);
}

} // namespace

void FILDMP(const float* a, int32_t nx, int32_t ny, std::span<const nimbo::C10> words,
            std::span<const char> delims, int32_t nwords, int32_t k) {
    using nimbo::FILBLK;
    using nimbo::SPCBLK;
    nimbo::trace("fildmp start");
    GridDump& dump = grid_dump();
    const std::filesystem::path path = nimbo::resolve("GRIDS.OUT");
    if (path != dump.path) {
        nimbo::close_grid_dump();
        dump.path = path;
    }
    if (!dump.out.is_open()) {
        // A file that cannot be written is noted with its reason, and
        // fails the line.
        dump.out.open(path, std::ios::out | (dump.started ? std::ios::app : std::ios::trunc));
        dump.started = dump.started || dump.out.is_open();
        if (!dump.out) nimbo::runlog::line("ERROR OPENING GRIDS.OUT");
    }
    if (dump.out) {
        refresh_slot_name();
        std::ostream& o = dump.out;
        // A grid of a layer's, whatever the level and the layer word, is
        // headed by the layer: the layer's potential vorticity, and a plan
        // view's frequency of the request's layer.
        const std::string_view word =
            k >= 0 && k < std::ssize(words) ? words[static_cast<std::size_t>(k)].view() : "";
        const bool of_layer = nimbo::layer_result_word(word) ||
                              (nimbo::MODBLK.xsect_size == 1 && nimbo::MODBLK.tsect_size == 1 &&
                               nimbo::plan_layer_word(word));
        o << ' ' << nimbo::GRDHDR.IMODEL.view()
          << ":LVL=" << (of_layer && nimbo::plan_layer_word(word) ? SPCBLK.LVL1 : SPCBLK.LVL).view()
          << ":LYR=" << SPCBLK.LVL1.view() << '/' << SPCBLK.LVL2.view()
          << ":FHR=" << nimbo::fmt_i_widened(SPCBLK.IFHR, 3)
          << " :FHRS=" << nimbo::fmt_i_widened(SPCBLK.HR1, 3) << '/'
          << nimbo::fmt_i_widened(SPCBLK.HR2, 3) << "::FIL" << file_index_char(FILBLK.current_file)
          << '=' << FILBLK.slot_name.view().substr(0, 22);
        // A derivative word's pole rows, where it left them missing.
        if (std::exchange(nimbo::WINBLK.pole_rows_missing, false)) o << " :POLES=MISSING";
        o << '\n';

        o << ' ' << fmt_i(FILBLK.run_year, 4) << '/' << fmt_i(FILBLK.run_month, 2) << '/'
          << fmt_i(FILBLK.run_day, 2) << '/' << fmt_i(FILBLK.run_hour, 2) << "--";
        const auto listed = std::min<std::ptrdiff_t>(
            {13, std::max(nwords, 0), std::ssize(words), std::ssize(delims)});
        for (std::ptrdiff_t w = 0; w < listed; ++w)
            o << echoed_word(words[static_cast<std::size_t>(w)])
              << delims[static_cast<std::size_t>(w)];
        o << '\n';

        // Levels and hours as the request's layer and time words say.
        const bool layer = SPCBLK.layer_word >= 3, range = SPCBLK.time_word >= 3;
        nimbo::C4 lv1 = SPCBLK.LVL, lv2;
        if (SPCBLK.layer_word == 1)
            lv1 = SPCBLK.LVL1;
        else if (SPCBLK.layer_word == 2)
            lv1 = SPCBLK.LVL2;
        else if (layer)
            lv1 = SPCBLK.LVL1, lv2 = SPCBLK.LVL2;
        int hr1 = SPCBLK.IFHR;
        if (SPCBLK.time_word == 1 || range)
            hr1 = SPCBLK.HR1;
        else if (SPCBLK.time_word == 2)
            hr1 = SPCBLK.HR2;
        nimbo::C4 param = k >= 0 && k < std::ssize(words)
                              ? nimbo::C4(words[static_cast<std::size_t>(k)].view())
                              : nimbo::C4();
        // A word the file holds no field of, shown as another stored one.
        if (k >= 0 && k < std::ssize(words))
            if (const auto shown = nimbo::shown_instead(words[static_cast<std::size_t>(k)]))
                param = nimbo::C4(shown->view());
        if (of_layer) lv1 = SPCBLK.LVL1, lv2 = SPCBLK.LVL2;
        o << " NX,NY,PARAM,LV1,LV2,HR1,HR2=" << fmt_i(nx, 5) << fmt_i(ny, 5) << ' ' << param.view()
          << ' ' << lv1.view() << ' ' << lv2.view() << fmt_i(hr1, 5);
        if (range) o << fmt_i(SPCBLK.HR2, 5);
        o << '\n';

        const std::ptrdiff_t n = nimbo::grid_points(nx, ny);
        // The values go out in blocks of lines.
        std::string block;
        constexpr std::size_t kBlock = std::size_t(1) << 16;
        block.reserve(kBlock + 128);
        for (std::ptrdiff_t p = 0; p < n; ++p) {
            // A value beyond any number (an overflow) is missing, and written
            // as the missing value: no field of stars.
            const float v = std::isfinite(a[p]) ? a[p] : nimbo::GMISS;
            block.push_back(' ');
            nimbo::append_fmt_e(block, v, 11, 5);
            if (p % 7 == 6 || p == n - 1) {
                block.push_back('\n');
                if (block.size() >= kBlock) o.write(block.data(), std::ssize(block)), block.clear();
            }
        }
        o.write(block.data(), std::ssize(block));
        o << " ----END GRID----\n";
        o.flush();
    }
    nimbo::trace("fildmp end");
}

namespace nimbo {
void close_grid_dump() {
    GridDump& dump = grid_dump();
    flush_line_dumps();
    if (dump.out.is_open()) dump.out.close();
    dump = GridDump{};
}

void mark_line_dumps() {
    GridDump& dump = grid_dump();
    dump.line_mark = dump_size(dump);
}

void flush_line_dumps() {
    GridDump& dump = grid_dump();
    if (!dump.out.is_open() || !dump.out) return;
    const std::int64_t size = dump_size(dump);
    if (size == dump.on_disk) return;
    // The file's name too, where the run made it.
    if (dump.out.flush_to_disk() && dump.on_disk < 0) flush_folder(dump.path.parent_path());
    dump.on_disk = size;
}

void take_back_line_dumps() {
    GridDump& dump = grid_dump();
    if (!dump.started) return;
    if (dump.out.is_open() && dump.out && dump_size(dump) == dump.line_mark) return;
    // Closed, and written on at its end by the next dump.
    if (dump.out.is_open()) dump.out.close();
    dump.out.clear();
    dump.on_disk = -1;
    std::error_code ec;
    // What it held before the line, or nothing: never a grid cut short.
    if (dump.line_mark < 0 ||
        !cut_own_file(dump.path, static_cast<std::uintmax_t>(dump.line_mark))) {
        std::filesystem::remove(dump.path, ec);
        dump.started = false;
    }
}
} // namespace nimbo
