// Grids by their names: column headers to names and back, the names of a
// place of the sorted list, and reading a grid.
#include <algorithm>
#include <array>

#include "core/format/fixed_text.h"
#include "core/text/strings.h"
#include "gempak/dm/record.h"
#include "gempak/dm/search.h"
#include "gempak/grid/gd_file.h"
#include "gempak/grid/gd_internal.h"
#include "gempak/records.h"
#include "gempak/status_trace.h"
#include "kit/trace.h"

using nimbo::Grdtim;
using nimbo::gd::GdFile;
using nimbo::gd::GridKeys;
using nimbo::gd::GridLevels;
using nimbo::gd::GridNameKeys;
using nimbo::gd::GridTimes;

namespace {

// Leaves out words 4 to 6, the two levels and the coordinate, so that grids can be found by times
// and parameter alone.
GridNameKeys name_keys(const GridKeys& k) {
    return {k[0], k[1], k[2], k[3], k[7], k[8], k[9]};
}

// The second-time words of a grid of one time.
std::array<int32_t, 2> one_time() {
    // These are the words a header holds in place of a second time; build_lookup compares against
    // them to tell single times from pairs.
    std::array<int32_t, 2> words{};
    nimbo::GempakStatus ier;
    TG_ITOF(Grdtim{0, 0, 0}, words, ier);
    nimbo::ignore_status(ier); // the zero time always has its words
    return words;
}

} // namespace

namespace nimbo::gd {

// Fills the three maps from the column headers: by_keys with all ten words, by_name without levels
// and coordinate, and pairs for grids of two times. They are cleared first, so a second run starts
// afresh.
void build_lookup(int32_t iflno) {
    GdFile& f = GDTBLK.file(iflno);
    f.by_keys.clear();
    f.by_name.clear();
    f.pairs.clear();
    f.by_keys.reserve(static_cast<std::size_t>(f.grids));
    const std::array<int32_t, 2> one = one_time();
    // Runs over max_grids columns and not over the number of grids, since a column in between may
    // have no header to read; such a column is skipped.
    for (int32_t col = 1; col <= f.max_grids; ++col) {
        GridKeys keys{};
        nimbo::GempakStatus ier;
        DM_RCLH(iflno, col, keys, ier);
        if (ier != nimbo::kNoFailure) continue;
        // The first column of a set of keys is the one found.
        f.by_keys.emplace(keys, col);
        f.by_name.emplace(name_keys(keys), col);
        if (keys[2] == one[0] && keys[3] == one[1]) continue;
        // A grid for F000 and F012 is filed in pairs as if it had F000 alone, which lets
        // paired_time find it by its first time. The other maps already hold their own copies of
        // the keys.
        keys[2] = one[0];
        keys[3] = one[1];
        f.pairs.emplace(keys, col);
    }
}

bool paired_time(int32_t iflno, const GridTimes& gdattm, const GridLevels& level, int32_t ivcord,
                 std::string_view parm, std::string& second) {
    if (iflno < 1 || iflno > kMaxFiles) return false;
    const GdFile& f = GDTBLK.file(iflno);
    GridKeys keys{};
    nimbo::GempakStatus ier;
    // The blank second time must fold to the same words that one_time gives, or no key of pairs
    // would match.
    GD_ITOH({gdattm[0], ""}, level, ivcord, parm, keys, ier);
    const auto hit = f.pairs.find(keys);
    if (ier != nimbo::kNoFailure || hit == f.pairs.end()) return false;
    GridKeys full{};
    // The key in pairs has lost the real second time, so it is read back from the column's own
    // header.
    DM_RCLH(iflno, hit->second, full, ier);
    GridTimes times;
    GridLevels levels{};
    int32_t vcoord = 0;
    std::string name;
    if (ier == nimbo::kNoFailure) GD_HTOI(full, times, levels, vcoord, name, ier);
    if (ier != nimbo::kNoFailure || times[1].empty()) return false;
    second = times[1];
    return true;
}

} // namespace nimbo::gd

// Only the first time decides the status: when it cannot be read the other outputs stay as given,
// while an unreadable second time merely comes out blank.
void GD_HTOI(std::span<const int32_t> iheadr, GridTimes& gdattm, GridLevels& level, int32_t& ivcord,
             std::string& parm, nimbo::GempakStatus& iret) {
    GridKeys h;
    // A header shorter than ten words has its remaining keys set to the missing value.
    h.fill(nimbo::dm::kImiss);
    std::copy_n(iheadr.begin(), std::min(iheadr.size(), h.size()), h.begin());
    Grdtim t{};
    TG_FTOI({h[0], h[1]}, t, iret);
    if (iret != nimbo::kNoFailure) return;
    nimbo::GempakStatus ier;
    nimbo::TextStatus text_st;
    TG_ITOC(t, gdattm[0], ier);
    gdattm[1].clear();
    t = {};
    TG_FTOI({h[2], h[3]}, t, ier);
    if (ier == nimbo::kNoFailure) TG_ITOC(t, gdattm[1], ier);
    nimbo::ignore_status(ier); // a second time not read stays blank
    level = {h[4], h[5]};
    ivcord = h[6];
    std::array<char, 12> text{};
    int32_t nchar = 0;
    ST_ITOS(std::span(h).subspan(7, 3), 3, nchar, text, text_st);
    nimbo::ignore_status(text_st); // the name's words always have their text
    // The three words carry 12 characters, so a name of 4 comes back without its 8 trailing
    // blanks.
    parm.assign(text.data(), nimbo::len_trim(std::string_view(text.data(), text.size())));
}

