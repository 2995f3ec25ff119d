// Time specifications: FIRST, LAST and ALL, single times, ranges and pairs,
// appended to the front end's time list.
#include <algorithm>

#include "core/format/fixed_text.h"
#include "core/text/strings.h"
#include "gempak/grid/dg_fetch.h"
#include "gempak/grid/gd_file.h"
#include "gempak/records.h"
#include "gempak/status_trace.h"
#include "gempak/tg_time.h"
#include "kit/trace.h"

using nimbo::gd::DgFile;

namespace {

// Limits the parts between semicolons, not the times: one part that is a range can add many times.
constexpr int32_t kMaxParts = 32;

bool holds(std::string_view text, std::string_view what) {
    return text.find(what) != std::string_view::npos;
}

std::string trimmed(std::string_view text) {
    return std::string(text.substr(0, nimbo::len_trim(text)));
}

std::string upper(std::string_view text) {
    std::string out;
    nimbo::TextStatus st;
    ST_LCUC(text, out, st);
    nimbo::ignore_status(st); // raising the case cannot fail
    return out;
}

// Characters [from, from + count) of a text, without trailing blanks.
std::string chars(std::string_view text, std::size_t from, std::size_t count) {
    // A start past the end gives an empty text, where substr would throw; a time without a
    // forecast code thus yields a blank one.
    return from < text.size() ? trimmed(text.substr(from, count)) : std::string();
}

// The first occurrence of a keyword replaced; a blank replacement leaves the
// keyword in place.
void replace_first(std::string& text, std::string_view keyword, std::string_view by) {
    std::string out;
    int32_t position = 0;
    nimbo::TextStatus st;
    ST_RPST(text, keyword, by, position, out, st);
    // On failure the text keeps its keyword, which KWRPLC finds at its end and refuses.
    if (st == nimbo::kNoFailure) text = out;
}

const DgFile& file1() {
    return DGTBLK.files[0];
}

// Appends one pair; false when the list is full.
bool append(const std::string& first, const std::string& second) {
    // The limit covers the whole list, including times appended by earlier parts and calls.
    if (static_cast<int32_t>(DGTBLK.times.size()) >= nimbo::gd::kMaxTimes) return false;
    DGTBLK.times.push_back({first, second});
    return true;
}

// One part of a specification after its keywords: a pair, a range of
// pairs, a time or a range; 0 or -22.
nimbo::GempakStatus add_part(const std::string& part) {
    const DgFile& e = file1();
    std::string lo, hi, step;
    int32_t kind = 0;
    nimbo::GempakStatus ier;
    nimbo::TextStatus text_st;
    // kind comes back 0 for no range, 1 for a range without a step and 2 for one with a step.
    ST_RANG(part, lo, hi, step, kind, text_st);
    nimbo::ignore_status(text_st); // no range is told by its kind
    if (holds(part, ":")) {
        // A range of pairs needs a step; without one it is refused before any time is looked up.
        if (kind == 1) return nimbo::kDgBadTime;
        if (kind == 2) {
            // Splits one end of the range at its colon. From F00:F06 to F12:F18 by 6, the first
            // times run F00 to F12 and the second times F06 to F18, which gives the pairs F00:F06,
            // F06:F12 and F12:F18 when the file lists all of these times.
            const auto half = [](const std::string& s, int which) {
                const std::size_t colon = s.find(':');
                if (colon == std::string::npos) return which == 0 ? s : std::string();
                return which == 0 ? s.substr(0, colon) : s.substr(colon + 1);
            };
            std::vector<std::string> t1, t2;
            int32_t k1 = 0, k2 = 0, n1 = 0, n2 = 0;
            nimbo::GempakStatus ier1, ier2;
            TMRANG(half(lo, 0), half(hi, 0), step, k1, n1, t1, ier1);
            TMRANG(half(lo, 1), half(hi, 1), step, k2, n2, t2, ier2);
            // The two lists are joined place by place, so they must be ranges of the same kind and
            // length; otherwise t2 would be read at places it does not have.
            if (ier1 != nimbo::kNoFailure || ier2 != nimbo::kNoFailure || k1 != k2 || n1 != n2)
                return nimbo::kDgBadTime;
            for (std::size_t k = 0; k < t1.size(); ++k)
                if (!append(t1[k], t2[k])) return nimbo::kDgBadTime;
            return nimbo::kNoFailure;
        }
        std::string t1, t2;
        GR_GTIM(part, e.first_time, e.last_time, t1, t2, ier);
        // A colon promises two times, so a blank second time is refused although the conversion
        // succeeded.
        if (ier != nimbo::kNoFailure || t2.empty()) return nimbo::kDgBadTime;
        return append(t1, t2) ? nimbo::kNoFailure : nimbo::kDgBadTime;
    }
    if (kind == 0) {
        std::string t;
        TG_FULL(part, e.first_time, e.last_time, t, ier);
        if (ier != nimbo::kNoFailure) return nimbo::kDgBadTime;
        return append(t, "") ? nimbo::kNoFailure : nimbo::kDgBadTime;
    }
    std::vector<std::string> times;
    int32_t range = 0, n = 0;
    // TMRANG hands back times the file holds. With a step that meets none of them the list is
    // empty, and the part adds nothing without being a failure.
    TMRANG(lo, hi, kind == 2 ? step : std::string(), range, n, times, ier);
    if (ier != nimbo::kNoFailure) return nimbo::kDgBadTime;
    for (const std::string& t : times)
        if (!append(t, "")) return nimbo::kDgBadTime;
    return nimbo::kNoFailure;
}

// The time for FIRST (or LAST) of a key from TMFLST.
std::string found_time(std::string_view key, bool want_first) {
    std::string first, last;
    nimbo::GempakStatus ier;
    TMFLST(key, first, last, ier);
    nimbo::ignore_status(ier); // no time found is an empty one
    return want_first ? first : last;
}

} // namespace

