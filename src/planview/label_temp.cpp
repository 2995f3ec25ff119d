// The temporary label file NIMBLBL.TMP: LTX lines kept for the next
// picture.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/record_resets.h"
#include "planview/label_files.h"
#include "planview/label_io.h"

namespace nimbo {
namespace {

constexpr std::size_t kRecord = 136;
constexpr std::size_t kTextMax = kRecord - 9; // after 2I4, 1X

// Opens the file, creating it when it is missing.
bool open_temp(DirectFile& f) {
    const std::filesystem::path p = resolve("NIMBLBL.TMP");
    // The unnamed OwnFile is destroyed at the end of this statement, before DirectFile opens the
    // same path.
    if (!std::filesystem::exists(p)) nimbo::OwnFile(p, std::ios::binary);
    return f.open(p, kRecord, DirectFile::Mode::ReadWrite);
}

bool write_text(DirectFile& f, int32_t record, std::string text) {
    // Pads a short text with blanks and cuts a long one, so a write covers exactly one record.
    text.resize(kRecord, ' ');
    return f.write(static_cast<std::size_t>(record),
                   {reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}

bool read_text(DirectFile& f, int32_t record, std::string& text) {
    std::array<unsigned char, kRecord> r{};
    if (!f.read(static_cast<std::size_t>(record), r)) return false;
    text.assign(reinterpret_cast<const char*>(r.data()), r.size());
    return true;
}

bool read_int(std::string_view field, int32_t& v) {
    constexpr double kWidest = 9999; // what four digits hold
    double d = 0;
    // The range is tested before the cast, and v keeps its old value when the field is refused.
    if (!read_fixed(field, 0, d) || d < -kWidest || d > kWidest) return false;
    v = static_cast<int32_t>(d);
    return true;
}

// The count of record 1; 0 for a fresh file.
int32_t stored_count(DirectFile& f) {
    // An unreadable count and a negative one both come back as 0, so the next line stored starts
    // again at record 2.
    std::string r;
    int32_t n = 0;
    if (!read_text(f, 1, r) || !read_int(r.substr(0, 4), n)) return 0;
    return std::max(n, 0);
}

bool set_count(DirectFile& f, int32_t n) {
    return write_text(f, 1, fmt_i(n, 4));
}

// The replay's state between calls: the open file, the next record and the
// last.
struct Replay {
    DirectFile file;
    int32_t next = 2, last = 1;
};

Replay& replay() {
    static Replay r;
    return r;
}
NIMBO_RECORD_RESET(label_replay, replay() = Replay{});

} // namespace
} // namespace nimbo

using namespace nimbo;

void STMPLBL(int32_t ROW, std::string_view TEXT) {
    DirectFile f;
    if (!open_temp(f)) return label_failure("STMPLBL", "NIMBLBL.TMP", 1);
    const int32_t n = stored_count(f) + 1;
    // The cut at 127 leaves room for the nine characters of row, length and blank in a record of
    // 136.
    const std::size_t L = std::min(len_trim(TEXT), kTextMax);
    // Line n lies in record n + 1, behind the count. With two lines stored, n is 3: record 1 gets
    // 3 and the text goes to record 4.
    if (!set_count(f, n) || !write_text(f, n + 1,
                                        fmt_i(ROW, 4) + fmt_i(static_cast<long long>(L), 4) + " " +
                                            std::string(TEXT.substr(0, L))))
        label_failure("STMPLBL", "NIMBLBL.TMP", 1);
}

void GTMPLBL(int16_t& STATE, int32_t& ROW, C132& TEXT) {
    Replay& r = replay();
    const auto finish = [&] {
        // A -2 set by the caller of finish survives; a 0 becomes -1. Only the count is reset, so
        // old line records stay until overwritten.
        if (STATE != -2) STATE = -1;
        if (!set_count(r.file, 0)) label_failure("GTMPLBL", "NIMBLBL.TMP", 1);
        r.file.close();
    };
    if (STATE == 1) {
        // Set before the open, so that a failed open already returns as "nothing".
        STATE = -2;
        if (!open_temp(r.file)) return label_failure("GTMPLBL", "NIMBLBL.TMP", 1);
        const int32_t n = stored_count(r.file);
        if (n < 1) return finish();
        STATE = 0;
        r.next = 2;
        r.last = n + 1;
    }
    // A STATE of -1 or -2 handed back in changes nothing, neither ROW nor TEXT.
    if (STATE != 0) return;
    TEXT.clear();
    std::string rec;
    int32_t row = 0, len = 0;
    if (!read_text(r.file, r.next, rec) || !read_int(rec.substr(0, 4), row) ||
        !read_int(rec.substr(4, 4), len) || len < 0 || len > static_cast<int32_t>(kTextMax)) {
        // A line that cannot be read ends the replay.
        label_failure("GTMPLBL", "NIMBLBL.TMP", 1);
        STATE = -2;
        return finish();
    }
    ROW = row;
    // The text starts at offset 9: "  12   5 HELLO" gives row 12, length 5 and "HELLO".
    TEXT = C132(std::string_view(rec).substr(9, static_cast<std::size_t>(len)));
    // The end is found in the call that delivers the last line. With two lines, last is 3: record
    // 2 returns STATE 0, record 3 raises next to 4 and returns -1 together with its text.
    if (++r.next > r.last) finish();
}

void CTMPLBL() {
    DirectFile f;
    if (!open_temp(f) || !set_count(f, 0)) label_failure("CTMPLBL", "NIMBLBL.TMP", 1);
}
