#include "command/line_refusals.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "command/fileword.h"
#include "command/flag_patterns.h"
#include "command/label_words.h"
#include "command/line_status.h"
#include "command/mask_part.h"
#include "command/words.h"
#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"

using namespace nimbo;

bool nimbo::refused_as_too_long(const C555& text, LineStatus& status) {
    const std::size_t at = mask_word_at(text);
    WordList l;
    int32_t count = 0;
    CONVSTRG2CMD(at == std::string_view::npos ? text : C555(text.view().substr(0, at)), l.words,
                 l.delims, count);
    const std::string why = too_many_words(count);
    if (why.empty()) return false;
    C78 message("COMMAND LINE " + why);
    WTVLMMSG(message, "", 0, 0);
    status = kGroupTooLong;
    return true;
}

bool nimbo::refused_for_length(std::string_view why, std::string_view kind, LineStatus& status) {
    if (why.empty()) return false;
    C78 message(std::string(kind) + " " + std::string(why));
    WTVLMMSG(message, "", 0, 0);
    outcome::reason(message.trimmed());
    status = kGroupTooLong;
    return true;
}

bool nimbo::refused_for_control_bytes(const C555& text, LineStatus& status) {
    const std::string_view v = text.view();
    if (std::none_of(v.begin(), v.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return (u < 0x20 && c != '\t') || u == 0x7f;
        }))
        return false;
    C78 message("MACRO LINE REFUSED - IT HOLDS A CONTROL CHARACTER (^@ IS A NUL BYTE)");
    WTVLMMSG(message, "", 0, 0);
    outcome::reason(message.trimmed());
    status = kGroupTooLong;
    return true;
}

bool nimbo::refused_for_open_group(const C555& text, LineStatus& status) {
    const std::string_view v = text.view().substr(0, text.len_trim());
    const std::size_t from = v.find_first_not_of(' ');
    if (from == std::string_view::npos) return false;
    std::string head(v.substr(from, 4));
    for (char& c : head)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string_view own : {"TXT", "LTX", "SAVS", "TEXT", "HELP"})
        if (head.starts_with(own)) return false;
    if (v.find_first_of(".:") < v.find_first_of(" ([")) return false;
    std::string why;
    for (const auto& [open, close] : {std::pair{'(', ')'}, std::pair{'[', ']'}}) {
        int32_t depth = 0;
        for (const char c : v) {
            depth += c == open ? 1 : c == close ? -1 : 0;
            if (depth < 0) break;
        }
        if (depth > 0)
            why =
                std::string("ITS \"") + open + "\" OPENS A GROUP THAT NO \"" + close + "\" CLOSES";
        else if (depth < 0)
            why =
                std::string("ITS \"") + close + "\" CLOSES A GROUP THAT NO \"" + open + "\" OPENED";
        if (!why.empty()) break;
    }
    if (why.empty()) return false;
    C78 message("COMMAND LINE REFUSED - " + why);
    WTVLMMSG(message, "", 0, 0);
    outcome::reason("THE LINE \"" + std::string(v.substr(from)) + "\" IS REFUSED - " + why);
    status = kGroupTooLong;
    return true;
}

bool nimbo::refuse_long_line(std::string_view text, LineStatus& status) {
    if (!refused_for_length(too_many_characters(text), "COMMAND LINE", status)) return false;
    BLVLMLN(0);
    WTVLMLN(0, kCommandPrompt);
    return true;
}

