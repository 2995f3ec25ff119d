/*
 * Answers questions from the in-memory tables of a loaded file and walks its rows and columns
 * under a search. The lookups scan those tables, while DM_RFHR goes on to read the header's words
 * through DM_RINT and DM_RFLT. The search lives in the file's own table entry: DM_PSRC stores its
 * conditions, DM_BEGS rewinds its position, and DM_NEXT moves the position on, putting each
 * candidate to DM_COND. DM_COND leaves the position alone, so it can be called in the middle of a
 * walk.
 */
#include "gempak/dm/search.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "gempak/dm/access.h"
#include "gempak/records.h"
#include "kit/trace.h"

using namespace nimbo::dm;

namespace {

// Slots count from 1, rows first: with nrow 3, column 2 is slot 5 and element 4. The slot is not
// checked here, so callers bound the row or column first.
const DmHeader& header(const DmFile& f, int32_t slot) {
    return f.headers[static_cast<std::size_t>(slot - 1)];
}

bool in_use(const DmFile& f, int32_t slot) {
    return header(f, slot)[0] != kImiss;
}

// Both ends are inclusive: 500 to 850 accepts 500 and 850, and a low above its high accepts
// nothing. The key position indexes the header directly because element 0 is the flag word. With
// no conditions the result is true, so a search on columns alone passes each row in use.
bool holds(const DmHeader& h, std::span<const DmCondition> conds) {
    return std::all_of(conds.begin(), conds.end(), [&](const DmCondition& c) {
        const int32_t v = h[static_cast<std::size_t>(c.key)];
        return c.low <= v && v <= c.high;
    });
}

} // namespace

