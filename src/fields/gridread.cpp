#include "fields/gridread.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "core/io/reads_kept.h"
#include "core/nav/kgds_words.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "fields/records.h"
#include "fields/routes.h"
#include "gridfile/lookups.h"
#include "gridfile/navigated_map_fields.h"
#include "gridfile/pgdfile.h"
#include "gridfile/pgdfile_v3.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using namespace nimbo;

void nimbo::reset_lookup_cache(DirSel& sel) {
    sel.IFH = -99;
    sel.ILV = -99;
    sel.IPRFL = -99;
    sel.cached_level = "....";
    sel.cached_hour = -9876;
}

void nimbo::log_lookup(const DirSel& sel, const char* tag, const std::string& value,
                       FileListStatus status) {
    runlog::line(" " + value);
    runlog::line((ListLine(std::string(tag) + "-IFH/ILV/IPRFL/IER=")
                  << sel.IFH << sel.ILV << sel.IPRFL << status.number())
                     .str());
}

GridPlace nimbo::locate_grid(int64_t pointer, int32_t g, int32_t r, int32_t ifl, int32_t jgl) {
    const int64_t IGRP = static_cast<int64_t>(r) * (g - 1) + 1;
    const int64_t NGRP = (pointer - 1) / g;
    const int64_t NLFT = pointer - static_cast<int64_t>(g) * NGRP;
    const int64_t NPST = NGRP * IGRP;
    const int64_t JGNM = pgd_grid_record(pointer, g, r);
    runlog::line(" JGNM,IGRP,NGRP,NPST,NLFT,IFL,JGL=" + fmt_i(JGNM, 7) + fmt_i(IGRP, 7) +
                 fmt_i(NGRP, 7) + fmt_i(NPST, 7) + fmt_i(NLFT, 7) + fmt_i(ifl, 7) + fmt_i(jgl, 7));
    return {JGNM, NLFT};
}

namespace {

constexpr int32_t kTableCapacity = 2000;

unsigned char low_byte(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return static_cast<unsigned char>(u & 0xff);
}

// The digits of a packed grid, read record by record as the walk needs
// them. The digit counter d names word d/2 of the current record, the first
// digit of the word for even d; the first record's digits start at word 7.
class DigitWalk {
  public:
    DigitWalk(const RecordReader& read, int32_t reclen, std::span<unsigned char> first)
        : read_(read), jgl_(reclen / 2), buf_(first) {
        const float A = get_f32(buf_.data() + 4), B = get_f32(buf_.data() + 8);
        if (A > B) {
            base_ = 181;
            min_ = B;
            step_ = (A - B) / ((low_byte(B) == 0x61 && low_byte(A) == 0x41) ? 178.0f : 179.0f);
        } else {
            base_ = 100;
            min_ = A;
            step_ = (B - A) / 87.0f;
        }
        // The difference each digit a word can hold stands for, worked out
        // once as next() works it out.
        for (int32_t digit = 0; digit < static_cast<int32_t>(value_.size()); ++digit)
            value_[static_cast<std::size_t>(digit)] =
                base_ == 181 && digit == 180 ? 0.0f : min_ + static_cast<float>(digit) * step_;
    }

    // The difference of the next point; false in `ok` when a record is
    // missing.
    float next(bool& ok) {
        if (!load()) {
            ok = false;
            return 0.0f;
        }
        const int32_t raw = get_i16(buf_.data() + 2 * (d_ / 2 - 1));
        // Only the grid's very first digit takes its word with the sign.
        const int32_t word = first_ ? raw : std::abs(raw);
        first_ = false;
        // The two bases spelt out, so that each division is a multiplication.
        const int32_t digit = base_ == 181 ? ((d_ % 2 == 0) ? word / 181 : word % 181)
                                           : ((d_ % 2 == 0) ? word / 100 : word % 100);
        ++d_;
        if (base_ == 181 && digit == 180) return 0.0f;
        return min_ + static_cast<float>(digit) * step_;
    }

