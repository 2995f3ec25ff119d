// The hour, level and layer words of FLGSET: what the next fetches are for.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "command/diagnostic_table.h"
#include "command/flag_call.h"
#include "command/flag_patterns.h"
#include "command/flag_words.h"
#include "command/followup.h"
#include "command/records.h"
#include "command/statuses.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "core/text/strings.h"
#include "gridfile/levellists.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "maps/records.h"
#include "sounding/records.h"

using namespace nimbo;

namespace {

// Four characters as a level code: right-justified, upper case, "0000" as
// the surface.
C4 level_code(std::string_view text) {
    C4 code = C4(text.substr(0, std::min<std::size_t>(text.size(), 4))).upper().right_justified();
    if (code == "0000") code = " SFC";
    return code;
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The word read as an hour by the hour reader: plain numbers and the named
// and "F" forms.
std::optional<int16_t> hour_value(const C10& w) {
    int16_t hour = 0, kind = 999;
    hour_word(w, hour, kind);
    if (kind >= 2) return std::nullopt;
    return hour;
}

// A whole number of one to four digits, as "CNSM" takes it.
std::optional<int32_t> short_integer(const C10& w) {
    const std::string_view v(w.data(), w.len_trim());
    if (v.empty() || v.size() > 4 || !std::all_of(v.begin(), v.end(), digit)) return std::nullopt;
    return std::stoi(std::string(v));
}

// The line refused with `why`, on the prompt row and as the run's reason.
nimbo::FlagStatus refuse_word(const std::string& why) {
    WTVLMLN(0, why.substr(0, 78));
    outcome::reason(why);
    return kFlagFailed;
}

// A layer of one level has no depth: its words are refused, naming them.
nimbo::FlagStatus one_level_layer(const C10& word, const C4& bottom, const C4& top) {
    return refuse_word(word.trimmed() + " " + bottom.trimmed() + " " + top.trimmed() +
                       " IS A LAYER OF ONE LEVEL - A LAYER RUNS BETWEEN TWO LEVELS, AS IN "
                       "\"HGHT LDIF LAYR 1000 500\"");
}

// A span of one hour has no change: its words are refused, naming them.
nimbo::FlagStatus one_hour_span(const C10& word, int16_t first, int16_t second) {
    return refuse_word(word.trimmed() + " " + std::to_string(first) + " " + std::to_string(second) +
                       " IS A SPAN OF ONE HOUR - A TIME OPERATOR RUNS BETWEEN TWO HOURS, AS IN "
                       "\"TMDF TEMP 850 SFHS 12 24\"");
}

// A level word right of a keyword's levels, for the same field: the
// keyword has set the level or layer the field is fetched at, and the
// word would be dropped unsaid. Refused naming it; kNoFailure when there
// is none.
nimbo::FlagStatus level_beyond(const FlagCall& c, const std::string& keyword, const char* takes,
                               const char* example) {
    const FlgBlk::LevelWord& last = FLGBLK.last_level;
    if (!(last.index > c.index && last.stack == c.ngrid)) return nimbo::kNoFailure;
    return refuse_word(last.word.trimmed() + " IS ONE LEVEL MORE THAN " + keyword + " TAKES - " +
                       takes + ", AS IN \"" + example + "\"");
}

// The result of a keyword's values: the group ends when the keyword is its
// first word and nothing is stacked.
nimbo::FlagStatus keyword_result(const FlagCall& c, int32_t keyword, int32_t consumed) {
    c.consumed = consumed;
    return keyword == 1 && c.ngrid == 0 ? kFlagStop : kFlagHandled;
}

// The rules by which the current word is the value of the keyword before
// it (or the second of two values).
nimbo::FlagStatus trailing_word(FlagCall& c) {
    const int32_t i = c.index;
    if (i < 2) return nimbo::kNoFailure;
    const C10& w = c.word();
    const C10& back1 = c.at(i - 1);
    const C10& back2 = c.at(i - 2);
    if (i >= 3 && (back2 == "WDFL" || back2 == "WSFL")) {
        const auto a = hour_value(back1), b = hour_value(w);
        if (a && b) {
            (back2 == "WDFL" ? WINBLK.direction_fill : WINBLK.speed_fill) = {*a, *b};
            return keyword_result(c, i - 2, 2);
        }
    }
    if (back1 == "CNSM" || back1 == "KSMO") {
        if (const auto n = short_integer(w)) {
            WINBLK.smoothing = std::max(*n, 1);
            return keyword_result(c, i - 1, 1);
        }
    }
    if (back1 == "SFHR" || back1 == "FHOR") {
        if (const auto h = hour_value(w)) {
            c.hour = SPCBLK.IFHR = *h;
            LINE_NAMED_HOUR = true;
            SPCBLK.time_word = TNONE;
            char status = ' ';
            SAVLVTM(status);
            return keyword_result(c, i - 1, 1);
        }
    }
    if (i >= 3 && (back2 == "SFHS" || back2 == "FHRS")) {
        const auto a = hour_value(back1), b = hour_value(w);
        if (a && b) {
            if (*a == *b) return one_hour_span(back2, *a, *b);
            SPCBLK.HR1 = *a;
            SPCBLK.HR2 = *b;
            return keyword_result(c, i - 2, 2);
        }
    }
    if (back1 == "SLVL") {
        if (const nimbo::FlagStatus r =
                level_beyond(c, "SLVL " + w.trimmed(), "SLVL TAKES ONE LEVEL", "TEMP SLVL 700");
            r != nimbo::kNoFailure)
            return r;
        c.level = level_code(w.view());
        LINE_NAMED_LEVEL = true;
        SPCBLK.layer_word = LEVL;
        runlog::line("SLVL=" + c.level.str());
        return keyword_result(c, i - 1, 1);
    }
    if (i >= 3 && (back2 == "SLYR" || back2 == "LAYR")) {
        SPCBLK.LVL1 = level_code(back1.view());
        SPCBLK.LVL2 = level_code(w.view());
        if (SPCBLK.LVL1 == SPCBLK.LVL2) return one_level_layer(back2, SPCBLK.LVL1, SPCBLK.LVL2);
        if (const nimbo::FlagStatus r =
                level_beyond(c, back2.trimmed() + " " + back1.trimmed() + " " + w.trimmed(),
                             "A LAYER WORD TAKES TWO LEVELS, THE LAYER'S BOTTOM AND TOP",
                             "HGHT LDIF LAYR 1000 500");
            r != nimbo::kNoFailure)
            return r;
        return keyword_result(c, i - 2, 2);
    }
    return nimbo::kNoFailure;
}

// The answer to a prompt on text row 0.
std::string ask(std::string_view question) {
    WTVLMLN(0, question);
    C80 answer;
    nimbo::FollowupStatus st;
    GETCOMMAND(answer, st);
    nimbo::ignore_status(st); // an answer is always read
    return answer.upper().str();
}

// Blank-separated words of an answer.
std::vector<std::string> answer_words(const std::string& answer) {
    std::vector<std::string> out;
    std::size_t k = 0;
    while ((k = answer.find_first_not_of(' ', k)) != std::string::npos) {
        const std::size_t end = std::min(answer.find(' ', k), answer.size());
        out.push_back(answer.substr(k, end - k));
        k = end;
    }
    return out;
}

// An integer answer: empty reads 0.
int16_t hour_answer(std::string_view text) {
    if (text.find_first_not_of(' ') == std::string_view::npos) return 0;
    int32_t value = 0;
    nimbo::TextStatus st;
    ST_NUMB(text, value, st);
    if (st != nimbo::kNoFailure) log_unread_number(text);
    return static_cast<int16_t>(value);
}

constexpr std::string_view kHourQuestion = " INPUT FORECAST HOUR (INTEGER, e.g., 12, 24,...):";

nimbo::FlagStatus prompt_word(FlagCall& c) {
    const C10& w = c.word();
    const bool first = c.index == 1;
    if ((w == "SFHR" && first) || w == "FHOR") {
        c.hour = hour_answer(ask(kHourQuestion));
        SPCBLK.time_word = TNONE;
        return kFlagHandled;
    }
    if ((w == "SFHS" && first) || w == "FHRS") {
        const auto words =
            answer_words(ask(" INPUT TWO FORECAST HOURS (2 INTEGERS, e.g. 012 024):"));
        SPCBLK.HR1 = hour_answer(words.size() > 0 ? words[0] : "");
        SPCBLK.HR2 = hour_answer(words.size() > 1 ? words[1] : "");
        if (words.size() > 1 && SPCBLK.HR1 == SPCBLK.HR2)
            return one_hour_span(w, SPCBLK.HR1, SPCBLK.HR2);
        return kFlagHandled;
    }
    if (w == "SLVL" && first) {
        const std::string answer = ask(" INPUT DESIRED LEVEL (4 CHARACTERS-RIGHT JUSTIFIED):");
        c.level = level_code(answer.substr(0, 4));
        SPCBLK.layer_word = LEVL;
        return kFlagStop;
    }
    if (w == "SLYR" && first) {
        const auto words =
            answer_words(ask(" INPUT BOTTOM/TOP OF LAYER (2 X 4 CHARS-RIGHT JUSTIFY):"));
        SPCBLK.LVL1 = level_code(words.size() > 0 ? words[0] : "");
        SPCBLK.LVL2 = level_code(words.size() > 1 ? words[1] : "");
        if (!SPCBLK.LVL1.blank() && SPCBLK.LVL1 == SPCBLK.LVL2)
            return one_level_layer(w, SPCBLK.LVL1, SPCBLK.LVL2);
        return kFlagStop;
    }
    return nimbo::kNoFailure;
}

using Handler = void (*)(FlagCall&);

// The layer and time operators and the saved level and layer.
const std::unordered_map<std::string_view, Handler>& operator_words() {
    static const std::unordered_map<std::string_view, Handler> table{
        {"FHR1", [](FlagCall&) { SPCBLK.time_word = FHR1; }},
        {"FHR2", [](FlagCall&) { SPCBLK.time_word = FHR2; }},
        {"TAVE", [](FlagCall&) { SPCBLK.time_word = TAVE; }},
        {"TDIF", [](FlagCall&) { SPCBLK.time_word = TDIF; }},
        {"TTND", [](FlagCall&) { SPCBLK.time_word = TTND; }},
        {"TTOT", [](FlagCall&) { SPCBLK.time_word = TTOT; }},
        {"LEVL", [](FlagCall&) { SPCBLK.layer_word = LEVL; }},
        {"LVL1", [](FlagCall&) { SPCBLK.layer_word = LVL1; }},
        {"LYR1", [](FlagCall&) { SPCBLK.layer_word = LVL1; }},
        {"LVL2", [](FlagCall&) { SPCBLK.layer_word = LVL2; }},
        {"LYR2", [](FlagCall&) { SPCBLK.layer_word = LVL2; }},
        {"LAVE", [](FlagCall&) { SPCBLK.layer_word = LAVE; }},
        {"LDIF", [](FlagCall&) { SPCBLK.layer_word = LDIF; }},
        {"LSUM", [](FlagCall&) { SPCBLK.layer_word = LSUM; }},
        {"LADD", [](FlagCall&) { SPCBLK.layer_word = LSUM; }},
        {"SVLV", [](FlagCall& c) { FLGBLK.saved_level = c.level; }},
        {"SVLY",
         [](FlagCall&) {
             FLGBLK.saved_bottom = SPCBLK.LVL1;
             FLGBLK.saved_top = SPCBLK.LVL2;
         }},
        {"RSLV", [](FlagCall& c) { c.level = FLGBLK.saved_level; }},
        {"RSLY",
         [](FlagCall&) {
             SPCBLK.LVL1 = FLGBLK.saved_bottom;
             SPCBLK.LVL2 = FLGBLK.saved_top;
         }},
    };
    return table;
}

// True when the word names a level. A diagnostic word never does: "PVCT"
// would otherwise read as a potential-vorticity level, set the request's
// level to it and never reach the mask executor's vector.
bool is_level_word(const C10& w) {
    if (!flags::four_letters(w) || w.blank()) return false;
    if (find_diagnostic(w, ExecutorKind::kMask, true).row ||
        find_diagnostic(w, ExecutorKind::kCommand, true).row)
        return false;
    const C4 t = C4(w.view().substr(0, 4)).right_justified();
    if (t == " SFC" ||
        std::find(FLGBLK.levels.begin(), FLGBLK.levels.end(), t) != FLGBLK.levels.end())
        return true;
    const char last = t[3];
    if (last == 'M' || last == 'Z' || last == 'U') {
        const std::string_view rest = t.view().substr(0, 3);
        const std::size_t k = rest.find_first_not_of(' ');
        if (k != std::string_view::npos &&
            std::all_of(rest.begin() + static_cast<std::ptrdiff_t>(k), rest.end(), digit))
            return true;
    }
    if (t[0] == 'P' && std::string_view("TAES").find(t[2]) == std::string_view::npos &&
        (t[1] == 'V' || t[1] == '+' || t[1] == '-'))
        return true;
    if (w == "EX10" || w[0] == 'F' || w[1] == 'F') return false;
    if (w != "LG10" && std::string_view(" 01ISBLZMHUYEW").find(w[0]) != std::string_view::npos &&
        digit(w[2]) && digit(w[3]))
        return true;
    int32_t value = 0;
    nimbo::TextStatus st;
    ST_NUMB(w.view(), value, st);
    return st == nimbo::kNoFailure && value > 0;
}

// Why a word that has the form of a level word is none: a number with a
// sign ("-850"), which no level has, or a level word of a letter and digits
// with a sign after the letter ("B-90", "B+90", "H-10"), which stands in no
// level code (a potential-vorticity level's "P+05" aside) and would be read
// as another level. Empty for any other word.
std::string signed_level_word(const C10& w) {
    // Quoted, so that its sign shows.
    const std::string_view v(w.data(), w.len_trim());
    if (v.size() > 1 && (v[0] == '-' || v[0] == '+') &&
        v.find_first_not_of("0123456789.", 1) == std::string_view::npos &&
        v.find_first_of("0123456789") != std::string_view::npos)
        return "\"" + std::string(v) +
               "\" IS NO LEVEL WORD - A LEVEL IS WRITTEN WITHOUT A SIGN, AS IN \"TEMP " +
               std::string(v.substr(1)) + "\"";
    if (!flags::four_letters(w) || w[0] == 'P' || !(w[1] == '+' || w[1] == '-') || !digit(w[2]) ||
        !digit(w[3]) || std::string_view("ISBLZMHUYEW").find(w[0]) == std::string_view::npos)
        return {};
    return w.trimmed() +
           " IS NO LEVEL WORD - A LEVEL WORD OF A LETTER HOLDS THREE DIGITS AFTER IT (B090, H010), "
           "NO SIGN";
}

} // namespace

namespace nimbo {

void log_unread_number(std::string_view word) {
    const std::size_t end = word.find_last_not_of(' ');
    runlog::line("NUMBER NOT READ: " +
                 std::string(word.substr(0, end == std::string_view::npos ? 0 : end + 1)) +
                 " - -9999 USED");
}

std::string keyword_value_hint(const C10& word) {
    static const std::unordered_map<std::string_view, std::string_view> takes = {
        {"SFHR", "AN HOUR AFTER IT, AS IN \"TEMP SFHR 24\""},
        {"FHOR", "AN HOUR AFTER IT, AS IN \"TEMP FHOR 24\""},
        {"SFHS", "TWO HOURS AFTER IT, AS IN \"TMDF TEMP SFHS 12 24\""},
        {"FHRS", "TWO HOURS AFTER IT, AS IN \"TMDF TEMP FHRS 12 24\""},
        {"SLVL", "A LEVEL AFTER IT, AS IN \"TEMP SLVL 700\""},
        {"SLYR", "TWO LEVELS AFTER IT, AS IN \"LYDF HGHT SLYR 1000 500\""},
        {"LAYR", "TWO LEVELS AFTER IT, AS IN \"LYDF HGHT LAYR 1000 500\""},
        {"CNSM", "A WHOLE NUMBER AFTER IT, AS IN \"HGHT 500 CNSM 5\""},
        {"KSMO", "A WHOLE NUMBER AFTER IT, AS IN \"HGHT 500 KSMO 5\""},
        {"WDFL", "TWO NUMBERS AFTER IT, AS IN \"BARB WIND WDFL 180 270\""},
        {"WSFL", "TWO NUMBERS AFTER IT, AS IN \"BARB WIND WSFL 10 30\""},
        {"GTLT", "TWO NUMBERS AFTER IT, AS IN \"GTLT 70 100 RELH 700\""},
        {"GTNE", "A NUMBER AFTER IT, AS IN \"RELH 700 GTNE 70\""},
        {"GRTN", "A NUMBER AFTER IT, AS IN \"RELH 700 GRTN 70\""},
        {"LTNE", "A NUMBER AFTER IT, AS IN \"RELH 700 LTNE 30\""},
        {"LSTN", "A NUMBER AFTER IT, AS IN \"RELH 700 LSTN 30\""},
    };
    const auto it = takes.find(std::string_view(word.data(), word.len_trim()));
    if (it == takes.end()) return {};
    return word.trimmed() + " TAKES " + std::string(it->second);
}

std::string missing_level_hint(const C10& word) {
    const std::string w = word.trimmed();
    if (w != "MSL" && w != "TROP") return {};
    if (!level_list_ready()) return {};
    // The named levels first, then the pressures from the ground up.
    std::vector<std::string> named, pressures;
    for (const C4& l : FLGBLK.levels) {
        const std::string code = l.left_justified().trimmed();
        const bool pressure = !code.empty() && std::all_of(code.begin(), code.end(), digit);
        (pressure ? pressures : named).push_back(code);
    }
    std::sort(pressures.begin(), pressures.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a) > std::stoi(b);
    });
    std::string held;
    for (const auto* list : {&named, &pressures})
        for (const std::string& code : *list)
            held += (held.empty() ? "" : ", ") + code;
    return w + " IS A LEVEL THE DATA FILE DOES NOT HOLD - ITS LEVELS ARE " + held;
}