// Builds the ten words that the lookups compare. A time that fails does not stop the work: the
// remaining words are still filled, and iret keeps the first failure.
void GD_ITOH(const GridTimes& gdattm, const GridLevels& level, int32_t ivcord,
             std::string_view parm, std::span<int32_t> iheadr, nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("GD_ITOH", iret);
    iret = nimbo::kNoFailure;
    GridKeys h{};
    for (std::size_t k = 0; k < 2; ++k) {
        Grdtim t{};
        std::array<int32_t, 2> pair{};
        nimbo::GempakStatus ier;
        TG_CTOI(gdattm[k], t, ier);
        if (ier == nimbo::kNoFailure) TG_ITOF(t, pair, ier);
        if (ier != nimbo::kNoFailure && iret == nimbo::kNoFailure) iret = ier;
        h[2 * k] = pair[0];
        h[2 * k + 1] = pair[1];
    }
    h[4] = level[0];
    h[5] = level[1];
    h[6] = ivcord;
    // Brings the name to 12 characters, so a short name gives the same three words with or without
    // trailing blanks; the maps compare words and not texts.
    const nimbo::FixedText<12> name(parm);
    int32_t count = 0;
    nimbo::TextStatus ier;
    ST_STOI(name.view(), 12, count, std::span(h).subspan(7, 3), ier);
    nimbo::ignore_status(ier); // a longer name is cut to its words
    std::copy_n(h.begin(), std::min(iheadr.size(), h.size()), iheadr.begin());
}

void GD_GIDN(int32_t iacss, int32_t ignum, GridTimes& gdattm, GridLevels& level, int32_t& ivcord,
             std::string& parm, nimbo::GempakStatus& iret) {
    gdattm = {};
    level = {};
    ivcord = 0;
    parm.clear();
    int32_t iflno = 0;
    GD_FCHK(iacss, iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    const GdFile& f = GDTBLK.file(iflno);
    // The sorted list is built at the first request. f refers to the file's own record, so it sees
    // the list GD_SRTL has just built.
    if (!f.sorted_built) {
        GD_SRTL(iacss, iret);
        if (iret != nimbo::kNoFailure) return;
    }
    if (ignum < 1 || ignum > f.grids) {
        iret = nimbo::kGdNoSuchGrid;
        return;
    }
    const auto place = static_cast<std::size_t>(ignum - 1);
    const int32_t col = place < f.sorted.size() ? f.sorted[place].column : 0;
    GridKeys keys{};
    nimbo::GempakStatus ier;
    DM_RCLH(iflno, col, keys, ier);
    GD_HTOI(keys, gdattm, level, ivcord, parm, ier);
    if (ier != nimbo::kNoFailure) iret = nimbo::kGdGridWithoutTime;
}

// Looks the column up by the names and reads its header and values. The size is zeroed first and
// set after a successful read, so a failure leaves 0 by 0.
void GD_RDAT(int32_t iacss, const GridTimes& gdattm, const GridLevels& level, int32_t ivcord,
             std::string_view parm, std::span<float> grid, int32_t& igx, int32_t& igy,
             std::span<int32_t> ighdr, nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("GD_RDAT", iret);
    igx = igy = 0;
    int32_t iflno = 0;
    GD_FCHK(iacss, iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    const GdFile& f = GDTBLK.file(iflno);
    GridKeys keys{};
    nimbo::GempakStatus ier;
    GD_ITOH(gdattm, level, ivcord, parm, keys, ier);
    int32_t col = 0;
    // A coordinate below 0 searches without levels and coordinate; among several such grids the
    // one in the lowest column is taken.
    if (ier == nimbo::kNoFailure && ivcord < 0) {
        const auto hit = f.by_name.find(name_keys(keys));
        if (hit != f.by_name.end()) col = hit->second;
    } else if (ier == nimbo::kNoFailure) {
        const auto hit = f.by_keys.find(keys);
        if (hit != f.by_keys.end()) col = hit->second;
    }
    // Columns count from 1, so 0 is free to mean not found. Names that could not be converted end
    // here too, with the same status.
    if (col == 0) {
        iret = nimbo::kGdNoSuchGrid;
        return;
    }
    std::array<int32_t, nimbo::gd::kMaxGridHeader> header{};
    int32_t nword = 0;
    // Two words for KX and KY stand before the header's own words, so header_length + 2 must stay
    // within kMaxGridHeader. With a header_length of 2, four words are read and the last two go to
    // ighdr.
    DM_RDTR(iflno, 1, col, "GRID",
            std::span(header).first(static_cast<std::size_t>(f.header_length + 2)), grid, nword,
            ier);
    if (ier != nimbo::kNoFailure) {
        iret = nimbo::kGdGridUnreadable;
        return;
    }
    igx = header[0];
    igy = header[1];
    const auto n = std::min(static_cast<std::size_t>(f.header_length), ighdr.size());
    std::copy_n(header.begin() + 2, n, ighdr.begin());
}