    // The record holding the next digit read into the buffer, unless it is
    // there already; false where the record is missing.
    bool load() {
        settle();
        if (record_ == loaded_) return true;
        if (!read_(record_, buf_)) return false;
        loaded_ = record_;
        return true;
    }

    // The differences of the next n points given to each() in turn, as n
    // calls of next() would give them, a record's digits at a time; a
    // missing record gives a last 0 and false in `ok`.
    template <class Each> void take(int64_t n, bool& ok, Each&& each) {
        while (n > 0 && ok) {
            if (first_) {
                each(next(ok));
                --n;
                continue;
            }
            if (!load()) {
                ok = false;
                each(0.0f);
                return;
            }
            // The digits left in this record: those of words d/2 to jgl.
            const int64_t m = std::min(n, 2 * static_cast<int64_t>(jgl_) + 2 - d_);
            if (base_ == 181)
                take_here<181>(m, each);
            else
                take_here<100>(m, each);
            n -= m;
        }
    }

    // The next n points summed onto v, as take() with a running sum would
    // give them, each sum stored in turn from `to` on where `to` is not
    // null: the sum held in a register rather than in the caller's frame.
    void accumulate(int64_t n, bool& ok, float& v, float* to) {
        while (n > 0 && ok) {
            if (first_) {
                v += next(ok);
                if (to != nullptr) *to++ = v;
                --n;
                continue;
            }
            if (!load()) {
                ok = false;
                v += 0.0f;
                if (to != nullptr) *to = v;
                return;
            }
            const int64_t m = std::min(n, 2 * static_cast<int64_t>(jgl_) + 2 - d_);
            if (to == nullptr)
                v = base_ == 181 ? sum_here<181, false>(m, v, to) : sum_here<100, false>(m, v, to);
            else
                v = base_ == 181 ? sum_here<181, true>(m, v, to) : sum_here<100, true>(m, v, to);
            if (to != nullptr) to += m;
            n -= m;
        }
    }

    // The walk's place, and the walk moved to a place it left (the first
    // record's digits as they were read).
    void place(int64_t& record, int64_t& digit, bool& first) const {
        record = record_, digit = d_, first = first_;
    }
    void move_to(int64_t record, int64_t digit, bool first) {
        record_ = record, d_ = digit, first_ = first;
        loaded_ = record == 0 ? 0 : -1;
    }

    // Passes over n digits without decoding them.
    void skip(int64_t n) {
        if (n <= 0) return;
        d_ += n;
        first_ = false;
    }

  private:
    // The next m digits, all in the loaded record, after its first.
    template <int32_t kBase, class Each> void take_here(int64_t m, Each& each) {
        for (const int64_t end = d_ + m; d_ < end; ++d_) {
            const int32_t word = std::abs(get_i16(buf_.data() + 2 * (d_ / 2 - 1)));
            const int32_t digit = d_ % 2 == 0 ? word / kBase : word % kBase;
            each(value_[static_cast<std::size_t>(digit)]);
        }
    }

    template <int32_t kBase, bool kStore> float sum_here(int64_t m, float v, float* to) {
        for (const int64_t end = d_ + m; d_ < end; ++d_) {
            const int32_t word = std::abs(get_i16(buf_.data() + 2 * (d_ / 2 - 1)));
            const int32_t digit = d_ % 2 == 0 ? word / kBase : word % kBase;
            v += value_[static_cast<std::size_t>(digit)];
            if constexpr (kStore) *to++ = v;
        }
        return v;
    }

    void settle() {
        if (d_ / 2 > jgl_) {
            const int64_t per = 2 * static_cast<int64_t>(jgl_);
            const int64_t over = (d_ - 2) / per; // whole records passed
            record_ += over;
            d_ -= over * per;
        }
    }