bool level_list_ready() {
    const int64_t written = list_files_written();
    if (FLGBLK.levels_read_at != written || FLGBLK.levels.empty()) {
        const std::vector<C4> records = read_list_file("CURRLEV.DSP");
        // "????" is the list of an hour that the file does not hold: no
        // level codes, yet the hour and level words of the line still count.
        if (records.empty()) return false;
        FLGBLK.levels = records;
        std::erase(FLGBLK.levels, C4("????"));
        FLGBLK.levels_read_at = written;
    }
    return true;
}

FlagStatus hour_level_words(FlagCall& c) {
    const auto& table = operator_words();
    if (const auto it = table.find(std::string_view(c.word().data(), c.word().len_trim()));
        it != table.end()) {
        it->second(c);
        return kFlagHandled;
    }
    if (const FlagStatus r = trailing_word(c); r != kNoFailure) return r;
    return prompt_word(c);
}

namespace {

// A second level or hour word before any field was fetched at the first
// (the walk goes from the last word): one of the two would be dropped
// unsaid. `kind`: "LEVEL WORD", "HOUR"; `example` a line fetching at `w`.
nimbo::FlagStatus refuse_two_for_one(const C10& w, const C10& last, std::string_view kind,
                                     const std::string& example) {
    return refuse_word(w.trimmed() + " AND " + last.trimmed() + " ARE TWO " + std::string(kind) +
                       "S FOR ONE FIELD - A FIELD IS FETCHED AT ONE " +
                       std::string(kind.substr(0, kind.find(' '))) + ", AS IN \"" + example + "\"");
}

} // namespace

