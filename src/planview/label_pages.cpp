// The label file NIMBLBL.DAT: its reset, the line writer, the page walk and
// the copy of a page into and out of the page file.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

#include "core/io/binio.h"
#include "core/nav/records.h"
#include "graphics/page_file.h"
#include "graphics/pen.h"
#include "graphics/records.h"
#include "kit/paths.h"
#include "kit/record_resets.h"
#include "planview/label_files.h"
#include "planview/label_io.h"
#include "planview/statuses.h"

namespace nimbo {
namespace {

constexpr std::size_t kRecord = 136;
constexpr std::size_t kLine = 134; // a line in the page file: LEN, text
constexpr int16_t kFiller = -3;
constexpr int16_t kEnd = -1; // RDERR's code for a record beyond the file's end
constexpr int16_t kBroken = 1;

// A header record: the file header (CURHDR, LASTHDR, NPAGES) or a page
// header (NEXT, NLINES, ROWTAG).
struct Header {
    int32_t a = 0, b = 0, c = 0;
};

class LabelFile {
  public:
    bool open(bool create = false) {
        return f_.open(resolve("NIMBLBL.DAT"), kRecord,
                       create ? DirectFile::Mode::Create : DirectFile::Mode::ReadWrite);
    }
    bool read_header(int32_t record, Header& h) {
        std::array<unsigned char, kRecord> r{};
        if (record < 1 || !f_.read(static_cast<std::size_t>(record), r)) return false;
        LBLCOM.LBLMRK = C2(std::string_view(reinterpret_cast<const char*>(r.data()), 2));
        h = {get_i32(r.data() + 2), get_i32(r.data() + 6), get_i32(r.data() + 10)};
        return true;
    }
    // A header fills the first 14 bytes of its record.
    bool write_header(int32_t record, const Header& h) {
        std::array<unsigned char, 14> r{};
        std::copy_n(LBLCOM.LBLMRK.data(), 2, r.data());
        put_i32(r.data() + 2, h.a);
        put_i32(r.data() + 6, h.b);
        put_i32(r.data() + 10, h.c);
        return record >= 1 && f_.write(static_cast<std::size_t>(record), r);
    }
    // Line records pass through LBLCOM's buffer.
    bool read_line(int32_t record) {
        std::array<unsigned char, kRecord> r{};
        if (record < 1 || !f_.read(static_cast<std::size_t>(record), r)) return false;
        LBLCOM.LBLMRK = C2(std::string_view(reinterpret_cast<const char*>(r.data()), 2));
        LBLCOM.LBLLEN = get_i16(r.data() + 2);
        LBLCOM.LBLREC = C132(std::string_view(reinterpret_cast<const char*>(r.data() + 4), 132));
        return true;
    }
    bool write_line(int32_t record) {
        std::array<unsigned char, kRecord> r{};
        std::copy_n(LBLCOM.LBLMRK.data(), 2, r.data());
        put_i16(r.data() + 2, LBLCOM.LBLLEN);
        std::copy_n(LBLCOM.LBLREC.data(), 132, r.data() + 4);
        return record >= 1 && f_.write(static_cast<std::size_t>(record), r);
    }

  private:
    DirectFile f_;
};

void set_filler() {
    LBLCOM.LBLLEN = kFiller;
    LBLCOM.LBLREC.clear();
}

// The next line record of the page file being shown into the buffer.
bool read_shown_line() {
    std::vector<unsigned char> payload;
    if (!shown_page_file().next(payload) || payload.size() != kLine) return false;
    LBLCOM.LBLLEN = get_i16(payload.data());
    LBLCOM.LBLREC = C132(std::string_view(reinterpret_cast<const char*>(payload.data() + 2), 132));
    return true;
}

bool append_recorded_line() {
    std::array<unsigned char, kLine> r{};
    put_i16(r.data(), LBLCOM.LBLLEN);
    std::copy_n(LBLCOM.LBLREC.data(), 132, r.data() + 2);
    return page_file().write(r);
}

// The page walk's state between calls.
struct Walk {
    int32_t next = -1, index = 0, nlines = 0, lasthdr = 0, hdr = 0, rowtag = 0;
};

Walk& walk() {
    static Walk w;
    return w;
}
NIMBO_RECORD_RESET(label_page_walk, walk() = Walk{});

} // namespace
} // namespace nimbo

using namespace nimbo;

void REWLBL() {
    LBLCOM.LBLMRK = "  ";
    LabelFile f;
    if (!f.open(!std::filesystem::exists(resolve("NIMBLBL.DAT"))) ||
        !f.write_header(1, {2, 0, 1}) || !f.write_header(2, {-1, 0, 0}))
        label_failure("REWLBL", "NIMBLBL.DAT", kBroken);
}