    const RecordReader& read_;
    int32_t jgl_;
    std::span<unsigned char> buf_;
    int64_t record_ = 0, loaded_ = 0;
    int64_t d_ = 14;
    bool first_ = true;
    int32_t base_ = 100;
    float min_ = 0, step_ = 0;
    // Up to 32767 / 100 for the first digit of a word.
    std::array<float, 328> value_{};
};

std::string right10(const C8& param) {
    return std::string(2, ' ') + param.right_justified().str();
}

// The stored grid and the part of it to read: the sub-window at its
// stride, or the whole native grid while a custom grid is active.
Pak181Window read_window() {
    Pak181Window w;
    w.nxs = NAVBLK.IXE - NAVBLK.IXS + 1;
    w.nys = NAVBLK.JYE - NAVBLK.JYS + 1;
    if (KGDBLK.CGRFLG) {
        w.nxs = KGDBLK.saved_KGDS[kgds::kNx];
        w.nys = KGDBLK.saved_KGDS[kgds::kNy];
        w.istart = 1;
        w.iend = w.nxs;
        w.jstart = 1;
        w.jend = w.nys;
    } else {
        w.istart = SUBWIN.i1 - NAVBLK.IXS + 1;
        w.iend = SUBWIN.i2 - NAVBLK.IXS + 1;
        w.jstart = SUBWIN.j1 - NAVBLK.JYS + 1;
        w.jend = SUBWIN.j2 - NAVBLK.JYS + 1;
    }
    w.stride = SUBWIN.ISBSKP;
    return w;
}

// The data file kept open while reads are kept: opened at the first read
// of the scope, null when it cannot be (the read then opens it as always,
// and says why it cannot).
DirectFile* kept_data_file(const std::string& path, int32_t reclen) {
    struct KeptData {
        std::string path;
        int32_t reclen = 0;
        DirectFile file;
    };
    // Closed as the scope that keeps it ends: needs no reset.
    static KeptData kept;
    if (!reads_kept()) return nullptr;
    if (kept.file.is_open() && kept.path == path && kept.reclen == reclen) return &kept.file;
    if (!kept.file.is_open()) when_reads_released([] { kept.file.close(); });
    kept.path = path;
    kept.reclen = reclen;
    if (!kept.file.open(resolve(path), static_cast<std::size_t>(reclen), DirectFile::Mode::Read,
                        false))
        return nullptr;
    return &kept.file;
}

// While reads are kept, where the last read of the grid at record `first`
// of the data file left off: the next band of rows of a large grid starts
// there. Null when reads are not kept.
Pak181Mark* kept_mark(const std::string& path, int64_t first) {
    // Emptied as the scope that keeps them ends: needs no reset.
    static std::map<std::pair<std::string, int64_t>, Pak181Mark> marks;
    if (!reads_kept()) return nullptr;
    if (marks.empty()) when_reads_released([] { marks.clear(); });
    return &marks[{path, first}];
}

// The PAK181 path of the grid reader. Returns the status.
FieldStatus read_packed(const C8& param, const C4& level, int32_t pointer, std::span<float> grid,
                        int32_t ld, int32_t nrows) {
    runlog::line((ListLine("FILEVERSION = ") << NAVBLK.version).str());
    const Pak181Window w = read_window();
    const int32_t nxs = w.nxs, nys = w.nys;
    int64_t n = static_cast<int64_t>(nxs) * nys;
    if (NAVBLK.version == 2 && n < 2000) n = 2000;
    const int32_t R = std::fabs(static_cast<double>(GRDHDR.IGDSIZ) - static_cast<double>(n)) <= 0.1
                          ? 1
                          : GRDHDR.IGDSIZ;
    const int32_t IFL = FILBLK.reader_reclen;
    const int32_t JGL = IFL / 2;
    const int32_t G = GRDHDR.NRECFL;
    if (G < 2 || R < 1 || JGL < 7 || nxs < 1 || nys < 1) {
        runlog::line("getit1: GRID FILE HEADER NOT USABLE");
        return kFieldUnreadable;
    }
    const GridPlace place = locate_grid(pointer, G, R, IFL, JGL);
    const int64_t JGNM = place.JGNM, NLFT = place.NLFT;
    if (NLFT < 2) {
        // A header slot never holds a grid.
        runlog::line("getit1: POINTER NAMES A HEADER RECORD");
        return kFieldUnreadable;
    }

    const std::string path = FILBLK.full_path.trimmed();
    DirectFile own;
    DirectFile* data = kept_data_file(path, IFL);
    if (data == nullptr) {
        data = &own;
        if (!own.open(resolve(path), static_cast<std::size_t>(IFL), DirectFile::Mode::Read)) {
            WTVLMLN(1, " ERROR OPENING GRID FILE:  " + path);
            return kFieldUnreadable;
        }
    }
    FILBLK.data_open = true;

    const RecordReader reader = [&](int64_t k, std::span<unsigned char> buf) {
        return data->read(static_cast<std::size_t>(JGNM + k), buf);
    };
    Pak181Head head;
    const bool ok = pak181_unpack(reader, IFL, w, MSCBLK.ENSPRBLTY, grid, ld, nrows, &head,
                                  kept_mark(path, JGNM));
    runlog::line(param.str() + level.str() + fmt_i(pointer, 8) +
                 " V,GN/X=" + fmt_f(head.V0, 11, 4) + fmt_f(head.A, 11, 4) + fmt_f(head.B, 11, 4) +
                 fmt_i(SUBWIN.i1, 6) + fmt_i(SUBWIN.i2, 6) + fmt_i(SUBWIN.j1, 6) +
                 fmt_i(SUBWIN.j2, 6) + fmt_i(SUBWIN.ISBSKP, 4));
    own.close();
    FILBLK.data_open = false;
    if (!ok) {
        runlog::line("getit1: ERROR READING GRID RECORDS OF " + path);
        return kFieldUnreadable;
    }
    return kNoFailure;
}

// The GEMPAK path: the whole field on the file's grid, then its window.
FieldStatus read_gempak(const C8& param, const C4& level, int16_t hour, std::span<float> grid,
                        int32_t ld, int32_t nrows) {
    const int32_t nx = std::max(KGDBLK.KGDS[kgds::kNx], 0),
                  ny = std::max(KGDBLK.KGDS[kgds::kNy], 0);
    std::vector<float> field(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    FieldStatus s;
    field_routes().getitgempk(param, field, ld, nrows, level, hour, s);
    if (s != kNoFailure) {
        const std::string text = " ERROR OPENING GRID FILE:  " + FILBLK.full_path.trimmed();
        runlog::line(text);
        WTVLMLN(1, text);
        return kFieldUnreadable;
    }
    Pak181Window w = read_window();
    w.nxs = nx;
    w.nys = ny;
    store_window(field, w, param.trimmed() == "PRES" && level == " MSL", grid, ld, nrows);
    return kNoFailure;
}

} // namespace

namespace nimbo {

bool reads_rows_of_window() {
    if (!NAVBLK.own_format || NAVBLK.version == 4 || KGDBLK.CGRFLG) return false;
    if (NAVBLK.version != 3) return true;
    // A field file's window takes the rows and columns at the stride from
    // the grid's first: some of a window's rows alone are the same rows
    // only where the window starts on them.
    const Pak181Window w = read_window();
    const int32_t s = std::max(1, w.stride);
    return w.jstart >= 1 && w.istart >= 1 && (w.jstart - 1) % s == 0 && (w.istart - 1) % s == 0;
}

bool pak181_unpack(const RecordReader& read, int32_t reclen, const Pak181Window& w, bool ensemble,
                   std::span<float> out, int32_t ld, int32_t nrows, Pak181Head* head,
                   Pak181Mark* mark) {
    if (reclen < 14) return false;
    const bool resume = mark != nullptr && mark->row > 1 && mark->row <= w.jstart &&
                        mark->nxs == w.nxs && w.nxs >= 1 && w.nys >= 1;
    std::vector<unsigned char> buf(static_cast<std::size_t>(reclen));
    if (resume && mark->record > 0) {
        // The walk goes on in a later record: the head is the mark's.
        put_f32(buf.data(), mark->V0);
        put_f32(buf.data() + 4, mark->A);
        put_f32(buf.data() + 8, mark->B);
    } else if (!read(0, buf)) {
        if (mark != nullptr) *mark = {};
        return false;
    }
    const float V0 = get_f32(buf.data());
    const float A = get_f32(buf.data() + 4), B = get_f32(buf.data() + 8);
    if (head) *head = {V0, A, B};
    if (w.nxs < 1 || w.nys < 1) return true;
    DigitWalk walk(read, reclen, buf);
    const int32_t s = std::max(1, w.stride);
    auto store = [&](int32_t col, int32_t row, float v) {
        if (col < 1 || col > ld || row < 1 || row > nrows) return;
        const std::size_t at = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(ld) +
                               static_cast<std::size_t>(col - 1);
        if (at >= out.size()) return;
        out[at] = (ensemble && v == 0.0f) ? -0.0001f : v;
    };

    bool ok = true;
    float row_first = V0;
    int32_t jnext = w.jstart, out_row = 1, j = 1;
    const int32_t ilast = std::max(1, std::min(w.iend, w.nxs));
    if (resume) {
        walk.move_to(mark->record, mark->digit, mark->first);
        row_first = mark->row_first;
        j = mark->row;
    }
    bool ended = false; // at the window's last row
    for (; j <= w.nys && ok; ++j) {
        float v = row_first;
        if (j != jnext) {
            // Only the row's first point: the next row continues from it.
            row_first = v + walk.next(ok);
            walk.skip(w.nxs - 1);
            continue;
        }
        const int64_t width = static_cast<int64_t>(ilast) - w.istart + 1;
        const std::size_t row_at =
            static_cast<std::size_t>(out_row - 1) * static_cast<std::size_t>(std::max(ld, 0));
        if (s == 1 && !ensemble && w.istart >= 1 && width >= 1 && width <= ld && out_row <= nrows &&
            row_at + static_cast<std::size_t>(width) <= out.size()) {
            // Every point of the row from istart stored in turn: the sums
            // run without a look at each column.
            float* row = out.data() + row_at;
            walk.accumulate(1, ok, v, w.istart == 1 ? row : nullptr);
            row_first = v;
            const int32_t from = std::max(w.istart, 2);
            if (from > 2) walk.accumulate(from - 2, ok, v, nullptr);
            walk.accumulate(ilast - from + 1, ok, v, row + (from - w.istart));
        } else {
            int32_t i = 0, inext = w.istart, out_col = 1;
            walk.take(ilast, ok, [&](float step) {
                v += step;
                if (++i == 1) row_first = v;
                if (i == inext) {
                    store(out_col++, out_row, v);
                    inext += s;
                }
            });
        }
        walk.skip(w.nxs - ilast);
        if (j >= w.jend) {
            ended = true;
            break;
        }
        jnext += s;
        ++out_row;
    }
    if (mark != nullptr) {
        *mark = {};
        if (ok && ended && j < w.nys) {
            mark->row = j + 1;
            mark->nxs = w.nxs;
            mark->row_first = row_first;
            mark->V0 = V0, mark->A = A, mark->B = B;
            walk.place(mark->record, mark->digit, mark->first);
        }
    }
    return ok;
}

} // namespace nimbo

void GETITG(int16_t hour, C4& level, const C8& param, int32_t& pointer, FileListStatus& status) {
    status = kNoFailure;
    trace([&] {
        return (ListLine("*****getitg start ")
                << FILBLK.current_file << GETITGST.remembered_slot << FILBLK.grid_pointer)
            .str();
    });
    if (FILBLK.current_file != GETITGST.remembered_slot) reset_lookup_cache(DIRSEL);

    if (hour != DIRSEL.cached_hour) {
        std::vector<int16_t> hours(kTableCapacity);
        SETFHRFL(hours, hour, kTableCapacity, status);
        log_lookup(DIRSEL, "F", fmt_i(hour, 4), status);
        if (status != kNoFailure) {
            runlog::line((ListLine("getitg: SETFHRFL ERROR = ") << status.number()).str());
            return;
        }
    }
    if (!(level == DIRSEL.cached_level)) {
        std::vector<C4> levels(kTableCapacity);
        SETLVLFL(levels, level, kTableCapacity, status);
        log_lookup(DIRSEL, "L", level.str(), status);
        if (status != kNoFailure) {
            runlog::line((ListLine("getitg: SETLVLFL ERROR = ") << status.number()).str());
            return;
        }
    }
    // As many names as the file holds, up to the table's capacity.
    std::vector<C8> params(static_cast<std::size_t>(std::clamp(DIRSEL.NBRPRM, 1, kTableCapacity)));
    std::vector<int16_t> presence(64);
    SETPRMFL(params, param, presence, kTableCapacity, FILBLK.grid_pointer, status);
    log_lookup(DIRSEL, "P", right10(param), status);
    if (status == kNoFailure) {
        pointer = FILBLK.grid_pointer;
        GETITGST.remembered_slot = FILBLK.current_file;
    } else {
        pointer = status.number(); // the look-up's status where a pointer is awaited
    }
    trace([&] { return (ListLine("%%%%%getitg end ") << pointer).str(); });
}

void GETIT1(const C8& param, std::span<float> grid, int32_t ld, int32_t nrows, C4& level,
            int16_t hour, FieldStatus& status) {
    trace([&] { return (ListLine("getit1 start ") << ld << nrows).str(); });
    trace([&] {
        return (ListLine("getit1 start ") << hour << NAVBLK.gempak << NAVBLK.gempak_dir).str();
    });
    status = CHKFLG == 1 ? kFieldCheckPending : kNoFailure;
    SPCBLK.param = param;
    MSCBLK.last_field = C10(param.view());
    const C4 as_passed = level;

    int32_t pointer = 0;
    FileListStatus s; // the look-up's
    if (navigated_map_field(param, level)) {
        // A map field the file leaves to its navigation: at every hour.
        status = CHKFLG == 1 ? kNoFailure
                             : read_navigated_map_field(param, read_window(), grid, ld, nrows);
        trace([&] { return (ListLine("getit1 end ") << status.number()).str(); });
        return;
    }
    GETITG(hour, level, SPCBLK.param, pointer, s);
    if (s != kNoFailure) {
        status = kFieldNotFound;
    } else if (CHKFLG == 1) {
        status = kNoFailure;
    } else if (NAVBLK.own_format && NAVBLK.version != 3 && NAVBLK.version != 4) {
        status = read_packed(param, level, pointer, grid, ld, nrows);
        level = as_passed;
    } else if (NAVBLK.own_format) {
        // Versions 3 and 4: the run's field files.
        status = read_field_file(param, level, hour, read_window(), grid, ld, nrows);
    } else if (NAVBLK.gempak && NAVBLK.gempak_dir) {
        status = read_gempak(param, level, hour, grid, ld, nrows);
    } else {
        // A file of no known kind has nothing to read.
        runlog::line((ListLine("getit1: NO READER FOR THIS FILE - VERSION = ")
                      << NAVBLK.version << NAVBLK.own_format << NAVBLK.gempak)
                         .str());
        status = kFieldUnreadable;
    }
    trace([&] { return (ListLine("getit1 end ") << status.number()).str(); });
}
