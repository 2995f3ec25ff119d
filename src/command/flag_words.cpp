#include "command/flag_words.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "command/draw_routes.h"
#include "command/flag_call.h"
#include "command/flag_patterns.h"
#include "command/griddump.h"
#include "command/records.h"
#include "command/statuses.h"
#include "command/words.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/grid/gridops.h"
#include "core/grid/missing.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/state/run_flags.h"
#include "core/text/strings.h"
#include "graphics/colours.h"
#include "graphics/records.h"
#include "gridfile/named_levels.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "kit/messagebox.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/mapwindow.h"
#include "maps/records.h"
#include "sounding/records.h"

using namespace nimbo;

namespace nimbo {
NIMBO_RECORD(FlgBlk, FLGBLK);
} // namespace nimbo

namespace {

using Handler = FlagStatus (*)(FlagCall&);

std::string_view trimmed(const C10& w) {
    return std::string_view(w.data(), w.len_trim());
}

bool plan_view() {
    return MODBLK.xsect_size == 1 && MODBLK.tsect_size == 1 && !MODBLK.xsect && !MODBLK.tsect;
}

nimbo::FlagStatus handled(FlagCall&) {
    return kFlagHandled;
}

// A number from the word after the first; nothing when it does not read.
std::optional<int32_t> second_word_number(const FlagCall& c) {
    int32_t value = 0;
    nimbo::TextStatus st;
    ST_NUMB(c.at(2).view(), value, st);
    if (st != nimbo::kNoFailure) return std::nullopt;
    return value;
}

// "THNc" in plan view: the thinning of the display, then its listing.
nimbo::FlagStatus thinning_word(FlagCall& c) {
    if (!plan_view()) return kFlagStop;
    const auto factor = flags::thinning(c.first()[3]);
    if (!factor) return kFlagStop;
    if (*factor != 0) {
        WINBLK.preset = *factor;
        SUBSET();
    }
    draw_routes().lstdsrs();
    return kFlagStop;
}

// Words tested on the group's first word whatever word is current.
nimbo::FlagStatus first_word_words(FlagCall& c) {
    const C10& w = c.first();
    if (w == "CNUM") {
        if (auto n = second_word_number(c)) WINBLK.NMAX = *n;
        return kFlagStop;
    }
    if (w == "TINC") {
        if (plan_view())
            if (auto n = second_word_number(c)) FHRBLK.TINC = static_cast<int16_t>(*n);
        return kFlagStop;
    }
    if (!flags::four_letters(w)) return nimbo::kNoFailure;
    const std::string_view v = w.view();
    if (v.starts_with("THN")) return thinning_word(c);
    if (v.starts_with("NS") && v[2] >= '0' && v[2] <= '9' && v[3] >= '0' && v[3] <= '9') {
        FLGBLK.station_area = C4(std::string("  ") + v[2] + v[3]);
        return kFlagStop;
    }
    return nimbo::kNoFailure;
}

// The user lists of "XLVL name" and "THRS name": USER\<name>.LVL or .HRS.
// A name that is no plain name, a file that does not open or does not
// read leaves the choice and the lists as they were.
bool plain_name(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char ch) {
        return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-';
    });
}

nimbo::FlagStatus user_list(FlagCall& c, bool levels) {
    const C4 name(c.at(2).view().substr(0, 4));
    const std::string ext = levels ? ".LVL" : ".HRS";
    const std::string file = "USER\\" + name.str() + ext;
    (levels ? MODBLK.level_word : MODBLK.hour_word) = name;
    runlog::line(std::string(levels ? "XLVL " : "THRS ") + c.at(2).str() + " " + file);
    const std::string_view bare(name.data(), name.len_trim());
    FileReader in;
    if (plain_name(bare))
        if (const auto path = resolve_inside("USER", std::string(bare) + ext)) in.open(*path);
    nimbo::ListLineStatus read = nimbo::kListLineEnded;
    std::array<C4, LvlBlk::kMaxLevels> level_codes{};
    int16_t nplvl = 0, ntim = 0, tinc = 0;
    std::array<int16_t, 19> hours{};
    if (in) RDPLTM(levels ? 1 : 2, in, nplvl, level_codes, ntim, hours, tinc, read);
    if (read != nimbo::kNoFailure) {
        WTVLMLN(0, "ERROR - UNABLE TO READ " + file);
        return kFlagStop;
    }
    if (levels) {
        LVLBLK.NPLVL = nplvl;
        LVLBLK.PLVL = level_codes;
        LVLBLK.xsect_level_file = FixedText<13>(file);
        LVLBLK.LVLSRC = 10;
    } else {
        FHRBLK.NTIM = ntim;
        std::copy(hours.begin(), hours.end(), FHRBLK.TIM.begin());
        FHRBLK.TINC = tinc;
        FHRBLK.HRSSRC = 10;
    }
    return kFlagStop;
}