// Splits the specification at semicolons, raises the case, resolves keywords and appends the times
// of each part in the order given. The list is not cleared here, and it stops at the first bad
// part, so times of the parts before it remain listed.
void DG_NDTM(std::string_view tspec, nimbo::GempakStatus& iret) {
    const nimbo::StatusTraceScope trace("DG_NDTM", iret);
    iret = nimbo::kNoFailure;
    std::vector<std::string> parts;
    int32_t count = 0;
    nimbo::TextStatus ier;
    ST_CLST(tspec, ";", " ", kMaxParts, parts, count, ier);
    if (ier != nimbo::kNoFailure) {
        iret = nimbo::kDgBadTime;
        return;
    }
    parts.resize(static_cast<std::size_t>(count));
    for (const std::string& given : parts) {
        std::string part = upper(given);
        if (holds(part, "ALL") || holds(part, "FIRST") || holds(part, "LAST")) {
            KWRPLC(part, iret);
            if (iret != nimbo::kNoFailure) return;
        }
        iret = add_part(part);
        if (iret != nimbo::kNoFailure) return;
    }
}

// Turns the keywords of a part into times of file 1. The status is set to kDgBadTime early, so
// each return before the end refuses the part, and part itself is rewritten only on success.
void KWRPLC(std::string& part, nimbo::GempakStatus& iret) {
    iret = nimbo::kNoFailure;
    std::string text = part;
    if (!holds(text, "ALL") && !holds(text, "FIRST") && !holds(text, "LAST")) return;
    iret = nimbo::kDgBadTime;
    if (holds(text, ":")) return;
    if (holds(text, "ALL")) {
        // ALL becomes a range of its own, so it cannot stand inside another range; ALL with
        // nothing beside it is refused too.
        if (holds(text, "-") || trimmed(text) == "ALL") return;
        // FALL becomes FFIRST-FLAST, and RPFLST then resolves each end: with forecasts from F000
        // to F048 in the last cycle the part ends as F000-F048.
        std::string from = text, to = text;
        replace_first(from, "ALL", "FIRST");
        replace_first(to, "ALL", "LAST");
        text = trimmed(from) + "-" + trimmed(to);
    }
    std::string lo, hi, step;
    int32_t kind = 0;
    nimbo::GempakStatus ier;
    nimbo::TextStatus text_st;
    ST_RANG(text, lo, hi, step, kind, text_st);
    nimbo::ignore_status(text_st); // no range is told by its kind
    if (kind == 0) {
        RPFLST(text, ier);
    } else {
        nimbo::GempakStatus ier1, ier2;
        RPFLST(lo, ier1);
        RPFLST(hi, ier2);
        ier = ier1 != nimbo::kNoFailure ? ier1 : ier2;
        text = lo + "-" + hi + (kind == 2 ? "-" + step : std::string());
    }
    // A keyword still in the text means that no time was found to put in its place.
    if (ier != nimbo::kNoFailure || holds(text, "FIRST") || holds(text, "LAST")) return;
    part = text;
    iret = nimbo::kNoFailure;
}

