// The time list and the sorted grid list of a grid file.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/format/fortran_format.h"
#include "gempak/dm/search.h"
#include "gempak/grid/gd_file.h"
#include "gempak/grid/gd_internal.h"
#include "gempak/records.h"
#include "gempak/status_trace.h"
#include "kit/runlog.h"
#include "kit/trace.h"

using nimbo::Grdtim;
using nimbo::gd::GdFile;
using nimbo::gd::GridKeys;

namespace {

// Whether time a comes before time b: an earlier date (with century), or
// the same date and an earlier time, or the same date and time and a
// smaller forecast code. b_date gives b's date with century.
template <class Date> bool before(const Grdtim& a, const Grdtim& b, Date&& b_date) {
    if (a[0] != b[0]) return TG_YYMD(a[0]) < b_date();
    return a[1] < b[1] || (a[1] == b[1] && a[2] < b[2]);
}

// The column header of a column in use; false for one outside the file or
// not in use.
bool column_keys(int32_t iflno, int32_t col, GridKeys& keys) {
    nimbo::GempakStatus ier;
    DM_RCLH(iflno, col, keys, ier);
    return ier == nimbo::kNoFailure;
}

int64_t sort_key(const GridKeys& k) {
    return int64_t{k[6]} * 1000000 + (k[4] == 0 ? 100000 : k[4]);
}

} // namespace

namespace nimbo::gd {

void add_time(GdFile& f, const Grdtim& time) {
    auto at = f.times.size();
    bool found = false;
    // The new time's date with century, once it is needed.
    int32_t widened = 0;
    const auto date = [&] {
        if (widened == 0) widened = TG_YYMD(time[0]);
        return widened;
    };
    while (at > 0) {
        const Grdtim& t = f.times[at - 1];
        if (t == time) {
            found = true;
            break;
        }
        if (before(t, time, date)) break;
        --at;
    }
    if (found) {
        ++f.time_grids[at - 1];
    } else {
        f.times.insert(f.times.begin() + static_cast<std::ptrdiff_t>(at), time);
        f.time_grids.insert(f.time_grids.begin() + static_cast<std::ptrdiff_t>(at), 1);
    }
    f.sorted_built = false;
    ++f.grids;
}

TimeCount build_time_list(int32_t iflno) {
    GdFile& f = GDTBLK.file(iflno);
    f.times.clear();
    f.time_grids.clear();
    f.grids = 0;
    f.sorted.clear();
    f.sorted_built = false;
    TimeCount count;
    // Past the table only distinct times are counted.
    std::unordered_set<std::array<int32_t, 3>, KeysHash> beyond;
    for (int32_t col = 1; col <= f.max_grids; ++col) {
        GridKeys keys{};
        Grdtim t{};
        nimbo::GempakStatus ier;
        if (!column_keys(iflno, col, keys)) continue;
        // A column without a time names no grid.
        TG_FTOI({keys[0], keys[1]}, t, ier);
        if (ier != nimbo::kNoFailure) continue;
        ++count.grids;
        if (!beyond.empty() || static_cast<int32_t>(f.times.size()) == kMaxTimes) {
            if (beyond.empty()) beyond.insert(f.times.begin(), f.times.end());
            beyond.insert(t);
            continue;
        }
        add_time(f, t);
    }
    count.times =
        beyond.empty() ? static_cast<int64_t>(f.times.size()) : static_cast<int64_t>(beyond.size());
    return count;
}

} // namespace nimbo::gd

void GD_SRTT(int32_t iacss, nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("GD_SRTT", iret);
    int32_t iflno = 0;
    GD_FCHK(iacss, iflno, iret);
    if (iret == nimbo::kNoFailure) nimbo::gd::build_time_list(iflno);
}

void GD_ADDT(int32_t iacss, const Grdtim& time, nimbo::GempakStatus& iret) {
    int32_t iflno = 0;
    GD_FCHK(iacss, iflno, iret);
    if (iret == nimbo::kNoFailure) nimbo::gd::add_time(GDTBLK.file(iflno), time);
}

void GD_SRTL(int32_t iacss, nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("GD_SRTL", iret);
    int32_t iflno = 0;
    GD_FCHK(iacss, iflno, iret);
    nimbo::runlog::line(nimbo::ListLine("GD_SRTL: igdfln = ") << iflno << iret.number());
    if (iret != nimbo::kNoFailure) return;
    GdFile& f = GDTBLK.file(iflno);
    nimbo::runlog::line(nimbo::ListLine("GD_SRTL: ktgrid ( igdfln ) = ")
                        << iflno << static_cast<int32_t>(f.times.size()));

    // Each column goes to the block of the time whose header pair it holds,
    // in file order; within a block the keys descend, equal keys keeping
    // file order.
    std::unordered_map<std::array<int32_t, 2>, std::size_t, nimbo::gd::KeysHash> block_of;
    for (std::size_t k = 0; k < f.times.size(); ++k) {
        std::array<int32_t, 2> pair{};
        nimbo::GempakStatus ier;
        TG_ITOF(f.times[k], pair, ier);
        nimbo::ignore_status(ier); // the file's times were read as valid
        block_of.emplace(pair, k);
    }
    std::vector<std::vector<nimbo::gd::SortedGrid>> blocks(f.times.size());
    for (int32_t col = 1; col <= f.max_grids; ++col) {
        GridKeys keys{};
        if (!column_keys(iflno, col, keys)) continue;
        const auto block = block_of.find({keys[0], keys[1]});
        if (block != block_of.end()) blocks[block->second].push_back({col, sort_key(keys)});
    }
    f.sorted.clear();
    f.sorted.reserve(static_cast<std::size_t>(f.grids));
    for (auto& block : blocks) {
        std::stable_sort(block.begin(), block.end(),
                         [](const auto& a, const auto& b) { return a.key > b.key; });
        f.sorted.insert(f.sorted.end(), block.begin(), block.end());
    }
    f.sorted_built = true;
}

void GD_NGRD(int32_t iacss, int32_t& numgrd, std::string& firstm, std::string& lasttm,
             nimbo::GempakStatus& iret) {
    numgrd = 0;
    int32_t iflno = 0;
    GD_FCHK(iacss, iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    const GdFile& f = GDTBLK.file(iflno);
    numgrd = f.grids;
    if (f.times.empty()) return;
    nimbo::GempakStatus ier;
    TG_ITOC(f.times.front(), firstm, ier);
    TG_ITOC(f.times.back(), lasttm, ier);
    nimbo::ignore_status(ier); // the file's times were read as valid
}

void GD_GTIM(int32_t iacss, int32_t maxtim, std::vector<std::string>& timfnd, int32_t& ntime,
             nimbo::GempakStatus& iret) {
    timfnd.clear();
    ntime = 0;
    int32_t iflno = 0;
    GD_FCHK(iacss, iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    const GdFile& f = GDTBLK.file(iflno);
    ntime = std::clamp(maxtim, 0, static_cast<int32_t>(f.times.size()));
    timfnd.resize(static_cast<std::size_t>(ntime));
    for (int32_t k = 0; k < ntime; ++k) {
        nimbo::GempakStatus ier;
        TG_ITOC(f.times[static_cast<std::size_t>(k)], timfnd[static_cast<std::size_t>(k)], ier);
        nimbo::ignore_status(ier); // the file's times were read as valid
    }
}
