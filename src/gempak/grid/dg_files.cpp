// The front end's file table and the listing of its time list.
#include <algorithm>

#include "core/format/fixed_text.h"
#include "gempak/dm/fl.h"
#include "gempak/grid/dg_fetch.h"
#include "gempak/grid/gd_file.h"
#include "gempak/records.h"
#include "gempak/status_trace.h"
#include "kit/trace.h"

namespace {

// The names of a list joined by "+", each without surrounding blanks; a
// blank list has none. Names are kept whole, whatever their length.
std::vector<std::string> split_names(std::string_view list) {
    // An empty name between two signs is kept and still counts as a file, but a sign at the very
    // end adds none: "a++b" gives "a", "" and "b", while "a+" gives only "a".
    std::vector<std::string> names;
    list = list.substr(0, nimbo::len_trim(list));
    std::size_t pos = 0;
    while (pos < list.size()) {
        std::size_t end = list.find('+', pos);
        if (end == std::string_view::npos) end = list.size();
        std::string_view name = list.substr(pos, end - pos);
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        names.emplace_back(name.substr(0, nimbo::len_trim(name)));
        pos = end + 1;
    }
    return names;
}

// Fixed width of a listed time in the range text.
constexpr std::size_t kListed = 36;

// Pads or cuts to 36 characters, so the fixed positions that abbreviate looks at exist even for a
// short or blank time.
std::string fixed(std::string s) {
    s.resize(kListed, ' ');
    return s;
}

// Closes the gap and pads again, so later characters move left by n and the length stays 36.
void drop(std::string& s, std::size_t at, std::size_t n) {
    s.erase(at, n);
    s.resize(kListed, ' ');
}

// Shortens the first and the last listed time against each other.
void abbreviate(std::string& a, std::string& b) {
    // Position 14 is the third hour digit after the type letter, and 15 and 16 are the minutes.
    // For 230101/0000F00600 and 230101/0000F01200 the minutes are blanked and one leading zero
    // dropped, leaving F06 and F12. Each cut is made only when both times allow it.
    if (a[14] != ' ' && b[14] != ' ') {
        if (a.compare(15, 2, "00") == 0 && b.compare(15, 2, "00") == 0) {
            a.replace(15, 2, "  ");
            b.replace(15, 2, "  ");
        }
        if (a[12] == '0' && b[12] == '0') {
            drop(a, 12, 1);
            drop(b, 12, 1);
        }
    }
    // Positions 9 and 10 are the minutes of the date part. This must follow the cuts above, whose
    // positions assume that nothing to their left has moved. The example becomes 230101/00F06 and
    // 230101/00F12.
    if (a.compare(9, 2, "00") == 0 && b.compare(9, 2, "00") == 0) {
        drop(a, 9, 2);
        drop(b, 9, 2);
    }
    const std::size_t length = nimbo::len_trim(a);
    // A zero-hour analysis loses its suffix in both times. Otherwise an equal date and hour is
    // removed from the second, so the example ends as 230101/00F06 and F12.
    if (length >= 3 && a.compare(length - 3, 3, "A00") == 0 &&
        b.compare(length - 3, 3, "A00") == 0) {
        a = fixed(a.substr(0, length - 3));
        b = fixed(b.substr(0, length - 3));
    } else if (a.compare(0, 9, b, 0, 9) == 0) {
        drop(b, 0, 9);
    }
    // The longest common date part goes first, and the loop stops there because b has shifted. For
    // 230101/00 and 230102/00 the first six characters differ but four agree, leaving 02/00.
    for (const std::size_t n : {6, 4, 2})
        if (a.compare(0, n, b, 0, n) == 0) {
            drop(b, 0, n);
            break;
        }
}

} // namespace

// The table and time list are reset before anything is checked, so a refused list does not leave
// the old files in place. Only the first name in gdoutf is used.
void DG_NFIL(std::string_view gdfile, std::string_view gdoutf, nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("DG_NFIL", iret);
    iret = nimbo::kNoFailure;
    DGTBLK.times.clear();
    DGTBLK.files = {};
    DGTBLK.nfiles = 0;
    DGTBLK.output_file = 1;
    std::vector<std::string> names = split_names(gdfile);
    const std::string output = [&] {
        const auto list = split_names(gdoutf);
        return list.empty() ? std::string() : list.front();
    }();
    if (names.size() > static_cast<std::size_t>(nimbo::gd::kMaxFiles)) {
        iret = nimbo::kDgBadFileList;
        return;
    }
    // An index past the last name matches no file in the loop below, so without an output name
    // every file is opened for reading only.
    std::size_t writer = names.size();
    if (!output.empty()) {
        writer =
            static_cast<std::size_t>(std::find(names.begin(), names.end(), output) - names.begin());
        // An output file already listed keeps its place and is opened once, for writing. A new one
        // is appended and counts towards the file limit.
        if (writer == names.size()) {
            if (names.size() == static_cast<std::size_t>(nimbo::gd::kMaxFiles)) {
                iret = nimbo::kDgBadFileList;
                return;
            }
            names.push_back(output);
        }
        DGTBLK.output_file = static_cast<int32_t>(writer) + 1;
    }
    DGTBLK.nfiles = static_cast<int32_t>(names.size());
    for (std::size_t k = 0; k < names.size(); ++k) {
        nimbo::gd::DgFile& e = DGTBLK.files[k];
        e.name = names[k];
        e.write = k == writer;
        bool exist = false;
        int32_t access = 0, maxgrd = 0, ngrid = 0;
        nimbo::GempakStatus ier;
        FL_INQR(e.name, exist, e.full_name, ier);
        GD_OPEN(e.full_name, e.write, 0, 0, access, {}, {}, maxgrd, ier);
        if (ier != nimbo::kNoFailure) {
            iret = nimbo::kDgListedFileNotOpened;
            return;
        }
        GD_NGRD(access, ngrid, e.first_time, e.last_time, ier);
        if (ier != nimbo::kNoFailure) {
            iret = nimbo::kDgFileUnavailable;
            return;
        }
        // Set last, so an entry whose file could not be opened or listed keeps its reset value.
        // Numbers count from 1.
        e.access = static_cast<int32_t>(k) + 1;
    }
}

void DG_QTMS(int32_t mxtim, bool both, std::vector<std::string>& timlst, int32_t& ntime,
             std::string& trange, nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("DG_QTMS", iret);
    iret = nimbo::kNoFailure;
    trange.clear();
    // A negative room gives no times, and a room beyond the list gives the whole list.
    ntime = std::clamp(mxtim, 0, static_cast<int32_t>(DGTBLK.times.size()));
    timlst.resize(static_cast<std::size_t>(ntime));
    for (std::size_t k = 0; k < timlst.size(); ++k) {
        const nimbo::gd::DgTimePair& t = DGTBLK.times[k];
        timlst[k] = both && nimbo::len_trim(t.second) != 0 ? t.first + ":" + t.second : t.first;
    }
    if (ntime == 0) return;
    // The range covers the returned times, not the whole list: with room for 5 of 10 times it ends
    // at the fifth. A single time serves as both ends, giving for example 230101/00F06-F06.
    std::string a = fixed(timlst.front()), b = fixed(timlst.back());
    abbreviate(a, b);
    trange = a.substr(0, nimbo::len_trim(a)) + "-" + b.substr(0, nimbo::len_trim(b));
}