// "XLVL", "ULVL", "THRS", "UTIM" as the group's first word.
nimbo::FlagStatus section_list_words(FlagCall& c) {
    const C10& w = c.first();
    if (w == "XLVL") return user_list(c, true);
    if (w == "THRS") return user_list(c, false);
    if (w == "ULVL") {
        LVLBLK.LVLSRC = 1;
        return kFlagStop;
    }
    if (w == "UTIM") {
        FHRBLK.HRSSRC = 1;
        return kFlagStop;
    }
    return nimbo::kNoFailure;
}

bool contour_mode_word(const C10& w) {
    return w == "CTLN" || w == "CTLG" || w == "CTFP" || w == "CTFC" || w == "CTFG";
}

// "CTLG", "CTFP", "CTFC", "CTFG": the contour mode, and the configuration
// named by the next word when it begins as the mode asks; "NULL" names
// none (the defaults).
nimbo::FlagStatus contour_mode(FlagCall& c, int32_t mode, std::string_view prefix) {
    PNLBLK.contour_mode = mode;
    const C10& next = c.at(c.index + 1);
    if (next.view().starts_with(prefix) || next == "NULL") {
        PNLBLK.contour_config = next;
    } else if (!next.blank() && (mode == 2 || next != "NOSCALE")) {
        runlog::line("*****ERROR - CONTOUR-FILL CONFIG FILE ");
        runlog::line("NEEDS TO AGREE WITH REQUESTED COMMAND - NOT USED");
        const std::size_t mark = outcome::reason_mark();
        WMessageBox(kButtonsOk, kIconExclamation, 1,
                    "ERROR - CONTOUR-FILL CONFIG FILE \rNEEDS TO AGREE WITH REQUESTED COMMAND",
                    "Error");
        // The line draws on without it; the run says which file was not
        // used, in place of the box's words.
        outcome::forget_reasons(mark);
        outcome::failure("CONTOUR-FILL CONFIG FILE " + next.trimmed() + " NEEDS TO AGREE WITH " +
                         c.at(c.index).trimmed() + " (A NAME BEGINNING " + std::string(prefix) +
                         ") - NOT USED");
    }
    return kFlagHandled;
}

nimbo::FlagStatus set_pattern(int32_t pattern) {
    CLRSTA.pattern = pattern;
    return kFlagHandled;
}

// The line words of the profile analysis with the parcel setting each
// chooses ("VTMP": the virtual-temperature switch, no parcel).
constexpr std::pair<std::string_view, int32_t> kParcelLineWords[] = {
    {"VTMP", -1}, {"MUSI", 0}, {"SBSI", 1}, {"MLSI", 2}, {"USSI", 3}};

const std::pair<std::string_view, int32_t>* line_word(std::string_view w) {
    for (const auto& l : kParcelLineWords)
        if (l.first == w) return &l;
    return nullptr;
}

// A line word set; false for any other word.
bool set_line_word(std::string_view w) {
    const auto* l = line_word(w);
    if (!l) return false;
    if (l->second < 0)
        PCLBLK.virtual_temp = true;
    else
        PCLBLK.parcel = l->second;
    return true;
}

