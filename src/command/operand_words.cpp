/*
 * Runs the words of a command line that take an argument, such as constants, limits, filters,
 * layers and stored grids, and expands the layer, time and anomaly words. numeric_argument looks
 * at a word with the one or two before it and tries the two-number forms, then the named words,
 * then the numbered ones. The result says whether the words were done, failed or not meant here,
 * and `skip` counts the earlier words used up with the current one. Grids are worked on in a stack
 * whose top is slot `count`, which is raised after new slots are filled.
 */
#include "command/operand_words.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "command/flag_call.h"
#include "command/flag_patterns.h"
#include "command/records.h"
#include "command/words.h"
#include "core/console/followup.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/grid/gridops.h"
#include "core/grid/missing.h"
#include "core/grid/smoothing.h"
#include "core/nav/records.h"
#include "core/state/panels.h"
#include "core/text/strings.h"
#include "diagnostics/convective/layer_profile.h"
#include "diagnostics/convective/system_motion.h"
#include "gridfile/statuses.h"
#include "gridfile/stored_grids.h"
#include "kit/runlog.h"
#include "maps/mapfactors.h"

namespace nimbo {

namespace {

std::string_view trimmed(const C10& w) {
    return std::string_view(w.data(), w.len_trim());
}

bool one_of(const C10& w, std::initializer_list<std::string_view> list) {
    const std::string_view t = trimmed(w);
    for (std::string_view s : list)
        if (t == s) return true;
    return false;
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// A word that stands for a number: a digit first, or a sign or point and
// then a digit or point.
bool looks_numeric(const C10& w) {
    // A first sieve on at most two characters: "-.5" and "850-500" pass, "-A" does not. For the
    // numbered words, constant or whole_number settles later whether the whole word reads.
    if (digit(w[0])) return true;
    return (w[0] == '+' || w[0] == '-' || w[0] == '.') && (digit(w[1]) || w[1] == '.');
}

// The number `text` after the word `op`; nothing when it does not read,
// refused with its reason on the message line and in the run's reasons
// (never a stand-in value the line would carry on with).
void refuse_number(std::string_view op, std::string_view text, std::string_view why) {
    log_unread_number(text);
    const std::string said = std::string(op) + " " + std::string(text) + (text.empty() ? "" : " ") +
                             "REFUSED - " + std::string(why);
    // The message line holds 78 characters, so a long refusal is cut there; the run's reasons
    // below get the full text.
    C78 message(said.substr(0, 78));
    WTVLMMSG(message, "", 0, 0);
    outcome::reason(said);
}

std::optional<float> constant(std::string_view op, std::string_view text) {
    float value = 0;
    int32_t decimals = 0;
    nimbo::TextStatus st;
    ST_CRND(text, value, decimals, st);
    // The status alone does not accept a number: a text that ST_CRND reads but that
    // ends_in_bare_exponent flags is refused as well.
    if (st == nimbo::kNoFailure && !ends_in_bare_exponent(text)) return value;
    refuse_number(op, text, unread_number_reason(text));
    return std::nullopt;
}

// The grids the operator `op` works on (`needed`: the top one, or a wind)
// are on the stack; else the run is told it needs them.
bool enough_grids(const GrdStk& s, const C10& op, int needed) {
    // Must pass before a caller works on slot(count) or slot(count - 1), which could otherwise lie
    // below the first grid.
    if (s.count >= needed) return true;
    outcome::reason(op.trimmed() + " NEEDS " + std::to_string(needed) +
                    " GRID(S) ON THE STACK; IT HAS " + std::to_string(s.count) +
                    " - THE FIELD IT WORKS ON STANDS TO ITS RIGHT, AS IN \"" + op.trimmed() +
                    (needed == 2 ? " 5 WIND 850\"" : " 5 TEMP 850\""));
    return false;
}

bool whole_number(const C10& w, int32_t& value) {
    nimbo::TextStatus st;
    ST_NUMB(word_as_written(w), value, st);
    return st == nimbo::kNoFailure;
}

// Room for `more` grids above the stack (and the routines' scratch).
bool room(const GrdStk& s, int more) {
    // Two limits hold at once: the fixed greatest depth and the storage the stack has now.
    return s.count + more <= GrdStk::kMaxCount && s.has_room(s.count + more);
}

// Constant arithmetic on the top grid (and the one below for the "V"
// forms); `reciprocal_above` is the smallest divisor that is inverted.
Operand apply_constant(GrdStk& s, const C10& op, float c, float reciprocal_above) {
    const bool vector = op[0] == 'V';
    // Letters two to four name the operation, so "SADC" and "VADC" both give "ADC" and share one
    // path.
    const std::string_view kind = op.view().substr(1, 3);
    // Subtraction runs as addition and division as multiplication: "SSBC 5" adds -5, and "SDVC 4"
    // multiplies by 0.25.
    if (kind == "SBC") c = -c;
    // A division by zero (or by next to nothing) has no value: the grid
    // becomes missing, where multiplying by the divisor itself gave zeros.
    const bool by_zero = kind == "DVC" && !(std::fabs(c) > reciprocal_above);
    // The divisor test above is a negated comparison, so a NaN or a value equal to the bound
    // counts as zero too. It has to come before this inversion, which would turn 0 into infinity.
    if (kind == "DVC" && !by_zero) c = 1.0f / c;
    if (by_zero) {
        const std::string told = op.trimmed() + " DIVIDES BY ZERO - THE GRID IS MISSING";
        runlog::line(told);
        outcome::notice(told);
    }
    const auto nx = static_cast<int16_t>(s.nx), ny = static_cast<int16_t>(s.ny);
    // g = 0 is the top slot and g = 1 the one below, so a wind gets the same constant on both
    // components.
    for (int g = 0; g < (vector ? 2 : 1); ++g) {
        float* a = s.slot(s.count - g);
        if (by_zero)
            ACONST(a, s.nx, s.ny, GMISS);
        else if (kind == "ADC" || kind == "SBC")
            GADDC(a, a, c, s.nx, s.ny, 1, nx, 1, ny);
        else if (kind == "POW")
            GPOWER(a, a, c, s.nx, s.ny, 1, nx, 1, ny);
        else
            GMULTC(a, a, c, s.nx, s.ny, 1, nx, 1, ny);
    }
    return Operand::kDone;
}

bool constant_word(const C10& w) {
    return one_of(w,
                  {"SADC", "SSBC", "SMLC", "SDVC", "SPOW", "VADC", "VSBC", "VMLC", "VDVC", "VPOW"});
}

// "DIST lat lon": the distance in metres from the point into a new slot.
Operand distance(GrdStk& s, const C10& lat_word, const C10& lon_word) {
    const std::optional<float> lat = constant("DIST", word_as_written(lat_word));
    // The longitude is read only after a good latitude, so a bad pair gives one refusal instead of
    // two.
    const std::optional<float> lon =
        lat ? constant("DIST", word_as_written(lon_word)) : std::nullopt;
    if (!lat || !lon) return Operand::kFailed;
    return push_distance(s, *lat, *lon) ? Operand::kDone : Operand::kFailed;
}

// The words that take a name or a layer: "CALCSYSMO", "SYSRWIND", "LAPS..."
// and "MWND...".
Operand named_operand(OperandCall& c, const C10& op, const C10& w) {
    GrdStk& s = c.stack;
    DiagnosticStatus st;
    if (op == "CALCSYSMO") {
        c.skip = 1;
        if (!room(s, 2)) return Operand::kFailed;
        // The routine gets a copy of the depth, and the stack's count is set from it here on
        // success alone.
        int16_t count = s.count;
        CALC_SYSTEM_MOTION(s, s.nx, s.ny, count, 1, nullptr, nullptr, w.view(), st);
        if (st != kNoFailure) return Operand::kFailed;
        s.count = count;
        return Operand::kDone;
    }
    if (op == "SYSRWIND") {
        if (w.blank()) return Operand::kNone;
        c.skip = 1;
        if (s.count < 2) return Operand::kFailed;
        int16_t count = s.count;
        // The top two slots are passed as the wind pair. Unlike in the case above, `count` is not
        // taken back afterwards, as this word adds no grid.
        CALC_SYSTEM_MOTION(s, s.nx, s.ny, count, 2, s.slot(count - 1), s.slot(count), w.view(), st);
        return st == kNoFailure ? Operand::kDone : Operand::kFailed;
    }
    const bool lapse = op.view().starts_with("LAPS");
    if (!lapse && !op.view().starts_with("MWND")) return Operand::kNone;
    c.skip = 1;
    // The "LAPS" words need one free slot and the "MWND" words two. `slot` starts at the first
    // free one, and what it holds after a good call becomes the new count, so it must end on the
    // last grid filled.
    if (!room(s, lapse ? 1 : 2)) return Operand::kFailed;
    int16_t slot = static_cast<int16_t>(s.count + 1);
    if (lapse)
        CALCLAPSE(s, slot, trimmed(op), trimmed(w), st);
    else
        CALCMNWND(s, slot, trimmed(op), trimmed(w), st);
    if (st != kNoFailure) return Operand::kFailed;
    s.count = slot;
    return Operand::kDone;
}

// "GWFS n", "GWFV n": the wavelength filter of the top grid or pair.
Operand filter(GrdStk& s, const C10& op, const C10& w) {
    int32_t n = 0;
    // The number is checked before the stack, so a bad number is what the user is told of even
    // when the grid is lacking as well.
    if (!whole_number(w, n)) {
        refuse_number(trimmed(op), word_as_written(w), "IT DOES NOT READ AS A WHOLE NUMBER");
        return Operand::kFailed;
    }
    const int grids = op == "GWFV" ? 2 : 1;
    if (!enough_grids(s, op, grids)) return Operand::kFailed;
    for (int g = 0; g < grids; ++g)
        GWFS(s.slot(s.count - g), n, s.nx, s.ny);
    return Operand::kDone;
}

// "GRTN", "GTNE", "LSTN", "LTNE" a: the value range of the drawing, or in
// the mask executor the mask's thresholds (where "GRTN 0" and "LSTN 0"
// keep 0 itself).
void range_bound(bool mask, const C10& op, float a) {
    float& low = mask ? MSKBLK.lower : PNLBLK.contour_low;
    float& high = mask ? MSKBLK.upper : PNLBLK.contour_high;
    // MAKEMASK keeps values equal to a limit, so a strict word has to move the limit: "GRTN 5"
    // sets the lower one to 5.00001, which leaves 5 itself out, while "GTNE 5" sets 5 and keeps
    // it.
    const float nudge = mask && a == 0.0f ? 0.0f : 1.0e-5f;
    if (op == "GRTN") low = a + nudge;
    if (op == "GTNE") low = a;
    if (op == "LSTN") high = a - nudge;
    if (op == "LTNE") high = a;
}

// The number after `op` as the line wrote it. "/" parts overlays and ","
// words, yet "LTNE 1/2" and "SADC 1,5" (a number after the mark) are one
// number to the user: read as cut, they would run as another number and a
// group of their own.
std::string number_as_written(const C10& op, const C10& w) {
    const std::string written = word_as_written(w);
    const std::string line = LINE_AS_WRITTEN.upper().str();
    const std::string name = op.trimmed();
    // The operator may stand in the line more than once with different numbers, so its places are
    // tried from the left until one is followed by this number and a joined rest.
    for (std::size_t at = 0; (at = line.find(name, at)) != std::string::npos; at += name.size()) {
        const std::size_t end = at + name.size();
        // The operator must be a word of its own, with a blank or the line's edge on both sides.
        if ((at > 0 && line[at - 1] != ' ') || (end < line.size() && line[end] != ' ')) continue;
        const std::size_t from = line.find_first_not_of(' ', end);
        if (from == std::string::npos || line.compare(from, written.size(), written) != 0) continue;
        const std::size_t to = std::min(line.find(' ', from), line.size());
        const std::size_t after = from + written.size();
        // For "LTNE 1/2" with the word "1", `from` is 5, `after` 6 and `to` 8; the mark at 6 and
        // the digit at 7 give back "1/2". In "LTNE 1/TEMP" a letter follows the mark, so the
        // number stays "1".
        if (to > after + 1 && (line[after] == '/' || line[after] == ',') &&
            std::string_view("0123456789.+-").find(line[after + 1]) != std::string_view::npos)
            return line.substr(from, to - from);
    }
    return written;
}

// The words that take the number after them.
Operand numbered_operand(OperandCall& c, const C10& op, const C10& w) {
    GrdStk& s = c.stack;
    // Set ahead for the returns below; an operator that takes no number puts it back to 0, so that
    // it does not count as used up.
    c.skip = 1;
    if (op == "GWFS" || op == "GWFV") return filter(s, op, w);
    const bool takes_number =
        constant_word(op) || op == "SLIN" ||
        one_of(op, {"GRTN", "GTNE", "LSTN", "LTNE", "RGTN", "RLTN", "MGTN", "MLTN"});
    if (!takes_number) {
        c.skip = 0;
        return Operand::kNone;
    }
    if (op == "SLIN") {
        int32_t n = 0;
        if (!whole_number(w, n)) {
            refuse_number(trimmed(op), word_as_written(w), "IT DOES NOT READ AS A WHOLE NUMBER");
            return Operand::kFailed;
        }
        MSCBLK.single_contour = true;
        MSCBLK.single_value = n;
        return Operand::kDone;
    }
    const std::optional<float> value = constant(trimmed(op), number_as_written(op, w));
    if (!value) return Operand::kFailed;
    // Limits touch no grid, so they are settled before the stack is checked and work on an empty
    // one.
    if (one_of(op, {"GRTN", "GTNE", "LSTN", "LTNE"})) {
        range_bound(c.mask, op, *value);
        return Operand::kDone;
    }
    if (!enough_grids(s, op, op[0] == 'V' ? 2 : 1)) return Operand::kFailed;
    if (constant_word(op)) return apply_constant(s, op, *value, 1.0e-20f);
    // Four words are left by now, so the last branch is "MLTN". The sign is plus for the two "GTN"
    // words and minus for the two "LTN" words; the size is 1 for the R words and 10 for the M
    // words.
    const int16_t mode = op == "RGTN" ? 1 : op == "RLTN" ? -1 : op == "MGTN" ? 10 : -10;
    GRPLAC(s.slot(s.count), s.nx, s.ny, 1, static_cast<int16_t>(s.nx), 1,
           static_cast<int16_t>(s.ny), *value, mode);
    return Operand::kDone;
}

} // namespace

bool push_distance(GrdStk& s, float lat, float lon) {
    // Two slots are needed though one grid is left: the latitudes go into the first, the
    // longitudes into the second as scratch.
    if (!room(s, 2)) return false;
    const auto map_field = [&](int k, std::string_view name) {
        MapFieldStatus st;
        MPFLTN(std::span<float>(s.slot(k), s.points()), C8(name), st);
        return st == kNoFailure;
    };
    const int k = s.count + 1;
    if (!map_field(k, "ALAT") || !map_field(k + 1, "ALON")) return false;
    // The distance overwrites the latitudes in slot k, so the count goes up by one and the
    // longitudes stay above the stack, free to be overwritten.
    HDIST(s.slot(k), s.slot(k + 1), s.nx, s.ny, lat, lon, s.slot(k));
    ++s.count;
    WRKNAM.set(s.count, "DIST");
    return true;
}

int32_t request_mode(std::span<const C10> words, int32_t nwords) {
    int32_t mode = 0;
    for (int32_t k = 0; k < nwords && k < static_cast<int32_t>(words.size()); ++k) {
        const C10& w = words[static_cast<std::size_t>(k)];
        // A later word overrides an earlier one: "CLIMO30" followed by "ANOMLY60" gives 2. A line
        // with none of the four gives 0.
        if (w == "CLIMO30" || w == "ANOMLY30") mode = 1;
        if (w == "CLIMO60" || w == "ANOMLY60") mode = 2;
    }
    return mode;
}

bool rewrite_operators(std::span<C10> words, std::span<char> delims, int32_t& nwords) {
    const auto slots = static_cast<int32_t>(std::min(words.size(), delims.size()));
    // nwords grows inside the loop, so operators in a copied part are met and expanded in their
    // turn.
    for (int32_t i = 1; i <= nwords; ++i) {
        const C10& w = words[static_cast<std::size_t>(i - 1)];
        std::string_view second, first; // the words put in, "" for none
        if (one_of(w, {"TMDF", "TMSM", "TMAV", "TMTN"})) {
            second = "FHR2";
            first = "FHR1";
        } else if (one_of(w, {"LYDF", "LYSM", "LYAV"})) {
            second = "LVL2";
            first = "LVL1";
        } else if (w == "ANOMLY30") {
            second = "CLIMO30";
        } else if (w == "ANOMLY60") {
            second = "CLIMO60";
        } else {
            continue;
        }
        const int32_t m = nwords;
        // Words needed: the m present, the m - i copied and the one or two put in. For "TMDF TEMP
        // 850" (i = 1, m = 3) that is 7: "TMDF TEMP 850 FHR2 TEMP 850 FHR1". On false this
        // operator is left unexpanded, but those before it stay expanded.
        if (2 * m - i + (first.empty() ? 1 : 2) > slots) return false;
        // The last word's delimiter closes the whole sequence, so it is taken off before the copy
        // and put on the new last word; left in place, it would stand in the middle as well.
        const char last = delims[static_cast<std::size_t>(m - 1)];
        delims[static_cast<std::size_t>(m - 1)] = ' ';
        auto k = static_cast<std::size_t>(m);
        words[k] = C10(second);
        delims[k++] = ' ';
        for (int32_t j = i + 1; j <= m; ++j, ++k) {
            words[k] = words[static_cast<std::size_t>(j - 1)];
            delims[k] = delims[static_cast<std::size_t>(j - 1)];
        }
        if (!first.empty()) {
            words[k] = C10(first);
            delims[k++] = ' ';
        }
        delims[k - 1] = last;
        nwords = static_cast<int32_t>(k);
    }
    return true;
}

C10 layer_time_form(const C10& w, int16_t count) {
    struct Form {
        std::string_view a, b, c, scalar, vector;
    };
    static constexpr Form kForms[] = {{"LYDF", "TMDF", "ANOMLY30", "SDIF", "VDIF"},
                                      {"ANOMLY60", "", "", "SDIF", "VDIF"},
                                      {"LYSM", "TMSM", "", "SSUM", "VSUM"},
                                      {"LYAV", "TMAV", "", "SAVR", "VAVR"},
                                      {"TMTN", "", "", "STND", "VTND"}};
    // Two grids are a pair of fields and four a pair of winds, so "TMDF" becomes "SDIF" or "VDIF";
    // with another count the word stays. The blank test is needed because unused table entries are
    // empty and a blank word would match them.
    if ((count != 2 && count != 4) || w.blank()) return w;
    const std::string_view t = trimmed(w);
    for (const Form& f : kForms)
        if (t == f.a || t == f.b || t == f.c) return C10(count == 2 ? f.scalar : f.vector);
    return w;
}

bool is_difference_word(const C10& w) {
    // These are the stack forms that layer_time_form gives, so a word such as "TMDF" has to be
    // mapped before it is tested here.
    return one_of(w, {"SDIF", "STND", "VDIF", "VTND"});
}

Operand numeric_argument(OperandCall& c) {
    const int32_t i = c.index;
    const auto at = [&](int32_t k) -> const C10& {
        return c.words[static_cast<std::size_t>(k - 1)];
    };
    // Positions count from 1. The first word has nothing before it and so cannot be an argument.
    if (i < 2 || i > static_cast<int32_t>(c.words.size())) return Operand::kNone;
    const C10& w = at(i);
    const C10& op = at(i - 1);
    // The interval after "CINT" is read when CINT's turn comes.
    if (op == "CINT" && flags::interval_number_word(c.words, i)) return Operand::kDone;
    // Two numbers in a row may belong to the word two back, so these forms are tried first and use
    // up both earlier words.
    if (i >= 3 && looks_numeric(op) && looks_numeric(w)) {
        const C10& op2 = at(i - 2);
        if (op2 == "DIST") {
            c.skip = 2;
            return distance(c.stack, op, w);
        }
        if (op2 == "GTLT") {
            c.skip = 2;
            const std::optional<float> low = constant("GTLT", number_as_written(op2, op));
            // The second number is looked up in the line as the one that follows the first, with
            // the first number in the operator's place.
            const std::optional<float> high =
                low ? constant("GTLT", number_as_written(op, w)) : std::nullopt;
            // Neither limit is stored unless both read, so a bad second number leaves the old
            // range whole. The values go in without a nudge, so in the mask both ends are kept.
            if (!low || !high) return Operand::kFailed;
            (c.mask ? MSKBLK.lower : PNLBLK.contour_low) = *low;
            (c.mask ? MSKBLK.upper : PNLBLK.contour_high) = *high;
            return Operand::kDone;
        }
    }
    // The named words come before the numeric test because their argument may be a name such as
    // "HGHT", which that test would turn away.
    if (const Operand r = named_operand(c, op, w); r != Operand::kNone) return r;
    if (!looks_numeric(w)) return Operand::kNone;
    return numbered_operand(c, op, w);
}

Operand constant_prompt(GrdStk& s, const C10& w) {
    if (!constant_word(w)) return Operand::kNone;
    // Checked before the prompt, so the user is not asked for a constant that has no grid to work
    // on.
    if (!enough_grids(s, w, w[0] == 'V' ? 2 : 1)) return Operand::kFailed;
    const std::string_view kind = w.view().substr(1, 3);
    const char* prompt =
        kind == "ADC"   ? "S/VADC - INPUT CONSTANT TO ADD ->"
        : kind == "SBC" ? "S/VSBC - INPUT CONSTANT TO SUBTRACT ->"
        : kind == "MLC" ? "S/VMLC - INPUT CONSTANT TO                          MULTIPLY BY ->"
        : kind == "DVC"
            ? "S/VDVC - INPUT CONSTANT TO                          DIVIDE BY ->"
            : "S/VPOW - INPUT CONSTANT FOR                           POWER TO RAISE BY ->";
    C78 message(prompt);
    WTVLMMSG(message, "", 0, 0);
    C80 answer;
    nimbo::FollowupStatus st;
    GETCOMMAND(answer, st);
    nimbo::ignore_status(st); // an answer is always read
    const std::optional<float> value = constant(w.trimmed(), answer.trimmed());
    if (!value) return Operand::kFailed;
    // A typed divisor is inverted down to 1.0e-25, against 1.0e-20 for one on the line: 1.0e-22
    // gives a factor of 1.0e22 here and a missing grid there.
    return apply_constant(s, w, *value, 1.0e-25f);
}

Operand stored_grid(GrdStk& s, const C10& w) {
    const std::string_view head = w.view().substr(0, 5);
    const bool write = head == "WSTOS" || head == "WSTOV";
    if (!write && head != "RSTOS" && head != "RSTOV") return Operand::kNone;
    const int16_t kind = head[4] == 'V' ? 2 : 1;
    // "RSTOV07" gives kind 2 and number 7. Without two digits after the five letters, -1 is handed
    // on and the routine's status decides.
    const int32_t num = digit(w[5]) && digit(w[6]) ? 10 * (w[5] - '0') + (w[6] - '0') : -1;
    // Reading fills slots above the stack and so needs room; writing uses grids already there.
    if (!write && !room(s, kind)) return Operand::kFailed;
    const std::span<float> grids(s.grids);
    nimbo::StoredGridStatus st;
    if (write)
        WRITESTORAGEFILE(grids, s.nx, s.ny, s.count, kind, num, st);
    else
        READSTORAGEFILE(grids, s.nx, s.ny, s.count, kind, num, st);
    if (st != nimbo::kNoFailure) return Operand::kFailed;
    // The depth moves after success alone: a write takes its one or two grids off the stack, a
    // read adds them.
    s.count = static_cast<int16_t>(s.count + (write ? -kind : kind));
    return Operand::kDone;
}

std::string operand_hint(const C10& w) {
    struct Needs {
        std::initializer_list<std::string_view> words;
        std::string_view what, example; // the example after the word
    };
    static constexpr std::string_view kField = "A FIELD ON ITS RIGHT";
    static const Needs kNeeds[] = {
        {{"TMDF", "TMSM", "TMAV", "TMTN"},
         "A FIELD ON ITS RIGHT AND TWO HOURS",
         "TEMP 850 SFHS 0 24"},
        {{"LYDF", "LYSM", "LYAV"}, "A FIELD ON ITS RIGHT AND A LAYER", "HGHT SLYR 1000 500"},
        {{"ANOMLY30", "ANOMLY60"}, kField, "TEMP 850"},
        {{"LAPSP", "MWNDP", "MWNDPU", "MWNDPV"}, "A PRESSURE LAYER AFTER IT", "850-500"},
        {{"LAPSH", "MWNDH", "MWNDHU", "MWNDHV"},
         "A LAYER OF HEIGHTS ABOVE THE GROUND AFTER IT",
         "0-3000"},
        {{"CALCSYSMO"}, "THE NAME OF A FIELD AFTER IT", "HGHT"},
        {{"SYSRWIND"}, "THE NAME OF A FIELD AFTER IT AND A WIND ON ITS RIGHT", "HGHT WIND 500"},
        {{"GWFS"}, "A NUMBER AFTER IT AND A FIELD", "8 HGHT 500"},
        {{"GWFV"}, "A NUMBER AFTER IT AND A WIND", "8 WIND 500"},
        {{"RGTN", "RLTN", "MGTN", "MLTN"}, "A NUMBER AFTER IT AND A FIELD", "0 RELH 700"},
        {{"SLIN"}, "A NUMBER AFTER IT", "5 TEMP 850"},
    };
    // The word must match in full, and one that is not in the table gives an empty string. "SLIN"
    // gives: SLIN NEEDS A NUMBER AFTER IT, AS IN "SLIN 5 TEMP 850".
    const std::string_view t = trimmed(w);
    for (const Needs& n : kNeeds)
        for (const std::string_view word : n.words)
            if (t == word)
                return std::string(t) + " NEEDS " + std::string(n.what) + ", AS IN \"" +
                       std::string(t) + " " + std::string(n.example) + "\"";
    return {};
}

} // namespace nimbo
