// Start-up of the label files, the label resets and the user's label
// settings USER\NIMBLBL.USR.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/io/posfil.h"
#include "core/nav/records.h"
#include "core/text/textconv.h"
#include "gridfile/records.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "planview/label_files.h"
#include "planview/label_io.h"
#include "planview/statuses.h"

namespace nimbo {
namespace {

constexpr std::string_view kUserFile = "USER\\NIMBLBL.USR";
constexpr int16_t kEnd = -1;
constexpr int16_t kBroken = 1;

bool separator(char c) {
    return c == ' ' || c == ',' || c == '\t' || c == '\r';
}

// The first item of a list-directed record read as text: a quoted text
// ('' or "" inside it stands for one quote), else the characters up to a
// blank, comma or slash. A record holding no item gives an empty text.
bool read_text_item(std::istream& in, std::string& text) {
    std::string line;
    if (!std::getline(in, line)) return false;
    text.clear();
    std::size_t i = 0;
    while (i < line.size() && separator(line[i]))
        ++i;
    if (i == line.size() || line[i] == '/') return true;
    const char q = line[i];
    if (q != '\'' && q != '"') {
        const std::size_t end = line.find_first_of(" ,\t\r/", i);
        text = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
        return true;
    }
    for (++i; i < line.size(); ++i) {
        if (line[i] != q) {
            text += line[i];
        } else if (i + 1 < line.size() && line[i + 1] == q) {
            text += q;
            ++i;
        } else {
            return true;
        }
    }
    return false; // the quote is not closed
}

// Up to `count` integers read list-directed from the current record on: the
// list goes on into the next records until it is full or a slash ends it;
// the file's end ends it too once a value was read. False (code in `code`)
// for an item that is no integer or a file that ends before any value.
bool read_int_list(std::istream& in, std::size_t count, std::vector<int32_t>& values,
                   int16_t& code) {
    values.clear();
    std::string line;
    while (values.size() < count) {
        if (!std::getline(in, line)) {
            code = kEnd;
            return !values.empty();
        }
        std::size_t i = 0;
        while (i < line.size() && values.size() < count) {
            if (separator(line[i])) {
                ++i;
                continue;
            }
            if (line[i] == '/') return true;
            const std::size_t end = line.find_first_of(" ,\t\r/", i);
            const std::string item =
                line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            double v = 0;
            if (!read_fixed(item, 0, v) || item.find('.') != std::string::npos ||
                v != static_cast<int32_t>(v)) {
                code = kBroken;
                return false;
            }
            values.push_back(static_cast<int32_t>(v));
            i = end == std::string::npos ? line.size() : end;
        }
    }
    return true;
}

// The values before the first -1, at most 15.
std::size_t list_length(const std::vector<int32_t>& v) {
    const auto end = std::find(v.begin(), v.end(), -1);
    return std::min<std::size_t>(static_cast<std::size_t>(end - v.begin()), 15);
}

// Reads the title (record 1) and the flight-level table (records 7 and 8).
// False, with the I/O code, when the file cannot be opened or read.
bool read_user_labels(int16_t& code) {
    FileReader in(resolve(kUserFile));
    if (!in) {
        code = kBroken;
        return false;
    }
    // POSFIL (core/io, below the statuses' type) gives 0 when positioned.
    int16_t positioned = 0;
    std::string title;
    POSFIL("NIMBLBL.USR", in, 1, positioned);
    if (positioned != 0 || !read_text_item(in, title)) {
        code = kEnd;
        return false;
    }
    std::vector<int32_t> pressures, levels;
    POSFIL("NIMBLBL.USR", in, 7, positioned);
    if (positioned != 0 || !read_int_list(in, 15, pressures, code)) return false;
    in.clear();
    POSFIL("NIMBLBL.USR", in, 8, positioned);
    if (positioned != 0 || !read_int_list(in, 15, levels, code)) return false;

    LBLCOM.USRTTL = C80(title);
    LBLCOM.USRTLN = static_cast<int16_t>(LBLCOM.USRTTL.len_trim());
    const std::size_t np = list_length(pressures), nf = list_length(levels);
    for (std::size_t k = 0; k < np; ++k)
        LBLCOM.PRSLVL[k] = C4(fmt_i(pressures[k], 4));
    for (std::size_t k = 0; k < nf; ++k)
        LBLCOM.FLTLVL[k] = C4(fmt_i(levels[k], 4, 3)).left_justified();
    LBLCOM.NLVPRS = static_cast<int16_t>(std::min(np, nf));
    return true;
}

void start_field_labels(std::string_view routine) {
    nimbo::OwnFile out(resolve("NIMBL1.TMP"), std::ios::trunc);
    out << "--START\n";
    if (!out) label_failure(routine, "NIMBL1.TMP", kBroken);
}

} // namespace
} // namespace nimbo

using namespace nimbo;

void LBINIT(LabelFileStatus& STATUS) {
    STATUS = kNoFailure;
    start_field_labels("LBINIT");
    LBLCOM.USRTTL.clear();
    LBLCOM.USRTLN = 0;
    LBLCOM.NLVPRS = 0;
    int16_t code = 0;
    if (!read_user_labels(code)) {
        RDERR("LBINIT", "NIMBLBL.USR", code);
        runlog::line("WARNING: LBINIT: USER\\NIMBLBL.USR MISSING OR UNREADABLE - NO USER TITLE, "
                     "NO FLIGHT-LEVEL TABLE");
        LBLCOM.USRTTL.clear();
        LBLCOM.USRTLN = 0;
        LBLCOM.NLVPRS = 0;
        STATUS = kUserLabelsUnread;
    }
    constexpr std::string_view letters = "N,S,E,W";
    char parsed = '0';
    PARSE1(letters, static_cast<int32_t>(letters.size()), 4, 1, LBLCOM.CMPLET, parsed);
    std::error_code ec;
    std::filesystem::remove(resolve("NIMBLBL.DAT"), ec);
    REWLBL();
    RSETLBL();
    CNTBLK.FLDRSW = false;
    CNTBLK.STGRSW = false;
}

void LBINIT() {
    LabelFileStatus status;
    LBINIT(status);
    // The missing user labels are a warning in the log: the run goes on without them.
    ignore_status(status);
}

void RSETLBL() {
    LBLCOM.LNDFSW = false;
    LBLCOM.LTXSW = false;
    CTMPLBL();
    LBLCOM.LBLNRQ = 0;
}

void CLBLFLG() {
    CNTBLK.FLDRSW = false;
    CNTBLK.STGRSW = false;
    LBLCOM.LTXSW = false;
    LBLCOM.LBLNRQ = 0;
    start_field_labels("CLBLFLG");
}

void GETFNAM(std::string_view NAME, int32_t& FIRST, int32_t& LAST) {
    FIRST = 1;
    LAST = static_cast<int32_t>(len_trim(NAME.substr(0, std::min<std::size_t>(NAME.size(), 40))));
}