// The words of the current word, in two parts around the shear-layer and
// section-list words.
const std::unordered_map<std::string_view, Handler>& early_words() {
    static const std::unordered_map<std::string_view, Handler> table{
        {"ALWN", [](FlagCall&) { return PNLBLK.whole_window = true, kFlagHandled; }},
    };
    return table;
}

const std::unordered_map<std::string_view, Handler>& late_words() {
    static const std::unordered_map<std::string_view, Handler> table{
        {"STON", [](FlagCall&) { return STSBLK.statistics = true, kFlagHandled; }},
        {"STOF", [](FlagCall&) { return STSBLK.statistics = false, kFlagHandled; }},
        {"ALVL", [](FlagCall&) { return MODBLK.all_levels = true, kFlagHandled; }},
        {"ATIM", [](FlagCall&) { return MODBLK.all_hours = true, kFlagHandled; }},
        {"PMSV", [](FlagCall&) { return DIRBLK.pmsv = true, kFlagHandled; }},
        {"AROW", [](FlagCall&) { return WINBLK.vector_kind = 0, kFlagHandled; }},
        {"BARB", [](FlagCall&) { return WINBLK.vector_kind = 1, kFlagHandled; }},
        {"STRM", [](FlagCall&) { return WINBLK.vector_kind = 2, kFlagHandled; }},
        {"OLAY", handled},
        {"LINE", [](FlagCall&) { return set_pattern(0); }},
        {"DOTS", [](FlagCall&) { return set_pattern(1); }},
        {"DASH", [](FlagCall&) { return set_pattern(2); }},
        {"LDSH", [](FlagCall&) { return set_pattern(3); }},
        {"DDSH", [](FlagCall&) { return set_pattern(4); }},
        {"MDASH", [](FlagCall&) { return set_pattern(5); }},
        {"LSDASH", [](FlagCall&) { return set_pattern(6); }},
        {"LSSSDASH", [](FlagCall&) { return set_pattern(7); }},
        {"LDASHD", [](FlagCall&) { return set_pattern(8); }},
        {"LDASHDD", [](FlagCall&) { return set_pattern(9); }},
        {"MDASHDDD", [](FlagCall&) { return set_pattern(10); }},
        {"PMNS", [](FlagCall&) { return CLRSTA.value_colour = 0, kFlagHandled; }},
        {"PPLS", [](FlagCall&) { return CLRSTA.value_colour = 1, kFlagHandled; }},
        {"CTLN", [](FlagCall&) { return PNLBLK.contour_mode = 1, kFlagHandled; }},
        {"CTLG", [](FlagCall& c) { return contour_mode(c, 2, "CLN"); }},
        {"CTFP", [](FlagCall& c) { return contour_mode(c, 3, "CFP"); }},
        {"CTFC", [](FlagCall& c) { return contour_mode(c, 4, "CFC"); }},
        {"CTFG", [](FlagCall& c) { return contour_mode(c, 5, "CFG"); }},
        {"NOSCALE", [](FlagCall&) { return PNLBLK.colour_key = false, kFlagHandled; }},
        {"CNTFLT", [](FlagCall&) { return PNLBLK.label_real = true, kFlagHandled; }},
        {"CNTINT", [](FlagCall&) { return PNLBLK.label_integer = true, kFlagHandled; }},
    };
    return table;
}

} // namespace

std::vector<std::string_view> nimbo::flag_table_words() {
    std::vector<std::string_view> words;
    for (const auto* table : {&early_words(), &late_words()})
        for (const auto& [word, handler] : *table)
            words.push_back(word);
    for (const auto& l : kParcelLineWords)
        words.push_back(l.first);
    std::sort(words.begin(), words.end());
    return words;
}

