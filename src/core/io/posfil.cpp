/*
 * Moves a stream to a given line by rewinding and discarding lines, and keeps the text of the
 * latest failed read in one static string that RDERR overwrites.
 */
#include "core/io/posfil.h"

#include <algorithm>

#include "core/format/fortran_format.h"
#include "kit/record_resets.h"
#include "kit/trace.h"

namespace nimbo {
namespace {

std::string& note() {
    static std::string n;
    return n;
}
NIMBO_RECORD_RESET(posfil_note, note().clear());

std::string padded(std::string_view s, std::size_t width) {
    std::string r(s.substr(0, std::min(s.size(), width)));
    r.resize(width, ' ');
    return r;
}

} // namespace

const std::string& last_read_error_note() {
    return note();
}

} // namespace nimbo

void POSFIL(std::string_view file_name, std::istream& unit, int16_t n, int16_t& status) {
    // The flags are cleared first, since a seek on a failed stream does nothing.
    unit.clear();
    unit.seekg(0);
    status = 0;
    std::string skipped;
    // An n of 1 or less only rewinds.
    for (int16_t i = 1; i < n; ++i) {
        if (!std::getline(unit, skipped)) {
            status = 1;
            const int16_t code = unit.eof() ? -1 : 99;
            RDERR("POSFIL", file_name.substr(0, std::min<std::size_t>(file_name.size(), 12)), code);
            return;
        }
    }
}

void RDERR(std::string_view routine, std::string_view file_name, int16_t code) {
    using namespace nimbo;
    std::string& n = note();
    n = padded(file_name, 20) + ' ' + padded(routine, 8);
    if (code != -1) n += ' ' + fmt_i(code, 4, 4);
    // The names take 20 + 1 + 8 = 29 characters, and a blank with the code makes 34; at end of
    // file blanks fill the last five.
    n.resize(34, ' ');
    if (TRCFLG) runlog::line((ListLine("rderr end") << (code == -1 ? 245 : 98) << " " << n).str());
}
