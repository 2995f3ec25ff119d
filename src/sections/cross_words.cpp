/*
 * Carries out one word of a cross-section line at one level, leaving its result on the line's grid
 * stack or in the line and set-up state. Words arrive from right to left, so operands are met
 * before the operator that uses them. cross_word offers each word to one handler after another,
 * and the first that knows it decides the outcome; a word no handler claims becomes a field to
 * fetch. Words already used as operands are passed over through line.skip, which must survive from
 * one call to the next.
 */
#include "sections/cross_words.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "command/draw_routes.h"
#include "command/flag_words.h"
#include "command/generic_ops.h"
#include "command/griddump.h"
#include "command/label_words.h"
#include "command/operand_words.h"
#include "command/statuses.h"
#include "core/console/textrows.h"
#include "core/grid/missing.h"
#include "core/grid/section_longitudes.h"
#include "core/nav/map_fields.h"
#include "core/nav/records.h"
#include "core/state/run_flags.h"
#include "fields/grdget.h"
#include "graphics/pages.h"
#include "maps/keeping.h"
#include "maps/mapfactors.h"
#include "maps/records.h"
#include "sections/records.h"

namespace nimbo {

namespace {

// Trailing blanks are dropped from w alone, so the listed words must be written without padding.
bool any_of(std::string_view w, std::initializer_list<std::string_view> words) {
    while (!w.empty() && w.back() == ' ')
        w.remove_suffix(1);
    return std::find(words.begin(), words.end(), w) != words.end();
}

// k counts from 1 and is not checked here; callers keep it between 1 and line.count.
const C10& word_at(const CrossLine& line, int32_t k) {
    return line.words[static_cast<std::size_t>(k - 1)];
}

// The code of a character: digits 0 to 9, letters 10 to 35, else 9999.
int32_t character_code(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
    return 9999;
}

// The next stack slot filled with a map field; false when there is no room.
bool map_field(CrossLine& line, int32_t slot, std::string_view name) {
    GrdStk& s = *line.stack;
    // The slot is filled without raising the stack count. The caller does that after success, so a
    // failed field leaves the stack as it was.
    if (slot > GrdStk::kMaxCount || !s.has_slot(slot)) return false;
    MapFieldStatus st;
    const std::span<float> grid(s.slot(slot), s.points());
    MPFLTN(grid, C8(name), st);
    if (st == kNoFailure && name == "ALON" && MODBLK.xsect_size > 1) fold_section_longitudes(grid);
    return st == kNoFailure;
}

// The words of the display options. kNext when handled; the line's state
// changes as the word says.
bool display_option(CrossLine& line, const C10& w, int32_t k) {
    CrossSetupState& st = *line.setup;
    // CISV sets a flag in the set-up, which outlives the line, and one in the line itself. CINX
    // clears just the set-up's flag.
    if (w == "CISV") {
        st.keep_interval = true;
        line.interval_kept = true;
    } else if (w == "CINX") {
        WINBLK.interval = 0;
        st.keep_interval = false;
    } else if (w == "RCLR") {
        OVLCNT = st.saved_overlay;
    } else if (w == "SCLR") {
        // Saves the count from the start of the line, not the current one, so a '&' already
        // counted on this line is not included when RCLR restores it.
        st.saved_overlay = line.overlay_at_start;
    } else if (w.view().starts_with("DAT") || w.view().starts_with("BOX") || w == "DPOS" ||
               w == "DNEG") {
        line.plot = C8(w.view().substr(0, 8));
    } else if (w == "DUMP") {
        GrdStk& s = *line.stack;
        // With no grid on the stack nothing is dumped, yet the word still counts as handled.
        if (s.count > 0)
            FILDMP(s.slot(s.count), s.nx, s.ny, line.words, line.delims, line.count, k);
    } else if (any_of(w.trimmed(), {"HILO", "MXMN", "MAXS", "MAXD", "MINS", "MIND", "HIIS", "HIID",
                                    "LOWS", "LOWD"})) {
        st.extremes = C8(w.view().substr(0, 8));
    } else if (w == "NCLB") {
        WINBLK.working_interval = GMISS;
    } else if (w == "NLBL") {
        line.titles = false;
    } else {
        return false;
    }
    return true;
}

// The last word LAST or LSTn: the line draws the previous section again.
int16_t reuse_count(const C10& w, int16_t previous) {
    // LAST may return 0 when the previous line drew no grids, and the caller fails the level for
    // that. LST3 gives 3; LST0 and LST12 give -1, meaning no reuse word, and go on to the later
    // handlers.
    if (w == "LAST") return previous;
    if (w.view().starts_with("LST") && w[3] >= '1' && w[3] <= '9' && w[4] == ' ')
        return static_cast<int16_t>(w[3] - '0');
    return -1;
}

} // namespace

C4 section_coordinate(const C10& word, float lat1, float lon1, float lat2, float lon2) {
    // Compares the latitude span with the longitude span shrunk by the cosine of the mean
    // latitude. Dividing the sum by 114.5916 (twice 57.2958) halves it and turns degrees into
    // radians. From 40, 100 to 35, 80 the spans are 5 and 20 * cos(37.5) = 15.9, so the section
    // counts as east-west: XLTN gives ALON and XLNT gives ALAT.
    const bool east_west =
        std::fabs(lat1 - lat2) < std::fabs(lon1 - lon2) * std::cos((lat1 + lat2) / 114.5916f);
    return C4((word == "XLTN") == east_west ? "ALON" : "ALAT");
}

WordOutcome cross_word(CrossLine& line, int32_t k) {
    CrossSetupState& st = *line.setup;
    GrdStk& s = *line.stack;
    // A line is run again for each level and hour; effects wanted once a line, such as counting
    // the overlay or sending a label, are tied to this first pass.
    const bool first_pass = line.level == 1 && line.hour == 1;
    if (k == line.count && line.delims[static_cast<std::size_t>(k - 1)] == '&' && first_pass)
        ++OVLCNT;
    // A skip of 2 passes over two words and lets the third through. The counter goes on falling
    // below zero afterwards, so whoever sets it must not add to a negative rest.
    if (--line.skip >= 0) return WordOutcome::kNext;
    C10 w = word_at(line, k);
    if (k == 1 && (w == "XLBL" || w == "XLBB")) return WordOutcome::kNext;
    if (is_label_word(w)) {
        if (first_pass) {
            // Digits and capitals give their code, held to 1 to 29: '0' becomes 1, 'A' is 10, and
            // a blank, coded 9999, becomes 29.
            const int32_t n = std::clamp(character_code(w[3]), 1, 29);
            draw_routes().lblcmd(C3(w.view().substr(0, 3)), n);
        }
        // A label as the leftmost word with an empty stack means that the line has no field to
        // draw, so the set-up ends.
        return k == 1 && s.count == 0 ? WordOutcome::kEndSetup : WordOutcome::kNext;
    }
    // w is a copy, so these rewrites leave line.words as typed for the handlers that read the
    // whole line.
    w = layer_time_form(w, s.count);
    if (w == "XLTN" || w == "XLNT") {
        const ModBlk& m = MODBLK;
        w = C10(section_coordinate(w, m.xsect_left_lat, m.xsect_left_lon, m.xsect_right_lat,
                                   m.xsect_right_lon)
                    .view());
    }
    const bool width_word = w == "XWID" || w == "XNRO";
    if (!width_word) {
        if (display_option(line, w, k)) return WordOutcome::kNext;
        if (w == "CONT" && k == 1) return WordOutcome::kNothing;
        if (const int16_t n = reuse_count(w, st.previous_count); n >= 0) {
            if (n == 0) return WordOutcome::kLevelFailed;
            line.reuse = true;
            line.reuse_count = n;
            return WordOutcome::kNext;
        }
        // As the leftmost word EMAP ends the line; further right, the words to its left are still
        // run.
        if (w == "EMAP") {
            PLOTS();
            DUMPMP();
            if (k != 1) return WordOutcome::kNext;
            if (DIRBLK.option == "CMND") BLVLMLN(0);
            return WordOutcome::kEndLine;
        }
    }

    st.no_data_message = true;
    OperandCall operands{s, line.words.first(static_cast<std::size_t>(line.count)), k};
    const Operand r = numeric_argument(operands);
    if (r != Operand::kNone) {
        line.skip = operands.skip;
        return r == Operand::kDone ? WordOutcome::kNext : WordOutcome::kLevelFailed;
    }

    int32_t index = k, consumed = 0;
    nimbo::FlagStatus result;
    int16_t count = s.count;
    FLGSET(s, s.nx, s.ny, count, line.words, line.delims, index, consumed, result, 10);
    s.count = count;
    // skip is negative here, since a word gets this far only after the countdown drops below zero.
    // Adding 2 consumed words to -1 would pass over just one, hence the floor of 0.
    if (consumed > 0) line.skip = std::max(line.skip, 0) + consumed;
    if (result == kFlagHandled)
        return k - line.skip <= 1 && s.count == 0 ? WordOutcome::kEndSetup : WordOutcome::kNext;
    if (result == kFlagFailed) return WordOutcome::kNothing;
    // The overlay count goes back to its value at the start of the line, which also takes back a
    // '&' counted above.
    if (result == kFlagStop) {
        OVLCNT = line.overlay_at_start;
        return WordOutcome::kEndSetup;
    }

    nimbo::OperatorStatus status;
    count = s.count;
    GCMDS(s, s.nx, s.ny, count, w, status);
    s.count = count;
    if (status == kOperatorDone) return WordOutcome::kNext;
    if (status == kListingDone) return WordOutcome::kEndLine;
    if (status == kOperatorFailed) return WordOutcome::kLevelFailed;
    // Consulted after the generic operators, so a time section's own word cannot replace one of
    // theirs. An empty result lets the word go on as a field name.
    if (line.own_words)
        if (const auto outcome = line.own_words(line, k, w)) return *outcome;

    const int32_t slot = s.count + 1;
    // Room is asked for three slots beyond the one being filled, so a fetch can be refused before
    // the stack itself is full.
    if (slot > GrdStk::kMaxCount || !s.has_room(slot + 3)) return WordOutcome::kLevelFailed;
    if (any_of(w.trimmed(), {"EDIR", "ALAT", "ALON", "MSG0", "MSG1", "FFFF", "DMAP"})) {
        if (!map_field(line, slot, w.trimmed())) return WordOutcome::kLevelFailed;
    } else if (w == "DIST") {
        // Returns directly, past the count and name updates at the end that the other fields
        // share.
        return push_distance(s, MODBLK.xsect_left_lat, MODBLK.xsect_left_lon)
                   ? WordOutcome::kNext
                   : WordOutcome::kLevelFailed;
    } else if (w == "PRES" && (LVLBLK.LVLSRC == 3 || LVLBLK.LVLSRC == 4)) {
        // On level sources 3 and 4 the whole grid takes this level's single PLVAL entry; on other
        // sources PRES is fetched like any field.
        std::fill_n(s.slot(slot), s.points(),
                    LVLBLK.PLVAL[static_cast<std::size_t>(line.level - 1)]);
    } else {
        C10 name = w;
        int32_t nx = s.nx, ny = s.ny;
        FieldStatus got;
        GRDGET(name, s.slot(slot), nx, ny, got);
        if (got != kNoFailure) return WordOutcome::kLevelFailed;
    }
    // Reached after the slot has been filled; the failures above return first, so the count never
    // takes in a half-made grid.
    ++s.count;
    WRKNAM.set(s.count, w.view().substr(0, 4));
    return WordOutcome::kNext;
}

} // namespace nimbo