// The place of the keyword decides what replaces it: alone the whole time, at the start the date
// and cycle, after other text the forecast hours. In YYMMDD/HHMMF012 the cycle is characters 0 to
// 10, the type letter is 11 and the hours begin at 12. On failure the caller's text is unchanged.
void RPFLST(std::string& time, nimbo::GempakStatus& iret) {
    iret = nimbo::kNoFailure;
    const DgFile& e = file1();
    nimbo::Grdtim last{};
    nimbo::GempakStatus ier;
    TG_CTOI(e.last_time, last, ier);
    // When the file's last time has a forecast part, a lone FIRST or LAST is looked up within that
    // last cycle; otherwise it is looked up over the whole file.
    const bool forecasts = ier == nimbo::kNoFailure && last[2] != 0;
    const std::string cycle = chars(e.last_time, 0, 11);

    std::string text = trimmed(time);
    for (const std::string_view keyword : {std::string_view("FIRST"), std::string_view("LAST")}) {
        const bool want_first = keyword == "FIRST";
        if (text == keyword) {
            text = found_time(forecasts ? cycle : std::string(), want_first);
            continue;
        }
        const std::size_t at = text.find(keyword);
        if (at == std::string::npos) continue;
        if (text.find(keyword, at + 1) != std::string::npos) {
            // Used twice, the keyword gives both parts: with YYMMDD/1200F024 as the last time,
            // LASTFLAST first becomes YYMMDD/1200FLAST and then YYMMDD/1200F024.
            const std::string t = found_time("", want_first);
            replace_first(text, keyword, chars(t, 0, 11));
            replace_first(text, keyword, chars(t, 12, 8));
        } else if (at == 0) {
            // FIRSTF012 takes the cycle of the file's first time and keeps its own F012.
            replace_first(text, keyword, chars(found_time("", want_first), 0, 11));
        } else {
            // The key: the last time's cycle, or the completed text before
            // the type letter that precedes the keyword.
            std::string key = cycle;
            // at - 1 drops the type letter as well: in YYMMDD/1200FLAST the keyword is at 12, so
            // the 11 characters of the cycle are completed. In FLAST it is at 1, nothing precedes
            // the letter, and the last cycle stays the key.
            if (at >= 2) TG_FULL(text.substr(0, at - 1), e.first_time, e.last_time, key, ier);
            // A text not completed leaves no key: the file's own time is taken.
            nimbo::ignore_status(ier);
            replace_first(text, keyword, chars(found_time(key, want_first), 12, 8));
        }
    }
    const std::string result = trimmed(text);
    // A text whose first F is its last character has a type letter but no hours. The empty test
    // must come first, since size() - 1 wraps around for an empty text.
    if (result.empty() || result.find('F') == result.size() - 1) {
        iret = nimbo::kDgBadTime;
        return;
    }
    time = result;
}

// Gives the first and last time of file 1, or of one cycle when the key names one. A cycle the
// file does not hold leaves both blank with no failure status, so callers must test the texts.
void TMFLST(std::string_view key, std::string& first, std::string& last,
            nimbo::GempakStatus& iret) {
    first.clear();
    last.clear();
    iret = nimbo::kNoFailure;
    const DgFile& e = file1();
    int32_t access = 0, maxgrd = 0;
    nimbo::GempakStatus ier;
    GD_OPEN(e.full_name, e.write, 0, 0, access, {}, {}, maxgrd, ier);
    if (ier != nimbo::kNoFailure) {
        iret = nimbo::kDgCannotOpen;
        return;
    }
    const std::string wanted = chars(key, 0, 11);
    if (wanted.empty()) {
        int32_t ngrid = 0;
        GD_NGRD(access, ngrid, first, last, ier);
        nimbo::ignore_status(ier); // an empty file leaves both blank
        return;
    }
    std::vector<std::string> times;
    int32_t ntime = 0;
    GD_GTIM(access, nimbo::gd::kMaxTimes, times, ntime, ier);
    nimbo::ignore_status(ier); // no times listed leaves both blank
    // The times are in ascending order, so the first match is the earliest and the last one
    // assigned is the latest; a single match gives both.
    for (const std::string& t : times)
        if (holds(t, wanted)) {
            if (first.empty()) first = t;
            last = t;
        }
}

