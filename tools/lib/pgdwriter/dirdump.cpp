/*
 * Renders a slot as text in a fixed order: the slot record, the hour, level and parameter tables,
 * then a pointer matrix for each hour with levels as rows and parameters as columns. Read failures
 * become lines of the text instead of a separate error, so the caller always gets a string. Golden
 * texts are compared with this output, so a change in wording, spacing or number format changes
 * them too.
 */
#include "pgdwriter/dirdump.h"

#include <cstdio>

#include "gridfile/workdir.h"

namespace nimbo::pgdwriter {

namespace {
// The quotes make leading and trailing blanks visible, as in " 500".
std::string qt(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}
// Four fixed decimals keep the text stable, and snprintf cuts a number too long for the buffer.
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4f", v);
    return buf;
}
} // namespace

std::string dump_directory(int32_t slot) {
    SlotRecord s;
    if (!read_slot(slot, s)) return "slot " + std::to_string(slot) + " cannot be read\n";
    std::string o;
    auto line = [&](const std::string& t) { o += t + "\n"; };
    line("slot " + std::to_string(slot) + " name " + qt(s.name.trimmed()));
    line("NRECFL " + std::to_string(s.NRECFL) + " ISTART " + std::to_string(s.ISTART) + " IMODEL " +
         qt(s.IMODEL.view()) + " LSTREC " + std::to_string(s.LSTREC));
    line("run " + std::to_string(s.LYT) + " " + std::to_string(s.LMT) + " " +
         std::to_string(s.LDT) + " " + std::to_string(s.HR));
    line("IGDSIZ " + std::to_string(s.IGDSIZ) + " window " + std::to_string(s.IXS) + " " +
         std::to_string(s.IXE) + " " + std::to_string(s.JYS) + " " + std::to_string(s.JYE) +
         " IFLNTH " + std::to_string(s.IFLNTH) + " IGDREC " + std::to_string(s.IGDREC));
    line("IPJTYP " + qt(s.IPJTYP.view()) + " GLONVT " + num(s.GLONVT) + " GPOLEI " + num(s.GPOLEI) +
         " GPOLEJ " + num(s.GPOLEJ) + " GMESHL " + num(s.GMESHL) + " TRULAT " + num(s.TRULAT) +
         " ALAT11 " + num(s.ALAT11) + " ALON11 " + num(s.ALON11));
    line("IMAX " + std::to_string(s.IMAX) + " JMAX " + std::to_string(s.JMAX) + " WAFSFLG " +
         std::to_string(s.WAFSFLG) + " OBSFLG " + std::to_string(s.OBSFLG) + " ENSPRBLTY " +
         std::to_string(s.ENSPRBLTY ? 1 : 0));
    DirectoryTables t;
    // The slot record is already in the text, so a failure here still returns that part.
    if (!read_tables(s, t)) {
        line("tables cannot be read");
        return o;
    }
    std::string h = "hours " + std::to_string(s.NBRFHR) + ":";
    for (const int16_t v : t.hours)
        h += " " + std::to_string(v);
    line(h);
    std::string l = "levels " + std::to_string(s.NBRLVL) + ":";
    for (const C4& v : t.levels)
        l += " " + qt(v.view());
    line(l);
    std::string p = "params " + std::to_string(s.NBRPRM) + ":";
    for (const C8& v : t.params)
        p += " " + qt(v.trimmed());
    line(p);
    // Words from one hour's block to the next. It comes from the counts in the slot record, while
    // the loops run over the table sizes, so the two have to agree.
    const auto npw = static_cast<std::size_t>(pointer_words(s.NBRPRM, s.NBRLVL));
    for (std::size_t hi = 0; hi < t.hours.size(); ++hi) {
        line("hour " + std::to_string(t.hours[hi]));
        for (std::size_t li = 0; li < t.levels.size(); ++li) {
            std::string row = "  " + qt(t.levels[li].view()) + ":";
            for (std::size_t pi = 0; pi < t.params.size(); ++pi) {
                // With blocks of 640 words and 22 parameters, hour 1, level 2 and parameter 3 read
                // word 640 + 44 + 3 = 687.
                const int16_t w = t.pointers[hi * npw + li * t.params.size() + pi];
                row += " " + std::to_string(w);
            }
            line(row);
        }
    }
    return o;
}

} // namespace nimbo::pgdwriter