void SAVLBL(int32_t N, int32_t TAG, std::string_view TEXT, bool APPEND, bool& CLOSE,
            LabelFileStatus& STATUS) {
    STATUS = kNoFailure;
    const auto fail = [&](std::string_view unit, int16_t code) {
        label_failure("SAVLBL", "UNIT=" + std::string(unit), code);
        STATUS = kLabelFileFailed;
    };
    LabelFile f;
    Header top, page;
    if (!f.open() || !f.read_header(1, top) || !f.read_header(top.a, page)) return fail("63", kEnd);
    const int32_t cur = top.a;
    if (TAG > 0) page.c = TAG;
    int32_t M = 0;
    if (N > 0) {
        LBLCOM.LBLREC.clear();
        if (N > page.b) {
            for (int32_t k = std::max(page.b, 0) + 1; k < N; ++k) {
                set_filler();
                if (!f.write_line(cur + k)) return fail("63", kBroken);
            }
            set_filler();
        } else if (!f.read_line(cur + N)) {
            return fail("63", kEnd);
        }
        // A filler gives column 2; text on the line is followed by four blanks.
        const int32_t p = std::clamp(LBLCOM.LBLLEN + 5, 2, 132);
        std::string rec(LBLCOM.LBLREC.view().substr(0, static_cast<std::size_t>(p - 1)));
        rec += TEXT;
        LBLCOM.LBLREC = C132(rec);
        LBLCOM.LBLLEN = static_cast<int16_t>(LBLCOM.LBLREC.len_trim());
        if (p == 2 || APPEND) {
            if (!f.write_line(cur + N)) return fail("63", kBroken);
            M = N;
        }
    } else if (N < 0) {
        if (!read_shown_line()) return fail("85", kEnd);
        if (!f.write_line(cur - N)) return fail("63", kBroken);
        M = -N;
    }
    page.b = std::max(page.b, M);
    if (!CLOSE) {
        if (!f.write_header(cur, page)) fail("63", kBroken);
        return;
    }
    CLOSE = false;
    if (page.b <= 0) return;
    page.a = cur + page.b + 1;
    if (!f.write_header(cur, page) || !f.write_header(1, {page.a, cur, top.c + 1}) ||
        !f.write_header(page.a, {-1, 0, 0}))
        fail("63", kBroken);
}

int32_t nimbo::last_label_row() {
    LabelFile f;
    Header top;
    if (!f.open() || !f.read_header(1, top)) return 0;
    int32_t last = 0;
    // The closed pages lie before the open one, each chained to the next.
    for (int32_t h = 2; h > 0 && h < top.a;) {
        Header p;
        if (!f.read_header(h, p) || p.a <= h) break;
        if (p.b > 0) last = std::max(last, std::max(p.c, 0) + p.b);
        h = p.a;
    }
    return last;
}

void GETLBL(int32_t& MODE, int32_t& ROWTAG, bool& LASTPG, bool& PAGEND, bool& GOT, int16_t& HDR,
            C132& TEXT) {
    const int32_t mode = MODE;
    MODE = 0;
    GOT = false;
    Walk& w = walk();
    LabelFile f;
    const auto fail = [&](int16_t code) {
        label_failure("GETLBL", "NIMBLBL.DAT", code);
        LASTPG = PAGEND = true;
    };
    const auto read_page = [&](int32_t h) {
        Header p;
        if (!f.read_header(h, p)) return false;
        // A chain that does not lead forward ends the walk.
        if (p.a != -1 && p.a <= h) p.a = -1;
        w.hdr = h;
        w.next = p.a;
        w.index = 0;
        w.nlines = std::max(p.b, 0);
        w.rowtag = p.c;
        LASTPG = p.a == -1 || h >= std::abs(w.lasthdr);
        PAGEND = w.nlines == 0;
        return true;
    };
    if (!f.open()) return fail(kBroken);
    if (mode == 1) {
        Header top;
        if (!f.read_header(1, top)) return fail(kEnd);
        w.lasthdr = top.b;
        if (!read_page(2)) return fail(kEnd);
    } else if (mode == 2) {
        w.index = w.nlines = 0;
        if (w.next == -1) {
            LASTPG = PAGEND = true;
        } else if (!read_page(w.next)) {
            return fail(kEnd);
        }
    } else {
        PAGEND = w.index >= w.nlines;
    }
    ROWTAG = w.rowtag;
    HDR = static_cast<int16_t>(w.hdr);
    if (PAGEND) return;
    TEXT.clear();
    if (!f.read_line(w.hdr + 1 + w.index)) return fail(kEnd);
    TEXT = LBLCOM.LBLREC;
    ++w.index;
    GOT = true;
    PAGEND = w.index == w.nlines;
}

void SVGLBL() {
    LabelFile f;
    Header top, page;
    if (!f.open() || !f.read_header(1, top)) return label_failure("SVGLBL", "NIMBLBL.DAT", kEnd);
    if (top.b < 1) return;
    if (!f.read_header(top.b, page)) return label_failure("SVGLBL", "NIMBLBL.DAT", kEnd);
    if (page.c == 0) return;
    // The marker carries the line count and row tag as they are.
    PLOTPX(static_cast<float>(page.b), static_cast<float>(page.c), 10);
    for (int32_t k = 1; k <= page.b; ++k) {
        if (!f.read_line(top.b + k)) return label_failure("SVGLBL", "NIMBLBL.DAT", kEnd);
        if (PAGUNT == 1) append_recorded_line();
    }
    top.b = -top.b;
    if (!f.write_header(1, top)) label_failure("SVGLBL", "NIMBLBL.DAT", kBroken);
}

void RSTLBL(int32_t NP, int32_t TAG, int32_t& NOUT, bool& ANY) {
    for (int32_t i = 1; i <= NP; ++i) {
        bool close = i == NP;
        LabelFileStatus status;
        SAVLBL(-i, TAG, "", false, close, status);
        if (status != kNoFailure) {
            // What was restored is kept as a page of its own.
            close = true;
            SAVLBL(0, TAG, "", false, close, status);
            // Its failure is logged as the first one was: the restore ends either way.
            ignore_status(status);
            break;
        }
    }
    LBLCOM.LTXSW = false;
    NOUT = NP;
    ANY = NP > 0;
}