namespace {

FlagStatus lookup(const std::unordered_map<std::string_view, Handler>& table, FlagCall& c) {
    const auto it = table.find(trimmed(c.word()));
    return it == table.end() ? kNoFailure : it->second(c);
}

// The current word's own table, in its order.
nimbo::FlagStatus current_word(FlagCall& c) {
    const C10& w = c.word();
    if (w.view().starts_with("LNW")) return kFlagHandled; // the line width stays 1
    if (set_line_word(trimmed(w))) return kFlagHandled;
    if (const FlagStatus r = lookup(early_words(), c); r != kNoFailure) return r;
    if (flags::four_letters(w))
        if (const auto layer = flags::shear_layer(w.view())) {
            SHRBLK = {1, layer->bottom, layer->top};
            return kFlagHandled;
        }
    if (const FlagStatus r = section_list_words(c); r != kNoFailure) return r;
    if (w.view().starts_with("MAP") && w[3] != ' ' && flags::four_letters(w)) {
        MSCBLK.map_list_override = true;
        MSCBLK.map_list_word = C4(w.view().substr(0, 4));
        return kFlagHandled;
    }
    if (const FlagStatus r = lookup(late_words(), c); r != kNoFailure) return r;
    for (std::string_view p : {"CLN", "CFP", "CFC", "CFG"})
        if (w.view().starts_with(p)) return kFlagHandled;
    // The word after a contour mode word with a configuration is its
    // configuration word ("NULL" or a file's name): one that does not agree
    // with the mode is said so by the mode word, and is no field of the line.
    if (c.index > 1 && contour_mode_word(c.at(c.index - 1)) && c.at(c.index - 1) != "CTLN")
        return kFlagHandled;
    return nimbo::kNoFailure;
}

// "CINT": the interval asked for after a look at the top grid; with a wind
// pair, 0.51 of the largest speed first. A number written after it (that
// is no level or hour) answers in place of the prompt, checked as an
// answer is; one no field can be contoured at fails the line.
nimbo::FlagStatus interval_prompt(FlagCall& c) {
    GrdStk& s = c.stack;
    const auto nx = static_cast<int16_t>(s.nx), ny = static_cast<int16_t>(s.ny);
    int32_t top = c.ngrid;
    if (c.ngrid == 2 && s.has_room(3)) {
        GMGNTD(s.slot(1), s.slot(2), s.slot(3), s.nx, s.ny, 1, nx, 1, ny);
        float largest = 0;
        for (std::size_t k = 0; k < s.points(); ++k)
            if (!is_missing(s.slot(3)[k])) largest = std::max(largest, s.slot(3)[k]);
        WINBLK.interval = 0.51f * largest;
        top = 3;
    }
    if (top >= 1) PRTMXN(s.slot(top), s.nx, 1, nx, 1, ny);
    if (const C10& next = c.at(c.index + 1); flags::interval_number_word(c.words, c.index + 1)) {
        const std::string text = word_as_written(next);
        std::string why;
        const std::optional<float> interval = flags::interval_number(text, why);
        if (!interval) {
            const std::string said = "CINT " + text + " REFUSED - " + why;
            WTVLMLN(0, said.substr(0, 78));
            outcome::reason(said);
            return kFlagFailed;
        }
        WINBLK.interval = *interval;
        return kFlagHandled;
    }
    if (WINBLK.smoothing == 0) draw_routes().setqcv();
    return kFlagHandled;
}

// The contour-interval and value-limit words.
nimbo::FlagStatus interval_and_limits(FlagCall& c, bool& cint) {
    const C10& w = c.word();
    if (w == "CINH") return kFlagPassedOver;
    if (w == "CINT") {
        cint = true;
        return nimbo::kNoFailure;
    }
    if (w == "CINX" || w == "GTXX" || w == "LTXX") {
        WINBLK.interval = 0;
        PNLBLK.contour_low = -9.0e31f;
        PNLBLK.contour_high = 9.0e31f;
        return kFlagHandled;
    }
    if (!flags::four_letters(w)) return nimbo::kNoFailure;
    if (const auto v = flags::interval_value(w.view())) {
        WINBLK.interval = *v;
        return kFlagHandled;
    }
    if (const auto v = flags::limit_value(w.view())) {
        (w[0] == 'G' ? PNLBLK.contour_low : PNLBLK.contour_high) = *v;
        return kFlagHandled;
    }
    return nimbo::kNoFailure;
}

// The pause and value-format words, on the codes of `w`.
nimbo::FlagStatus format_or_pause(const C10& w) {
    if (!flags::four_letters(w)) return nimbo::kNoFailure;
    if (const auto seconds = flags::pause_seconds(w.view())) {
        TWAIT(*seconds);
        return kFlagHandled;
    }
    if (const auto format = flags::value_format(w.view(), WINBLK.label_scaling)) {
        WINBLK.label_scaling = *format;
        return kFlagHandled;
    }
    return nimbo::kNoFailure;
}

// "CLRc" and "BKGc": colours that do not count as an overlay.
nimbo::FlagStatus colour_word(const C10& w) {
    if (!flags::four_letters(w)) return nimbo::kNoFailure;
    const std::string_view v = w.view();
    if (v.starts_with("CLR")) {
        const auto n = flags::colour_number(v[3]);
        if (!n) return nimbo::kNoFailure;
        draw_routes().clrnum(*n);
        CLRSTA.word = *n;
    } else if (v.starts_with("BKG")) {
        const auto n = flags::background_colour(v[3]);
        if (!n) return nimbo::kNoFailure;
        SETCOLR(*n);
    } else {
        return nimbo::kNoFailure;
    }
    if (OVLCNT >= 2) --OVLCNT;
    return kFlagHandled;
}

// The tests in their order; the first that matches gives the result.
nimbo::FlagStatus flag_word(FlagCall& c) {
    const C10& w = c.word();
    if (w == "EAVG" || w == "EVAR" || w == "ESTD") return kFlagHandled;
    if (c.first() == "AREA" || c.first() == "ASTN" || (w == "AREA" && c.index != 1))
        if (const FlagStatus r = area_words(c); r != kNoFailure) return r;
    if (const FlagStatus r = first_word_words(c); r != kNoFailure) return r;
    if (const FlagStatus r = current_word(c); r != kNoFailure) return r;
    bool cint = false;
    if (!MSCBLK.ENSPRBLTY) {
        const nimbo::FlagStatus r = interval_and_limits(c, cint);
        if (r == kFlagPassedOver) return nimbo::kNoFailure;
        if (nimbo::flag_word_answered(r)) return r;
    }
    const bool first_codes = MSCBLK.ENSPRBLTY || cint;
    if (const FlagStatus r = format_or_pause(first_codes ? c.first() : w); r != kNoFailure)
        return r;
    if (cint) return interval_prompt(c);
    if (const FlagStatus r = page_words(c); r != kNoFailure) return r;
    if (const FlagStatus r = hour_level_words(c); r != kNoFailure) return r;
    if (const FlagStatus r = level_or_hour_word(c); r != kNoFailure) return r;
    return colour_word(w);
}

} // namespace