void DM_PART(int32_t iflno, std::string_view prtnam, DmPart& part, nimbo::GempakStatus& iret) {
    part = DmPart{};
    DM_CHKF(iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    const DmFile& f = DMTBLK.file(iflno);
    const nimbo::C4 name(prtnam);
    for (auto p = f.parts.rbegin(); p != f.parts.rend(); ++p)
        if (p->name == name) {
            part = *p;
            return;
        }
    iret = nimbo::kDmNoSuchPart;
}

void DM_RFHR(int32_t iflno, std::string_view fhdnam, std::span<float> rdata, int32_t& nword,
             nimbo::GempakStatus& iret) {
    nimbo::trace("DM_RFHR start");
    nword = 0;
    DM_CHKF(iflno, iret);
    const DmFile& f = DMTBLK.file(iflno);
    const nimbo::C4 name(fhdnam);
    int32_t which = -1;
    for (int32_t k = 0;
         iret == nimbo::kNoFailure && k < static_cast<int32_t>(f.file_headers.size()); ++k)
        if (f.file_headers[static_cast<std::size_t>(k)].name == name) which = k;
    if (iret == nimbo::kNoFailure && which < 0) iret = nimbo::kDmNoSuchFileHeader;
    if (iret == nimbo::kNoFailure && f.file_headers[static_cast<std::size_t>(which)].type != 1)
        iret = nimbo::kDmWrongDataType;
    if (iret == nimbo::kNoFailure) {
        // The directory takes three words for each header; the headers follow, each as one length
        // word and its data. With pfhdr 100, two headers and a first length of 256, the second
        // starts at 100 + 6 + 257 = 363.
        int64_t start = int64_t{f.label.pfhdr} + 3 * int64_t{f.label.nfhdrs};
        for (int32_t k = 0; k < which; ++k)
            start += int64_t{f.file_headers[static_cast<std::size_t>(k)].length} + 1;
        std::array<int32_t, 1> stored{};
        DM_RINT(iflno, start, stored, iret);
        const int32_t length = stored[0];
        // The length stored in front of the data decides how much is read, and it must be tested
        // before the span is cut. A negative length gets past the room test and is caught by the
        // next one.
        if (iret == nimbo::kNoFailure && length > static_cast<int64_t>(rdata.size()))
            iret = nimbo::kDmNoRoom;
        else if (iret == nimbo::kNoFailure && length < 1)
            iret = nimbo::kDmEmptyFileHeader;
        if (iret == nimbo::kNoFailure) {
            const auto values = rdata.first(static_cast<std::size_t>(length));
            // Read in up to three pieces so that the text word escapes the conversion to reals: a
            // length of 256 gives one real, one raw word and 254 reals.
            if (name == "NAVB" && length >= 2) {
                // The projection name in the second word is text.
                DM_RFLT(iflno, start + 1, values.first(1), iret);
                int32_t proj = 0;
                const nimbo::GempakStatus ier =
                    read_cached_raw(iflno, start + 2, std::span(&proj, 1));
                values[1] = std::bit_cast<float>(proj);
                if (iret == nimbo::kNoFailure) iret = ier;
                if (iret == nimbo::kNoFailure && length > 2)
                    DM_RFLT(iflno, start + 3, values.subspan(2), iret);
            } else {
                DM_RFLT(iflno, start + 1, values, iret);
            }
            // Set last, so a read that fails midway still reports a count of 0.
            if (iret == nimbo::kNoFailure) nword = length;
        }
    }
    nimbo::trace("DM_RFHR end, iret = " + std::to_string(iret.number()));
}

void DM_RCLH(int32_t iflno, int32_t icol, std::span<int32_t> keys, nimbo::GempakStatus& iret) {
    DM_CHKF(iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    const DmFile& f = DMTBLK.file(iflno);
    const auto n = std::min(keys.size(), static_cast<std::size_t>(f.label.nckeys));
    if (icol < 1 || icol > f.label.ncol)
        iret = nimbo::kDmOutsideTable;
    else if (!in_use(f, f.label.nrow + icol))
        iret = nimbo::kDmColumnNotInUse;
    if (iret != nimbo::kNoFailure) {
        std::fill_n(keys.begin(), n, kImiss);
        return;
    }
    // Skips the flag word, so keys[0] receives key 1; entries beyond nckeys are left as they were.
    std::copy_n(header(f, f.label.nrow + icol).begin() + 1, n, keys.begin());
}

void DM_SRCH(int32_t iflno, std::string_view type, std::span<const int32_t> keyloc,
             std::span<const int32_t> keyval, int32_t& irwcl, nimbo::GempakStatus& iret) {
    irwcl = 0;
    DM_CHKF(iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    const DmFile& f = DMTBLK.file(iflno);
    while (!type.empty() && type.back() == ' ')
        type.remove_suffix(1);
    const bool row = type == "ROW";
    iret = nimbo::kDmNoMatch;
    if (!row && type != "COL") return;
    const int32_t nkeys = row ? f.label.nrkeys : f.label.nckeys;
    // Spare entries of the longer span are ignored; with no pairs at all, the first row or column
    // in use matches.
    const std::size_t n = std::min(keyloc.size(), keyval.size());
    for (std::size_t k = 0; k < n; ++k)
        if (keyloc[k] < 1 || keyloc[k] > nkeys) return;
    const int32_t last = row ? f.last_row : f.last_col;
    const int32_t first_slot = row ? 1 : f.label.nrow + 1;
    for (int32_t i = 1; i <= last; ++i) {
        // A row or column not in use (a deleted grid) is never found.
        if (!in_use(f, first_slot + i - 1)) continue;
        const DmHeader& h = header(f, first_slot + i - 1);
        bool match = true;
        for (std::size_t k = 0; match && k < n; ++k)
            match = h[static_cast<std::size_t>(keyloc[k])] == keyval[k];
        if (match) {
            irwcl = i;
            iret = nimbo::kNoFailure;
            return;
        }
    }
}

void DM_PSRC(int32_t iflno, std::span<const nimbo::C4> keys, std::span<const int32_t> low,
             std::span<const int32_t> high, nimbo::GempakStatus& iret) {
    DM_CHKF(iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    const std::size_t n = keys.size();
    if (n < 1 || n > static_cast<std::size_t>(kMaxKeys) || low.size() < n || high.size() < n) {
        iret = nimbo::kDmNoSuchKey;
        return;
    }
    DmSearch& s = DMTBLK.file(iflno).search;
    // Cleared before the keys are looked up and replaced only once all are known, so an unknown
    // key leaves the search off rather than half set. The walk position returns to the start too.
    s = DmSearch{};
    DmSearch built;
    for (std::size_t k = 0; k < n; ++k) {
        std::string type;
        int32_t loc = 0;
        nimbo::GempakStatus ier;
        DM_FKEY(iflno, keys[k].view(), type, loc, ier);
        if (ier != nimbo::kNoFailure) {
            iret = ier;
            return;
        }
        const DmCondition c{loc, low[k], high[k]};
        if (type == "ROW")
            built.rows[static_cast<std::size_t>(built.nrow++)] = c;
        else
            built.cols[static_cast<std::size_t>(built.ncol++)] = c;
    }
    built.on = true;
    s = built;
}

void DM_BEGS(int32_t iflno, nimbo::GempakStatus& iret) {
    DM_CHKF(iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    DmSearch& s = DMTBLK.file(iflno).search;
    s.row = s.col = 0;
}

void DM_COND(int32_t iflno, int32_t isrch, int32_t irow, int32_t icol, bool& pass,
             nimbo::GempakStatus& iret) {
    (void)isrch;
    pass = false;
    DM_CHKF(iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    const DmFile& f = DMTBLK.file(iflno);
    // A pair outside the file or not in use is no error: pass stays false and iret reports
    // success.
    if (irow < 1 || irow > f.label.nrow || icol < 0 || icol > f.label.ncol) return;
    if (!in_use(f, irow)) return;
    if (icol != 0 && !in_use(f, f.label.nrow + icol)) return;
    const DmSearch& s = f.search;
    // With the search off, being in use is enough. Column 0 skips the column conditions, which
    // lets DM_NEXT reject a row before trying its columns.
    pass = !s.on ||
           (holds(header(f, irow), std::span(s.rows).first(static_cast<std::size_t>(s.nrow))) &&
            (icol == 0 || holds(header(f, f.label.nrow + icol),
                                std::span(s.cols).first(static_cast<std::size_t>(s.ncol)))));
}

void DM_NEXT(int32_t iflno, int32_t& irow, int32_t& icol, nimbo::GempakStatus& iret) {
    irow = icol = 0;
    DM_CHKF(iflno, iret);
    if (iret != nimbo::kNoFailure) return;
    DmFile& f = DMTBLK.file(iflno);
    DmSearch& s = f.search;
    int32_t row = s.row, col = s.col;
    if (row == 0) {
        row = 1;
        col = 0;
    } else {
        // Resumes one column past the last hit: after row 1, column 3 of a file whose last column
        // is 3, column 4 is over the end and row 2 is tried next.
        ++col;
    }
    bool pass = false;
    nimbo::GempakStatus ier;
    while (row <= f.last_row) {
        if (col == 0) {
            DM_COND(iflno, 0, row, 0, pass, ier);
            if (!pass) {
                ++row;
                continue;
            }
            col = 1;
        }
        if (col > f.last_col) {
            ++row;
            col = 0;
            continue;
        }
        DM_COND(iflno, 0, row, col, pass, ier);
        if (pass) {
            s.row = irow = row;
            s.col = icol = col;
            return;
        }
        ++col;
    }
    nimbo::ignore_status(ier); // a condition not met is the row passed over
    // Leaves the position past the last row, so further calls give kDmNoMatch again until DM_BEGS
    // or DM_PSRC resets it.
    s.row = row;
    s.col = 0;
    iret = nimbo::kDmNoMatch;
}