bool nimbo::refused_after_file_word(std::span<const C10> words, LineStatus& status) {
    if (words.size() < 2) return false;
    const C10& lead = words[0];
    if (lead != "SFIL" && !file_word_index(C8(lead.view().substr(0, 8)), FILBLK.current_file))
        return false;
    const C10& w = words[1];
    const std::string_view v = w.view();
    if (!word_in(w, {"OPEN", "DELETE", "BSMP", "SAVS", "TEXT", "TUTR", "HELP", "HLPX",
                     "HLP=", "HLPC", "BEGT", "ENDT", "DELT", "PLOTGC"}) &&
        !v.starts_with("TXT") && !v.starts_with("LTX"))
        return false;
    const std::string a = lead.trimmed(), b = w.trimmed();
    C78 message(a + " CANNOT LEAD " + b);
    WTVLMMSG(message, "", 0, 0);
    outcome::reason(a + " CANNOT LEAD " + b + " - A FILE WORD LEADS ONLY WORDS THAT DRAW FROM A " +
                    "FILE; GIVE " + a + " AND " + b + " ON LINES OF THEIR OWN");
    status = kLineFileWordRefused;
    return true;
}

namespace {

// A kind of word a group takes once: what two of them are in the reason
// ("PARCEL WORDS FOR ONE GROUP"), what one of them does and a line that
// gives one.
struct OnceKind {
    std::string_view two, rule, example;
    bool (*member)(const C10&);
};

bool parcel_word(const C10& w) {
    return word_in(w, {"MUSI", "SBSI", "MLSI", "USSI"});
}
bool interval_word(const C10& w) {
    return w == "CINT" || w == "CINX" ||
           (w != "CINH" && flags::four_letters(w) && w[0] == 'C' &&
            flags::interval_value(w.view()).has_value());
}
bool wind_kind_word(const C10& w) {
    return word_in(w, {"AROW", "BARB", "STRM"});
}
bool contour_mode_word(const C10& w) {
    return word_in(w, {"CTLN", "CTLG", "CTFP", "CTFC", "CTFG"});
}
bool line_pattern_word(const C10& w) {
    return word_in(w, {"LINE", "DOTS", "DASH", "LDSH", "DDSH", "MDASH", "LSDASH", "LSSSDASH",
                       "LDASHD", "LDASHDD", "MDASHDDD"});
}
bool dump_word(const C10& w) {
    return w == "DUMP";
}
bool shown_values_word(const C10& w) {
    return word_starts(w, "DAT") || word_starts(w, "BOX") || w == "DPOS" || w == "DNEG";
}
bool value_scale_word(const C10& w) {
    return flags::four_letters(w) && (word_starts(w, "SC") || word_starts(w, "DM")) &&
           flags::value_format(w.view(), 0).has_value();
}
bool value_modulus_word(const C10& w) {
    return flags::four_letters(w) && word_starts(w, "MOD") &&
           flags::value_format(w.view(), 0).has_value();
}
bool limit_word(const C10& w, char side) {
    if (w[0] != side || word_in(w, {"GTNE", "LTNE", "GTLT", "GRTN", "LSTN"}) || is_label_word(w))
        return false;
    return w == (side == 'G' ? "GTXX" : "LTXX") ||
           (flags::four_letters(w) && flags::limit_value(w.view()).has_value());
}
bool lower_limit_word(const C10& w) {
    return limit_word(w, 'G');
}
bool upper_limit_word(const C10& w) {
    return limit_word(w, 'L');
}
bool grid_density_word(const C10& w) {
    return w == "FULG" || w == "NRMG";
}
bool panel_word(const C10& w) {
    return word_in(w, {"WIN1", "WIN2", "WIN3", "WIN4"});
}
bool section_width_word(const C10& w) {
    return w == "XWID" || w == "XNRO";
}
bool single_contour_word(const C10& w) {
    return w == "SLIN";
}
bool smoothing_word(const C10& w) {
    return w == "CNSM" || w == "KSMO";
}
bool default_titles_word(const C10& w) {
    return w == "LNDF" || w == "LDEF";
}

constexpr OnceKind kOnceKinds[] = {
    {"PARCEL WORDS FOR ONE GROUP", "A GROUP'S FIELDS ARE LIFTED FROM ONE PARCEL", "CPOS MUSI",
     parcel_word},
    {"CONTOUR INTERVALS FOR ONE FIELD", "A FIELD IS CONTOURED AT ONE INTERVAL", "HGHT 500 C060",
     interval_word},
    {"WAYS TO DRAW ONE WIND", "A WIND IS DRAWN ONE WAY", "BARB WIND 850", wind_kind_word},
    {"CONTOUR MODES FOR ONE FIELD", "A FIELD IS DRAWN IN ONE MODE", "TEMP 850 CTFC NULL",
     contour_mode_word},
    {"LINE PATTERNS FOR ONE FIELD", "A FIELD'S LINES HAVE ONE PATTERN", "DASH TEMP 850",
     line_pattern_word},
    {"", "A GROUP IS DUMPED ONCE", "DUMP TEMP 850", dump_word},
    {"WAYS TO SHOW ONE FIELD'S VALUES",
     "A FIELD'S VALUES ARE WRITTEN, BOXED OR DASHED BY THEIR SIGN ONE WAY", "DAT TEMP 850",
     shown_values_word},
    {"SCALES FOR ONE FIELD'S VALUES", "A FIELD'S WRITTEN VALUES ARE SCALED ONCE",
     "SCL1 DAT TEMP 850", value_scale_word},
    {"MODULI FOR ONE FIELD'S VALUES", "A FIELD'S WRITTEN VALUES ARE TAKEN MODULO ONE POWER OF TEN",
     "MOD2 DAT HGHT 500", value_modulus_word},
    {"LOWER LIMITS FOR ONE FIELD", "A FIELD IS DRAWN ABOVE ONE LIMIT", "GT00 OMEG 500",
     lower_limit_word},
    {"UPPER LIMITS FOR ONE FIELD", "A FIELD IS DRAWN BELOW ONE LIMIT", "LT00 OMEG 500",
     upper_limit_word},
    {"SINGLE CONTOURS FOR ONE FIELD", "A FIELD IS DRAWN AT ONE SINGLE CONTOUR", "SLIN 5 TEMP",
     single_contour_word},
    {"SMOOTHINGS FOR ONE FIELD", "A FIELD'S LINES ARE SMOOTHED ONCE", "HGHT 500 CNSM 5",
     smoothing_word},
    {"GRIDS FOR ONE GROUP", "A GROUP IS DRAWN ON THE WHOLE GRID (FULG) OR THE THINNED ONE (NRMG)",
     "CAPE SFC FULG", grid_density_word},
    {"PANELS FOR ONE GROUP", "A GROUP IS DRAWN IN ONE PANEL", "WIN2 TEMP", panel_word},
    {"SECTION WIDTHS FOR ONE GROUP", "A SECTION IS WIDE OR NARROW", "XWID", section_width_word},
    {"TITLE WORDS THAT UNDO EACH OTHER",
     "THE DEFAULT TITLE LINES ARE LEFT OUT (LNDF) OR BROUGHT BACK (LDEF)", "LNDF LTM1 TEMP",
     default_titles_word},
};

// The words of a group to its last.
std::span<const C10> group_words(std::span<const C10> words) {
    std::size_t n = words.size();
    while (n > 0 && words[n - 1].blank())
        --n;
    return words.first(n);
}

} // namespace

std::string nimbo::contradictory_words(std::span<const C10> all) {
    const std::span<const C10> words = group_words(all);
    if (words.empty() || word_in(words[0], {"TEXT", "TUTR", "HELP", "HLPX", "HLP=", "HLPC"}) ||
        word_starts(words[0], "TXT") || word_starts(words[0], "LTX"))
        return {};
    for (const OnceKind& kind : kOnceKinds) {
        const C10* first = nullptr;
        for (const C10& w : words) {
            if (!kind.member(w)) continue;
            if (!first) {
                first = &w;
                continue;
            }
            const std::string a = first->trimmed(), b = w.trimmed();
            const std::string what = a == b ? a + " IS GIVEN TWICE"
                                            : a + " AND " + b + " ARE TWO " + std::string(kind.two);
            return what + " - " + std::string(kind.rule) + ", AS IN \"" +
                   std::string(kind.example) + "\"";
        }
    }
    return {};
}