void FLGSET(GrdStk& stack, int32_t, int32_t, int16_t& ngrid, std::span<C10> words,
            std::span<char> delims, int32_t& index, int32_t& consumed, FlagStatus& result,
            int32_t) {
    if (TRCFLG)
        runlog::line("*****flgset start " + std::to_string(WINBLK.label_scaling) + " " +
                     std::to_string(ngrid));
    consumed = 0;
    result = kNoFailure;
    if (index < 1 || index > static_cast<int32_t>(words.size())) return;
    if (!level_list_ready()) {
        result = kFlagStop;
        return;
    }
    MODBLK.all_levels = false;
    MODBLK.all_hours = false;
    FlagCall c{stack,    ngrid,      words,       delims,     index,
               consumed, SPCBLK.LVL, SPCBLK.IFHR, SPCBLK.LVL, SPCBLK.IFHR};
    result = flag_word(c);
    if (result != kNoFailure) write_back(c);
    trace("flgset end");
}

bool nimbo::is_line_word(const C10& word) {
    return line_word(trimmed(word)) != nullptr;
}

void nimbo::apply_line_words(std::span<const C10> words) {
    for (std::size_t k = words.size(); k-- > 0;)
        set_line_word(trimmed(words[k]));
}

bool nimbo::only_line_words(std::span<const C10> words) {
    std::size_t n = 0;
    while (n < words.size() && !words[n].blank())
        ++n;
    return n > 0 && std::all_of(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(n),
                                [](const C10& w) { return is_line_word(w); });
}