FlagStatus level_or_hour_word(FlagCall& c) {
    const C10& w = c.word();
    if (const std::string why = signed_level_word(w); !why.empty()) return refuse_word(why);
    if (is_level_word(w)) {
        const FlgBlk::LevelWord& last = FLGBLK.last_level;
        if (last.index > c.index && last.stack == c.ngrid)
            return refuse_two_for_one(w, last.word, "LEVEL WORD", "TEMP " + w.trimmed());
        c.level = level_code(w.view());
        FLGBLK.last_level = {c.index, c.ngrid, w, c.level};
        LINE_NAMED_LEVEL = true;
        return kFlagHandled;
    }
    int16_t hour = 0, kind = 999;
    hour_word(w, hour, kind);
    if (kind != 0) return nimbo::kNoFailure;
    const FlgBlk::HourWord& last = FLGBLK.last_hour;
    if (last.index > c.index && last.stack == c.ngrid && last.hour != hour)
        return refuse_two_for_one(w, last.word, "HOUR", "HGHT 500 " + w.trimmed());
    FLGBLK.last_hour = {c.index, c.ngrid, hour, w};
    c.hour = hour;
    LINE_NAMED_HOUR = true;
    SPCBLK.time_word = TNONE;
    return kFlagHandled;
}

void write_back(const FlagCall& c) {
    // The copies are what a section display comes back to: a word that
    // left the level or hour as the pass set it does not overwrite them.
    if (c.hour != c.entry_hour) PCLBLK.display_hour = MSCBLK.hour_copy = c.hour;
    if (c.level != c.entry_level) FHRBLK.display_level = c.level;
    const bool time_section = MODBLK.tsect || MODBLK.tsect_size != 1;
    const bool cross_section = MODBLK.xsect || MODBLK.xsect_size != 1;
    if (time_section) return;
    SPCBLK.IFHR = c.hour;
    if (!cross_section) SPCBLK.LVL = c.level;
}

} // namespace nimbo