// Lists the file's times between two ends, completed from the file's first and last time. kind
// tells what the range runs over: 1 for cycles, 2 for forecast hours of one cycle.
void TMRANG(std::string_view first, std::string_view last, std::string_view increment,
            int32_t& kind, int32_t& ntime, std::vector<std::string>& times,
            nimbo::GempakStatus& iret) {
    kind = 0;
    ntime = 0;
    times.clear();
    iret = nimbo::kNoFailure;
    const DgFile& e = file1();
    std::string from, to;
    nimbo::GempakStatus ier1, ier2;
    TG_FULL(first, e.first_time, e.last_time, from, ier1);
    TG_FULL(last, e.first_time, e.last_time, to, ier2);
    // Pads to a fixed width, so a short text compares as if it had trailing blanks.
    const auto part = [](const std::string& s, std::size_t at, std::size_t n) {
        std::string out = at < s.size() ? s.substr(at, n) : std::string();
        out.resize(n, ' ');
        return out;
    };
    // The cycle is compared first, so ends that differ in both cycle and hours are kind 1. From
    // 1200F000 to 1200F024 of one day the first 12 characters agree and the hours make it kind 2.
    // Two equal ends are no range and are refused.
    if (ier1 == nimbo::kNoFailure && ier2 == nimbo::kNoFailure &&
        part(from, 0, 12) != part(to, 0, 12))
        kind = 1;
    else if (ier1 == nimbo::kNoFailure && ier2 == nimbo::kNoFailure &&
             part(from, 11, 9) != part(to, 11, 9))
        kind = 2;
    else {
        iret = nimbo::kDgBadTime;
        return;
    }
    int32_t access = 0, maxgrd = 0, navail = 0;
    nimbo::GempakStatus ier;
    std::vector<std::string> available;
    GD_OPEN(e.full_name, e.write, 0, 0, access, {}, {}, maxgrd, ier);
    if (ier == nimbo::kNoFailure) GD_GTIM(access, nimbo::gd::kMaxTimes, available, navail, ier);
    if (ier != nimbo::kNoFailure) {
        iret = nimbo::kDgCannotOpen;
        return;
    }
    // Over cycles the range is one of dates, over forecast hours one of
    // forecast codes.
    const int32_t range_type = kind == 2 ? 1 : 2;
    if (nimbo::len_trim(increment) == 0) {
        TG_RNOI(from, to, range_type, available, ntime, times, ier);
        if (ier != nimbo::kNoFailure) iret = nimbo::kDgBadTime;
        return;
    }
    std::vector<std::string> generated;
    int32_t ngen = 0;
    TG_RINC(from, to, increment, range_type, ngen, generated, ier);
    if (ier != nimbo::kNoFailure) {
        iret = nimbo::kDgBadTime;
        return;
    }
    // Generated times the file lacks are dropped, compared as whole texts. F000 to F024 by 6
    // generates five times; a file with hours 0, 12 and 24 keeps three, and ntime is counted after
    // this.
    for (const std::string& t : generated)
        if (std::find(available.begin(), available.end(), t) != available.end()) times.push_back(t);
    ntime = static_cast<int32_t>(times.size());
}

// Appends times that are already complete. Lists of different lengths are not paired as far as
// they go: all second times are then left blank, so an empty times2 appends single times.
void TMFILL(std::span<const std::string> times1, std::span<const std::string> times2,
            nimbo::GempakStatus& iret) {
    iret = nimbo::kNoFailure;
    const bool pairs = times1.size() == times2.size();
    for (std::size_t k = 0; k < times1.size(); ++k)
        if (!append(times1[k], pairs ? times2[k] : std::string())) {
            iret = nimbo::kDgBadTime;
            return;
        }
}
